// A saved template's staff role presets on a page of their own: a working
// copy of the presets (the fixed two added when missing), saved apart from
// the template with its version. The page answers the new version.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/staff/shop_admin/shop_industry_doc.h"
#include "repositories/staff/shop_admin/shop_library_admin_api.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct ShopIndustryRolesDeps {
    AdminIndustryDetail detail;
    std::shared_ptr<ShopLibraryAdminApi> api;
    std::function<QCoro::Task<bool>()> confirmLeave;
    // Closes the page: the new version after a save, none when left.
    std::function<void(std::optional<QString> version)> done;
};

class ShopIndustryRolesController : public BaseController {
    Q_OBJECT
public:
    explicit ShopIndustryRolesController(ShopIndustryRolesDeps deps, QObject* parent = nullptr);

    const Rx<int>& changes() const { return m_changes; }
    const QList<ShopTplRole>& roles() const { return m_roles; }
    // "manager" and "finance": always there, never deleted.
    static bool fixed(const QString& preset);
    bool dirty() const { return m_dirty; }
    bool busy() const { return m_busy; }
    const QString& error() const { return m_error; }

    // The typed code; refused codes set the error text.
    void add(const QString& typed);
    void remove(int index);
    void tick(int index, const QString& perm, bool on);
    void setName(int index, const ShopLabels& name);
    QCoro::Task<> save();
    QCoro::Task<> leave();

    void setDone(std::function<void(std::optional<QString>)> done) { m_deps.done = std::move(done); }

private:
    void bump() { m_changes.set(m_changes.get() + 1); }

    ShopIndustryRolesDeps m_deps;
    Rx<int> m_changes{0};
    QList<ShopTplRole> m_roles;
    bool m_dirty = false, m_busy = false;
    QString m_error;
};

}  // namespace zk
