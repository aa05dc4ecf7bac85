/*
 * Fills one state from three reads and answers the page's questions from it. load() replaces the
 * list, roles and locations in a single update, and the name, row and permission methods are
 * computed from that state on each call. The three tasks that open a sheet or page wait for it to
 * close and then go through load() again, so no change is patched in locally. Overlapping loads
 * are sorted out by a ticket, and each coroutine checks that the controller still exists after
 * waiting.
 */
#include "features/shop/manage/shop_staff_controller.h"

#include "core/caught.h"
#include "core/translator.h"
#include "models/shop/common/shop_values.h"

#include <QPointer>

#include <algorithm>

namespace zk {

namespace shop_staff_controller_detail {

const QString kStaff = QStringLiteral("staff");

}  // namespace shop_staff_controller_detail

ShopStaffController::ShopStaffController(ShopStaffDeps deps, ShopManage store, QString locationid, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_store(std::move(store)), m_locationid(std::move(locationid)) {
    // An empty id becomes "0", the value the staff sheet also uses for the whole store.
    if (m_locationid.isEmpty()) m_locationid = QStringLiteral("0");
}

bool ShopStaffController::locationPage() const {
    return shopIdOk(m_locationid);
}

bool ShopStaffController::canEdit() const {
    using shop_staff_controller_detail::kStaff;
    // A locked store refuses editing before any permission is looked at. On a location page the
    // right is asked for that location, otherwise for the store.
    if (m_store.locked()) return false;
    return locationPage() ? m_store.my.canAt(m_locationid, kStaff) : m_store.my.can(kStaff);
}

QString ShopStaffController::scopeName(const QString& locationid) const {
    const bool personal = m_store.kind == 1;
    if (!shopIdOk(locationid))
        return zk::tr(personal ? QStringLiteral("shopm_scope_all_p") : QStringLiteral("shopm_scope_all"));
    // Only locations with a state other than 0 are kept, so an id outside that list, or any id
    // before the first load, gets the generic single-location text.
    for (const ShopLocation& l : m_state.get().locations)
        if (l.locationid == locationid) return l.name.pick(m_deps.uiLang, m_store.lang);
    return zk::tr(personal ? QStringLiteral("shopm_scope_single_p") : QStringLiteral("shopm_scope_single"));
}

QString ShopStaffController::pageTitle() const {
    if (!locationPage()) return zk::tr(QStringLiteral("shopm_row_staff"));
    return zk::tr(QStringLiteral("shopr_store_staff_title"), {{QStringLiteral("name"), scopeName(m_locationid)}});
}

QList<ShopStaff> ShopStaffController::shownRows() const {
    const ShopStaffState& s = m_state.get();
    if (!s.list) return {};
    if (!locationPage()) return s.list->staff;
    // The match is exact, so a member whose scope is "0" does not appear on a location page.
    QList<ShopStaff> out;
    for (const ShopStaff& row : s.list->staff)
        if (row.locationid == m_locationid) out << row;
    return out;
}

QString ShopStaffController::roleName(const QString& roleid) const {
    // Roles with state 0 were dropped by load(), so a member still holding one, say id 17, shows
    // "#17".
    for (const ShopRole& r : m_state.get().roles)
        if (r.roleid == roleid) return r.name.isEmpty() ? r.names.pick(m_deps.uiLang, m_store.lang) : r.name;
    return QLatin1Char('#') + roleid;
}

bool ShopStaffController::inviteEnabled() const {
    const ShopStaffState& s = m_state.get();
    if (!canEdit() || !s.list) return false;
    // The staff limit counts the whole store, so only the store-wide page stops at it.
    const qint64 limit = m_store.quota.staff;
    // A quota of zero or less sets no limit. With a quota of 5 the button works at four rows and
    // stops at five, since 5 < 5 fails.
    return locationPage() || limit <= 0 || s.list->staff.size() < limit;
}

bool ShopStaffController::ownerTileShown() const {
    // Locations stay empty until a load has worked, so the tile cannot show before then.
    return !locationPage() && canEdit() && !m_state.get().locations.isEmpty();
}

void ShopStaffController::start() {
    // A second call does nothing; later reads go through retry() or the tasks.
    if (std::exchange(m_started, true)) return;
    launch(load());
}

QCoro::Task<> ShopStaffController::load() {
    if (!m_deps.staff || !m_deps.roles || !m_deps.locations) co_return;
    QPointer guard = this;
    // Taking a new ticket makes every load still under way outdated.
    const quint64 ticket = m_gen.next();
    m_state.update([](ShopStaffState& s) { s.failed = false; });
    const QString merchantid = m_store.merchantid;
    const QString locationid = m_locationid;
    const ShopStaffDeps& d = m_deps;
    // The three reads run side by side.
    auto staffTask = caught([&d, merchantid, locationid] { return d.staff(merchantid, locationid); });
    auto rolesTask = caught([&d, merchantid] { return d.roles(merchantid); });
    auto locationsTask = caught([&d, merchantid] { return d.locations(merchantid); });
    // The tasks were all created above, so waiting for them in turn does not put the reads in
    // sequence. A failed read arrives here as a missing value, not as an exception.
    Caught<ShopStaffList> staffRead = co_await staffTask;
    Caught<QList<ShopRole>> rolesRead = co_await rolesTask;
    Caught<QList<ShopLocation>> locationsRead = co_await locationsTask;
    std::optional<ShopStaffList>& list = staffRead.value;
    std::optional<QList<ShopRole>>& roles = rolesRead.value;
    std::optional<QList<ShopLocation>>& locations = locationsRead.value;
    // This stands before any use of the state: the page may have closed during the reads, or a
    // newer load may have begun. An outdated result is dropped even when it failed, so it cannot
    // mark the newer load as failed.
    if (!guard || isClosed() || !m_gen.isCurrent(ticket)) co_return;
    // One missing part fails the whole load. Only the flag is written, so the list, roles and
    // locations of an earlier load stay together.
    if (!list || !roles || !locations) {
        m_state.update([](ShopStaffState& s) { s.failed = true; });
        co_return;
    }
    QList<ShopRole> active;
    for (const ShopRole& r : *roles)
        if (r.state != 0) active << r;
    // The stable sort keeps roles with equal seq in the order they arrived: A2, B1, C2 becomes B1,
    // A2, C2.
    std::stable_sort(active.begin(), active.end(), [](const ShopRole& a, const ShopRole& b) { return a.seq < b.seq; });
    QList<ShopLocation> open;
    for (const ShopLocation& l : *locations)
        if (l.state != 0) open << l;
    m_state.update([&](ShopStaffState& s) {
        s.list = std::move(list);
        s.roles = std::move(active);
        s.locations = std::move(open);
    });
}

QCoro::Task<> ShopStaffController::inviteTask() {
    if (!m_deps.sheet || !inviteEnabled()) co_return;
    QPointer guard = this;
    const ShopStaffState& s = m_state.get();
    ShopStaffSheetArgs a;
    a.store = m_store;
    a.roles = s.roles;
    a.uiLang = m_deps.uiLang;
    if (locationPage()) {
        // The sheet gets this one location and a fixed scope, which switches off its scope choice.
        // If the location is not among those kept, the list is empty but the scope stays fixed.
        for (const ShopLocation& l : s.locations)
            if (l.locationid == m_locationid) a.locations << l;
        a.fixedLoc = m_locationid;
    } else {
        a.locations = s.locations;
    }
    const bool changed = co_await m_deps.sheet(std::move(a));
    if (!guard || !changed) co_return;
    co_await load();
}

QCoro::Task<> ShopStaffController::editTask(ShopStaff row) {
    if (!m_deps.sheet || !canEdit()) co_return;
    QPointer guard = this;
    const ShopStaffState& s = m_state.get();
    // Shared between this coroutine and the callback, so the flag stays valid for as long as the
    // sheet holds the callback.
    auto marked = std::make_shared<bool>(false);
    ShopStaffSheetArgs a;
    a.store = m_store;
    a.roles = s.roles;
    // Unlike an invitation, editing passes all the locations even from a location page.
    a.locations = s.locations;
    a.row = std::move(row);
    a.fromLocationPage = locationPage();
    a.onChanged = [marked] { *marked = true; };
    a.uiLang = m_deps.uiLang;
    const bool changed = co_await m_deps.sheet(std::move(a));
    // Either sign is enough: a bookable switch that worked followed by a dismissed sheet gives
    // false from the sheet but a set flag, and the page is still read again.
    if (!guard || !(changed || *marked)) co_return;
    co_await load();
}

QCoro::Task<> ShopStaffController::rolesTask() {
    if (!m_deps.roleList) co_return;
    QPointer guard = this;
    co_await m_deps.roleList(m_store);
    if (!guard) co_return;
    // The roles page reports nothing back, so leaving it reloads whether or not something changed.
    co_await load();
}

}  // namespace zk
