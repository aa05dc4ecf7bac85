// The staff page of a store, or of one of its locations: the owner, the
// members (on a location page only those of that location) with their scope,
// roles and a pending invitation's expiry, inviting, editing a member in the
// staff sheet and, store-wide, the roles. The staff list, the roles and the
// locations are read together; a failed first read shows the error, a failed
// later one keeps what is shown. Every sheet that changed something reads the
// page again.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "features/shop/manage/shop_staff_sheet_controller.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"
#include "models/shop/common/shop_staff.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopStaffDeps {
    // Reads; each throws on failure.
    std::function<QCoro::Task<ShopStaffList>(QString merchantid, QString locationid)> staff;
    std::function<QCoro::Task<QList<ShopRole>>(QString merchantid)> roles;
    std::function<QCoro::Task<QList<ShopLocation>>(QString merchantid)> locations;
    // The staff sheet; true when it changed something.
    std::function<QCoro::Task<bool>(ShopStaffSheetArgs args)> sheet;
    // The store's roles page; completes when it is left.
    std::function<QCoro::Task<>(ShopManage store)> roleList;
    QString uiLang = QStringLiteral("zh");
};

struct ShopStaffState {
    std::optional<ShopStaffList> list;  // none until a read worked
    QList<ShopRole> roles;              // state not 0, by seq
    QList<ShopLocation> locations;      // state not 0, in the server's order
    bool failed = false;
};

class ShopStaffController : public BaseController {
    Q_OBJECT
public:
    ShopStaffController(ShopStaffDeps deps, ShopManage store, QString locationid, QObject* parent = nullptr);

    const Rx<ShopStaffState>& state() const { return m_state; }
    const ShopManage& store() const { return m_store; }
    const QString& locationid() const { return m_locationid; }
    bool locationPage() const;
    bool canEdit() const;
    // "shopm_scope_all", a listed location's name, else "shopm_scope_single" (the "_p" forms for personal stores).
    QString scopeName(const QString& locationid) const;
    QString pageTitle() const;
    // The rows the page shows, in the server's order.
    QList<ShopStaff> shownRows() const;
    // A listed role's name, else "#" and the id.
    QString roleName(const QString& roleid) const;
    bool inviteEnabled() const;
    bool ownerTileShown() const;

    void start();
    void retry() { launch(load()); }
    void invite() { launch(inviteTask()); }
    void edit(const ShopStaff& row) { launch(editTask(row)); }
    void openRoles() { launch(rolesTask()); }
    // The owner's bookable switch changed something.
    void ownerChanged() { launch(load()); }

    QCoro::Task<> load();
    QCoro::Task<> inviteTask();
    QCoro::Task<> editTask(ShopStaff row);
    QCoro::Task<> rolesTask();

private:
    ShopStaffDeps m_deps;
    ShopManage m_store;
    QString m_locationid;
    Rx<ShopStaffState> m_state;
    LoadGeneration m_gen;
    bool m_started = false;
};

}  // namespace zk
