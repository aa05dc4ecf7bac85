// The staff sheet: inviting a person by serial number (scope and roles) or
// editing a member's roles, removing the member from the store or, from a
// location's page, taking them out of that location. What the user may grant
// decides which roles can be ticked and whether the sheet is read-only; a
// scope change drops the ticked roles the new scope does not allow. A refused
// request leaves the sheet open with what was entered. It answers true after
// an invite, a save, a removal or a take-out that worked.
#pragma once

#include "core/result.h"
#include "core/rx.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"
#include "models/shop/common/shop_staff.h"
#include "widgets/text_controller.h"

#include <QList>
#include <QMargins>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

// What a member's bookable switch (the resources area's) is drawn for.
struct ShopStaffSwitchArgs {
    QString rowKey;  // the switch's name
    QMargins insets = QMargins(0, 4, 0, 4);
    ShopManage store;
    ShopStaff member;  // the owner as ShopPerson::asStaff
    QList<ShopLocation> locations;
    std::function<void()> onChanged;  // after a switch that worked
};

struct ShopStaffSheetArgs {
    ShopManage store;
    QList<ShopRole> roles;            // offered, in this order
    QList<ShopLocation> locations;    // offered
    std::optional<ShopStaff> row;     // none: an invitation
    QString fixedLoc;                 // inviting for one location only
    bool fromLocationPage = false;    // editing from a location's page: take-out instead of removal
    std::function<void()> onChanged;  // the bookable switch changed something
    QString uiLang = QStringLiteral("zh");
};

struct ShopStaffSheetDeps {
    // The transport shows a refusal.
    std::function<QCoro::Task<Result>(QString merchantid, QString sn, QString locationid, QStringList roles)> invite;
    std::function<QCoro::Task<Result>(QString merchantid, QString userid, QString locationid, QStringList roles)>
        update;
    std::function<QCoro::Task<Result>(QString merchantid, QString userid)> remove;
    // A destructive question: title, content, confirm text; true when confirmed.
    std::function<QCoro::Task<bool>(QString title, QString content, QString confirmText)> confirm;
};

struct ShopStaffSheetState {
    QString loc = QStringLiteral("0");
    QStringList roles;  // the ticked role ids
    bool busy = false;
    bool tried = false;
};

struct ShopStaffScopeOption {
    QString value;
    QString label;
};

class ShopStaffSheetController : public QObject {
    Q_OBJECT
public:
    ShopStaffSheetController(ShopStaffSheetDeps deps, ShopStaffSheetArgs args, QObject* parent = nullptr);

    const Rx<ShopStaffSheetState>& state() const { return m_state; }
    const ShopStaffSheetArgs& args() const { return m_args; }
    bool inviting() const { return !m_args.row.has_value(); }
    TextController& sn() { return m_sn; }
    // The row's role ids that no offered role carries, in the row's order.
    const QStringList& unknown() const { return m_unknown; }
    bool readOnly() const { return m_readOnly; }
    // Whether every permission of the role may be handed out at a scope.
    bool grantableAt(const ShopRole& role, const QString& locationid) const;
    bool roleEnabled(const ShopRole& role) const;
    QList<ShopStaffScopeOption> scopeOptions() const;
    bool scopeEnabled() const { return inviting() && m_args.fixedLoc.isEmpty(); }
    // The shown faults' texts, empty for none.
    QString snError() const;
    QString rolesError() const;
    // What a submit sends: the ticked offered roles in their order, then the unknown ids.
    QStringList rolesToSend() const;
    // The member's name, else the serial number.
    QString memberName() const;

    void setScope(const QString& locationid);
    void setRole(const QString& roleid, bool on);
    void submitNow();
    void removeNow();

    QCoro::Task<> submit();
    // Removal from the store, or from the page's location when opened there.
    QCoro::Task<> remove();

Q_SIGNALS:
    void closeWith(bool result);

private:
    QString locationName(const ShopLocation& location) const;
    QList<ShopLocation> scopeLocations() const;
    QCoro::Task<> finish(QCoro::Task<Result> request);

    ShopStaffSheetDeps m_deps;
    ShopStaffSheetArgs m_args;
    TextController m_sn;
    QStringList m_unknown;
    bool m_readOnly = false;
    bool m_snFault = false;  // what the error showed at the last change of the number
    Rx<ShopStaffSheetState> m_state;
};

}  // namespace zk
