// The console home: the sections the server grants, in four groups with their
// backlog badges. A section asked for by the route opens once, after the first
// load's frame, never on refresh; one that cannot open gets its drop hook.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/staff/shop_ops/shop_ops_records.h"
#include "services/staff/shop_ops/admin_shop_ops_sections.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <any>
#include <functional>
#include <optional>

namespace zk {

struct ShopOpsHomeDeps {
    const AdminShopOpsSections* sections = nullptr;  // outlives the page
    // The summary asked afresh; none when it cannot be had, empty on a denial.
    std::function<QCoro::Task<std::optional<AdminShopOpsHome>>()> load;
    // Pushes the section's page; done when that page is closed.
    std::function<QCoro::Task<>(AdminShopOpsSection section)> open;
    // Runs the call after the frame being built (none: at once).
    std::function<void(std::function<void()>)> afterFrame;
};

struct ShopOpsHomeGroup {
    AdminShopOpsGroup group;
    QList<AdminShopOpsSection> sections;
};

class ShopOpsHomeController : public BaseController {
    Q_OBJECT
public:
    // The "section" of the route's arguments (a map) or of its query, else none.
    static std::optional<QString> requestedSection(const std::any& arguments, const QString& query);

    ShopOpsHomeController(ShopOpsHomeDeps deps, std::optional<QString> requested, QObject* parent = nullptr);

    void onInit() override;
    void onClose() override;
    void retranslate() override;

    const Rx<bool>& loading() const { return m_loading; }
    // Bumped whenever a load is applied.
    const Rx<int>& revision() const { return m_revision; }
    const std::optional<AdminShopOpsHome>& home() const { return m_home; }
    // The groups with a visible section, in their order.
    QList<ShopOpsHomeGroup> groups() const;
    std::optional<QString> badgeText(const AdminShopOpsSection& section) const;

    QCoro::Task<> load();
    void reload() { launch(load()); }
    QCoro::Task<> open(AdminShopOpsSection section);

private:
    void handleRequest();

    ShopOpsHomeDeps m_deps;
    std::optional<QString> m_requested;
    std::optional<AdminShopOpsHome> m_home;
    Rx<bool> m_loading{true};
    Rx<int> m_revision{0};
    LoadGeneration m_generation;
};

}  // namespace zk
