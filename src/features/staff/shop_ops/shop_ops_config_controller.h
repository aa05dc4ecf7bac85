// The console's configuration section: the marketplace's configuration
// segments, one card each, and a proposed change of one through the approval
// flow of its business type, never a direct write. The segments load and the
// startable flows are asked side by side at start; each load moves the
// generation on, so only the newest reply lands and closing drops a late one.
// A permission refusal turns the page into the access-denied state; any other
// failure keeps the segments already shown. While a change form is being
// opened or filled (busy), and after a change sent without an answer until the
// page is loaded again, no other change can be started.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/json.h"
#include "core/rx.h"
#include "models/flow/common/flow_zone.h"
#include "models/staff/shop_ops/admin_shop_config.h"

#include <QList>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

class QWidget;

namespace zk {

inline constexpr const char* kShopConfigChangeType = "shop_config_change";

struct ShopOpsConfigDeps {
    // "/admin/shop/config/get"; throws AdminShopOpsError for a refusal.
    std::function<QCoro::Task<QList<AdminShopConfigSeg>>()> configs;
    // The flows the operator may start; none when they cannot be had.
    std::function<QCoro::Task<std::optional<QList<FlowStartItem>>>()> startable;
    // Opens the item's registered form over context with the initial data and
    // starts the flow on submit: whether it started, or was sent without an answer.
    std::function<QCoro::Task<FlowFiled>(QWidget* context, FlowStartItem item, Json initial)> openForm;
    // The system configuration editor of an item; none: no link is offered.
    std::function<QCoro::Task<bool>(QString name)> openEditor;
    // A success toast of a translation key.
    std::function<void(const QString& key)> toast;
};

struct ShopOpsConfigState {
    QList<AdminShopConfigSeg> segments;
    bool loading = true;
    bool denied = false;
    bool busy = false;
    // A change went out without an answer: it may have been filed, and the
    // segments do not show it. No other change starts until the next load.
    bool unknown = false;
    std::optional<FlowStartItem> startItem;
    bool flowsUnavailable = false;
    QSet<QString> expanded;  // by item name, so they stay open across reloads
    std::exception_ptr error;
    std::optional<QString> errorText;
};

class ShopOpsConfigController : public BaseController {
    Q_OBJECT
public:
    explicit ShopOpsConfigController(ShopOpsConfigDeps deps, QObject* parent = nullptr);
    ~ShopOpsConfigController() override;
    void onClose() override;

    const Rx<ShopOpsConfigState>& state() const { return m_state; }
    bool offersEditor() const { return bool(m_deps.openEditor); }

    // The first load and the startable check, once.
    void start();
    void reload() { launch(load()); }
    QCoro::Task<> load();
    QCoro::Task<> loadStartable();
    void toggle(const QString& name);
    // Opens the change form of seg over context; nothing while busy or without a start item.
    QCoro::Task<> change(AdminShopConfigSeg seg, QWidget* context);
    QCoro::Task<> openEditor(QString name);
    // What the page's buttons ask for; the work runs here.
    void requestChange(const AdminShopConfigSeg& seg, QWidget* context) { launch(change(seg, context)); }
    void requestEditor(const QString& name) { launch(openEditor(name)); }

private:
    ShopOpsConfigDeps m_deps;
    Rx<ShopOpsConfigState> m_state;
    LoadGeneration m_gen;
    bool m_started = false;
};

}  // namespace zk
