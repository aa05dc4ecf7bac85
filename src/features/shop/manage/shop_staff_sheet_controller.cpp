/*
 * Keeps the sheet's choices in one state and turns them into an invite, update or remove request.
 * The constructor settles the starting roles, the scope and whether the sheet is read-only;
 * setScope() and setRole() then change the state within what the user may grant. submit() and
 * remove() check their conditions, set busy and hand the request to finish(), which clears busy
 * and closes the sheet on success. Role ids that no offered role carries are kept apart and sent
 * back with each save.
 */
#include "features/shop/manage/shop_staff_sheet_controller.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/shop/common/shop_values.h"
#include "models/shop/common/shop_perms.h"

#include <QPointer>

#include <utility>

namespace zk {

namespace shop_staff_sheet_detail {

const QString kStaff = QStringLiteral("staff");

}  // namespace shop_staff_sheet_detail

ShopStaffSheetController::ShopStaffSheetController(ShopStaffSheetDeps deps, ShopStaffSheetArgs args, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)), m_args(std::move(args)) {
    using shop_staff_sheet_detail::kStaff;
    const ShopMy& my = m_args.store.my;
    QStringList offered;
    for (const ShopRole& r : m_args.roles) offered << r.roleid;
    ShopStaffSheetState s;
    if (m_args.row) {
        // Duplicates are dropped and ids not on offer are noted. With roles 3, 9, 3 on the row and
        // 3, 4 offered, the ticked ids are 3, 9 and the unknown one is 9.
        for (const QString& id : m_args.row->roles) {
            if (!s.roles.contains(id)) s.roles << id;
            if (!offered.contains(id) && !m_unknown.contains(id)) m_unknown << id;
        }
        s.loc = m_args.row->locationid;
    } else if (!m_args.fixedLoc.isEmpty()) {
        s.loc = m_args.fixedLoc;
    } else {
        const QList<ShopLocation> scopes = scopeLocations();
        // The empty check also protects first(). A user with the store-wide right starts at "0",
        // others at the first location where they may manage staff.
        s.loc = my.can(kStaff) || scopes.isEmpty() ? QStringLiteral("0") : scopes.first().locationid;
    }
    // A save sends the member's full role list, so a user other than the owner may edit only when
    // every role the member holds is offered and grantable at the member's scope. The check uses
    // the local scope, because m_state is not filled yet and roleEnabled() would read its default.
    if (m_args.row && !my.owner()) {
        m_readOnly = !m_unknown.isEmpty();
        for (const ShopRole& r : m_args.roles)
            if (m_args.row->roles.contains(r.roleid) && !grantableAt(r, s.loc)) m_readOnly = true;
    }
    m_state.set(std::move(s));
    // The serial number's fault follows the typing once a submit was tried, and
    // whenever the text turns into no number or back (the field keeps what was typed).
    m_sn.text().changes(this, [this](const QString&) {
        // Before the first submit only a flip between fault and no fault refreshes, so several bad
        // characters in a row redraw once. After it every change does; m_snFault is then no longer
        // updated, which does not matter because tried is not reset.
        const bool fault = !snError().isEmpty();
        if (m_state.get().tried || std::exchange(m_snFault, fault) != fault) m_state.refresh();
    });
}

bool ShopStaffSheetController::grantableAt(const ShopRole& role, const QString& locationid) const {
    return shopRoleGrantableAt(m_args.store.my, locationid, role.perms);
}

bool ShopStaffSheetController::roleEnabled(const ShopRole& role) const {
    return !m_readOnly && grantableAt(role, m_state.get().loc);
}

QString ShopStaffSheetController::locationName(const ShopLocation& location) const {
    return location.name.pick(m_args.uiLang, m_args.store.lang);
}

QList<ShopLocation> ShopStaffSheetController::scopeLocations() const {
    using shop_staff_sheet_detail::kStaff;
    const ShopMy& my = m_args.store.my;
    if (my.can(kStaff)) return m_args.locations;
    QList<ShopLocation> out;
    for (const ShopLocation& l : m_args.locations)
        if (my.canAt(l.locationid, kStaff)) out << l;
    return out;
}

QList<ShopStaffScopeOption> ShopStaffSheetController::scopeOptions() const {
    using shop_staff_sheet_detail::kStaff;
    QList<ShopStaffScopeOption> out;
    // When editing, the store-wide entry is listed even without the store-wide right, so a member
    // with scope "0" still has a matching option.
    if (m_args.store.my.can(kStaff) || !inviting())
        out << ShopStaffScopeOption{
            QStringLiteral("0"),
            zk::tr(m_args.store.kind == 1 ? QStringLiteral("shopm_scope_all_p") : QStringLiteral("shopm_scope_all"))};
    // An invitation offers the locations where the user may manage staff; editing lists them all,
    // as the scope is fixed then and only needs its label.
    const QList<ShopLocation> shown = inviting() ? scopeLocations() : m_args.locations;
    for (const ShopLocation& l : shown) out << ShopStaffScopeOption{l.locationid, locationName(l)};
    return out;
}

QString ShopStaffSheetController::snError() const {
    if (!inviting() || shopSnOk(m_sn.value())) return {};
    // A blank field is no fault until a submit was tried; other text that is no serial number is
    // one at once.
    if (!m_state.get().tried && m_sn.value().trimmed().isEmpty()) return {};
    return zk::tr(QStringLiteral("shopm_err_sn"));
}

QString ShopStaffSheetController::rolesError() const {
    const ShopStaffSheetState& s = m_state.get();
    if (!s.tried || !s.roles.isEmpty()) return {};
    return zk::tr(inviting() ? QStringLiteral("shopm_err_roles") : QStringLiteral("shopm_err_roles_remove"));
}

QStringList ShopStaffSheetController::rolesToSend() const {
    const QStringList& ticked = m_state.get().roles;
    QStringList out;
    // The order follows the offered roles, not the ticking. Offered 1, 2, 3 with 3, 9, 1 ticked
    // and 9 unknown gives 1, 3, 9.
    for (const ShopRole& r : m_args.roles)
        if (ticked.contains(r.roleid) && !out.contains(r.roleid)) out << r.roleid;
    for (const QString& id : m_unknown) out << id;
    return out;
}

QString ShopStaffSheetController::memberName() const {
    if (!m_args.row) return {};
    return m_args.row->name.isEmpty() ? m_args.row->sn : m_args.row->name;
}

void ShopStaffSheetController::setScope(const QString& locationid) {
    if (!scopeEnabled() || locationid == m_state.get().loc) return;
    m_state.update([&](ShopStaffSheetState& s) {
        s.loc = locationid;
        // Ticks lost here do not come back when the former scope is chosen again.
        for (const ShopRole& r : m_args.roles)
            if (!grantableAt(r, locationid)) s.roles.removeAll(r.roleid);
    });
}

void ShopStaffSheetController::setRole(const QString& roleid, bool on) {
    for (const ShopRole& r : m_args.roles) {
        // Only offered roles are found here, so an unknown id cannot be unticked.
        if (r.roleid != roleid) continue;
        if (!roleEnabled(r) || m_state.get().roles.contains(roleid) == on) return;
        m_state.update([&](ShopStaffSheetState& s) {
            if (on)
                s.roles << roleid;
            else
                s.roles.removeAll(roleid);
        });
        return;
    }
}

void ShopStaffSheetController::submitNow() {
    runDetached(submit(), QStringLiteral("staff sheet submit"));
}

void ShopStaffSheetController::removeNow() {
    runDetached(remove(), QStringLiteral("staff sheet remove"));
}

QCoro::Task<> ShopStaffSheetController::submit() {
    // Set before any check, so that a submit stopped below still makes the errors appear.
    m_state.update([](ShopStaffSheetState& s) { s.tried = true; });
    const ShopStaffSheetState& s = m_state.get();
    // Busy keeps a second press from sending the request twice. Unknown ids count as ticked, so a
    // member holding only those passes the empty check.
    if (s.busy || m_readOnly || s.roles.isEmpty()) co_return;
    if (inviting() && !shopSnOk(m_sn.value())) co_return;
    if (inviting() ? !m_deps.invite : !m_deps.update) co_return;
    const QString merchantid = m_args.store.merchantid;
    const QStringList roles = rolesToSend();
    m_state.update([](ShopStaffSheetState& st) { st.busy = true; });
    if (inviting()) {
        const QString sn = m_sn.value().trimmed();
        const QString loc = s.loc;
        co_await finish(m_deps.invite(merchantid, sn, loc, roles));
    } else {
        const QString userid = m_args.row->userid;
        // The scope cannot change while editing, so the row's own location is sent.
        const QString loc = m_args.row->locationid;
        co_await finish(m_deps.update(merchantid, userid, loc, roles));
    }
}

QCoro::Task<> ShopStaffSheetController::remove() {
    if (!m_args.row || m_state.get().busy || m_readOnly || !m_deps.confirm) co_return;
    const bool out = m_args.fromLocationPage;
    // A take-out is an update with no roles, so it needs the update call and not the remove call.
    if (out ? !m_deps.update : !m_deps.remove) co_return;
    QPointer guard = this;
    const QString title =
        zk::tr(out ? QStringLiteral("shopr_staff_out_title") : QStringLiteral("shopm_staff_remove_title"));
    const QString confirmText = zk::tr(out ? QStringLiteral("shopr_staff_out") : QStringLiteral("shopm_staff_remove"));
    const bool yes = co_await m_deps.confirm(title, memberName(), confirmText);
    // Busy is tested again because a submit may have started while the question was open.
    if (!guard || !yes || m_state.get().busy) co_return;
    const QString merchantid = m_args.store.merchantid;
    const QString userid = m_args.row->userid;
    m_state.update([](ShopStaffSheetState& s) { s.busy = true; });
    if (out) {
        const QString loc = m_args.row->locationid;
        co_await finish(m_deps.update(merchantid, userid, loc, QStringList{}));
    } else {
        co_await finish(m_deps.remove(merchantid, userid));
    }
}

QCoro::Task<> ShopStaffSheetController::finish(QCoro::Task<Result> request) {
    QPointer guard = this;
    const Result result = co_await std::move(request);
    if (!guard) co_return;
    // Cleared for refusals too, so the user can try again with the same entries.
    m_state.update([](ShopStaffSheetState& s) { s.busy = false; });
    // The signal comes last, because a receiver may delete the sheet and nothing after it touches
    // this object.
    if (result.isSuccess()) Q_EMIT closeWith(true);
}

}  // namespace zk
