/*
 * Switches a staff member's bookable resource on or off through the functions in m_deps. A tap
 * runs from toggle() through set() to write(), which looks the resource up with find() and asks
 * location() only when a new one must be created. set() owns the busy flag and, after a success,
 * moves the switch and notifies the outside; write() reports by its bool and keeps rid in step
 * with the resource it found or created. After a wait, members are touched only once a QPointer
 * test has shown that the object still exists.
 */
#include "page_parts/shop/resource/shop_staff_bookable.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "models/shop/common/shop_values.h"
#include "repositories/shop/resource/shop_res_api.h"

#include <QPointer>

namespace zk {

namespace shop_staff_bookable_detail {

// The member's name, else its serial, cut to its first max code points.
QString nameOf(const ShopStaff& m, int max) {
    const QString from = m.name.isEmpty() ? m.sn : m.name;
    // The cut is made on code points rather than on UTF-16 units, so a character stored as a
    // surrogate pair is never split. With max 32, a name of 33 code points loses its last one and
    // a name of 32 is returned as it is.
    const QList<uint> points = from.toUcs4();
    if (points.size() <= max) return from;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), max);
}

}  // namespace shop_staff_bookable_detail

ShopStaffBookable::ShopStaffBookable(ShopStaffBookableDeps deps, ShopManage store, ShopStaff member,
                                     QList<ShopLocation> locations, std::function<void()> onChanged, QObject* parent)
    : QObject(parent),
      m_deps(std::move(deps)),
      m_store(std::move(store)),
      m_member(std::move(member)),
      m_locations(std::move(locations)),
      m_onChanged(std::move(onChanged)) {
    m_state.update([this](ShopStaffBookableState& s) {
        s.on = m_member.bookable;
        // "0" stands for no known resource; find() then has to go by the user id.
        s.rid = shopIdOk(m_member.resourceid) ? m_member.resourceid : QStringLiteral("0");
    });
}

bool ShopStaffBookable::can() const {
    if (m_store.locked()) return false;
    const QString perm = QStringLiteral("staff");
    if (m_store.my.can(perm)) return true;
    // A permission limited to one location can only cover a member who has a valid one.
    if (!shopIdOk(m_member.locationid)) return false;
    return m_store.my.canAt(m_member.locationid, perm);
}

QList<ShopLocation> ShopStaffBookable::openLocations() const {
    QList<ShopLocation> out;
    for (const ShopLocation& l : m_locations)
        if (l.state != 0) out << l;
    return out;
}

void ShopStaffBookable::say(const QString& key, MessageType type) {
    if (m_deps.toast) m_deps.toast(zk::tr(key), type);
}

void ShopStaffBookable::toggle(bool value) {
    runDetached(set(value), QStringLiteral("staff bookable"));
}

QCoro::Task<> ShopStaffBookable::set(bool value) {
    // A tap during a running write is dropped. busy is set before the first wait, so two writes of
    // this object never overlap.
    if (m_state.get().busy || !can()) co_return;
    QPointer guard = this;
    m_state.update([](ShopStaffBookableState& s) { s.busy = true; });
    bool ok = false;
    try {
        ok = co_await write(value, false);
    } catch (const std::exception&) {
        // Only an exception is reported here. When write() returns false, any message was its own
        // or the save function's, or the user dismissed the picker.
        if (guard) say(QStringLiteral("sys_load_failed"), MessageType::error);
        ok = false;
    }
    if (!guard) co_return;
    // busy is released on success and on failure alike, in the same update that moves the switch;
    // without that, later taps would be ignored.
    m_state.update([ok, value](ShopStaffBookableState& s) {
        s.busy = false;
        if (ok) s.on = value;
    });
    if (!ok) co_return;
    // The cached lists are marked stale before the callback runs, so that a reload started from it
    // does not rely on the old ones.
    if (m_deps.changed) m_deps.changed(m_store.merchantid);
    if (m_onChanged) m_onChanged();
}

QCoro::Task<std::optional<ShopResource>> ShopStaffBookable::find() {
    // Read before the wait: the caller guards the object, this frame does not.
    const QString rid = m_state.get().rid;
    const QString userid = m_member.userid;
    const QList<ShopResource> list = co_await m_deps.resources(m_store.merchantid, ShopResKind::kStaff);
    // Two passes, so that a match by resource id wins wherever it stands in the list. The user id
    // is the fallback when rid is "0" or no longer in the list.
    for (const ShopResource& r : list)
        if (r.resourceid == rid) co_return r;
    for (const ShopResource& r : list)
        if (r.userid == userid) co_return r;
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> ShopStaffBookable::location() {
    if (shopIdOk(m_member.locationid)) {
        const QString own = m_member.locationid;
        co_return own;
    }
    const QList<ShopLocation> open = openLocations();
    // No open location, no picker and a dismissed picker all end in nullopt, which write() turns
    // into false, so nothing is created.
    if (open.isEmpty()) co_return std::nullopt;
    if (open.size() == 1) co_return open.first().locationid;
    if (!m_deps.pick) co_return std::nullopt;
    AppSelectOptions<QString> options;
    for (const ShopLocation& l : open) options.push_back({l.locationid, l.name.pick(m_deps.uiLang, m_store.lang)});
    const QString title = zk::tr(m_store.kind == 1 ? QStringLiteral("shopres_bookable_where_p")
                                                   : QStringLiteral("shopres_bookable_where"));
    auto picking = m_deps.pick(title, QStringLiteral("shopres_bk_loc_"), std::move(options));
    std::optional<QString> picked = co_await picking;
    co_return picked;
}

QCoro::Task<bool> ShopStaffBookable::write(bool on, bool retried) {
    if (!m_deps.resources || !m_deps.save) co_return false;
    QPointer guard = this;
    const std::optional<ShopResource> found = co_await find();
    if (!guard) co_return false;
    if (!found) {
        if (!on) co_return true;  // nothing bound, nothing to switch off
        const std::optional<QString> loc = co_await location();
        if (!guard || !loc) co_return false;
        const ShopResource fresh = ShopResource::fresh(ShopResKind::kStaff, *loc);
        const ShopLabels name =
            ShopLabels().withLang(m_store.lang, shop_staff_bookable_detail::nameOf(m_member, kNameMax));
        // A new resource starts with empty attributes, group id "0", one seat and state 1, the
        // same "on" state as used further down.
        const Result created = co_await m_deps.save(m_store.merchantid, fresh, Json::object(), name,
                                                    QStringLiteral("0"), 1, 1, m_member.userid);
        if (!guard) co_return false;
        if (created.isSuccess()) {
            const QString id = ShopResApi::savedId(created);
            // A reply without a valid id still counts as a success; rid then stays as it was, and
            // the next find() can match by user id.
            if (shopIdOk(id)) m_state.update([&id](ShopStaffBookableState& s) { s.rid = id; });
        }
        co_return created.isSuccess();
    }
    m_state.update([&found](ShopStaffBookableState& s) { s.rid = found->resourceid; });
    const qint64 state = on ? 1 : 2;
    // Apart from the state, the values just read are sent back unchanged, so switching does not
    // alter the name, group, seats or attributes.
    const Result saved = co_await m_deps.save(m_store.merchantid, *found, found->attrs, found->name, found->rgid,
                                              found->seats, state, found->userid);
    if (!guard) co_return false;
    // retried limits this to one repeat: a first conflict calls write() again with true, a second
    // shows the message and returns the failure. The repeat runs the lookup from the start, so a
    // resource deleted meanwhile is created anew when switching on and counts as done when
    // switching off.
    if (saved.key() == QLatin1String("shop.conflict")) {
        // Read again, so the second try carries the stored version.
        if (!retried) co_return co_await write(on, true);
        say(QStringLiteral("shopm_conflict_refresh_failed"), MessageType::error);
    }
    co_return saved.isSuccess();
}

}  // namespace zk
