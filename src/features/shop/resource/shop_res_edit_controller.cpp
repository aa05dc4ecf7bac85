/*
 * Keeps the saved record beside the values being edited: group, member and on/off live in the
 * state, name and seats in their text controllers, and edits() gathers them into one value. Typing
 * reaches the state through touch(), picks through the setters, and both mark the form dirty. The
 * tasks work on copies taken before they wait, and look at a QPointer afterwards, since the
 * controller may be destroyed meanwhile. save() and remove() share the busy flag, so neither
 * starts while the other's request runs. After a conflict the reread record becomes the new base
 * and fill() puts the rebased values into the inputs.
 */
#include "features/shop/resource/shop_res_edit_controller.h"

#include "core/translator.h"
#include "features/shop/resource/shop_res_texts.h"
#include "models/shop/common/shop_query.h"
#include "models/shop/common/shop_values.h"
#include "services/shop/resource/shop_res_kinds.h"

#include <QPointer>

namespace zk {

namespace shop_res_edit_controller_detail {

// Returns a copy, so the result outlives the list it was found in; none when no id matches, which
// save() takes as the resource being gone.
std::optional<ShopResource> findIn(const QList<ShopResource>& list, const QString& resourceid) {
    for (const ShopResource& r : list)
        if (r.resourceid == resourceid) return r;
    return std::nullopt;
}

}  // namespace shop_res_edit_controller_detail

namespace srecd = shop_res_edit_controller_detail;

// The name and seats inputs are built from the resource before the body moves it into the state.
ShopResEditController::ShopResEditController(ShopResEditDeps deps, ShopManage store, ShopResource resource,
                                             QList<ShopResGroup> groups, QObject* parent)
    : BaseController(parent),
      m_deps(std::move(deps)),
      m_store(std::move(store)),
      m_groups(std::move(groups)),
      m_name(resource.name),
      m_seats(QString::number(resource.seats)) {
    // The move comes last: rgid, userid and on() must be read while the resource still holds its
    // values.
    m_state.update([&](ShopResEditState& s) {
        s.rgid = resource.rgid;
        s.userid = resource.userid;
        s.on = resource.on();
        s.r = std::move(resource);
    });
    for (const QString& lang : ShopLabels::langs())
        m_name.of(lang)->text().changes(this, [this](const QString&) { touch(); });
    m_seats.text().changes(this, [this](const QString&) { touch(); });
}

// Judged by the saved record's location and kind, and worked out anew on each call. The setters,
// save() and remove() ask it themselves, so they do not depend on the page disabling its inputs.
bool ShopResEditController::canEdit() const {
    const ShopResource& r = m_state.get().r;
    return !m_store.locked() && shopResCan(m_store.my, r.locationid, r.kind);
}

QString ShopResEditController::kindLabel() const {
    return ShopResKinds::label(m_state.get().r.kind);
}

std::optional<QString> ShopResEditController::nameErr() const {
    return shopLabelsError(m_name.read(), m_store.lang, kNameMax);
}

// For example " 12 " gives 12 and "0012" gives 12, while "", "0", "1.5" and "10000" give none. A
// staff resource answers 1 without looking at the field.
std::optional<qint64> ShopResEditController::seatsVal() const {
    if (isStaff()) return 1;
    // ASCII digits only: "+5" and "5\0" are no 5, as the field shows.
    const QString text = m_seats.value().trimmed();
    // Four characters at most keep the conversion far from overflow, but also cap the count at
    // 9999 on their own: a larger kSeatsMax has no effect unless this length grows with it.
    if (text.isEmpty() || text.size() > 4) return std::nullopt;
    for (const QChar ch : text)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return std::nullopt;
    const qint64 n = text.toLongLong();
    if (n < 1 || n > kSeatsMax) return std::nullopt;
    return n;
}

// Looks at the member chosen in the form, not at the saved binding, so the fault goes as soon as a
// valid one is picked.
std::optional<QString> ShopResEditController::staffErr() const {
    if (!isStaff() || shopIdOk(m_state.get().userid)) return std::nullopt;
    return zk::tr(QStringLiteral("shopres_err_staff"));
}

AppSelectOptions<QString> ShopResEditController::groupOptions() const {
    const ShopResource& r = m_state.get().r;
    AppSelectOptions<QString> out;
    out.push_back({QStringLiteral("0"), zk::tr(QStringLiteral("shopres_group_none"))});
    for (const ShopResGroup& g : m_groups) {
        // A group of another kind or location is left out. One that is off stays selectable and is
        // only marked, so a resource already in it still finds its group in the list.
        if (g.kind != r.kind || g.locationid != r.locationid) continue;
        AppSelectOption<QString> o{g.rgid, g.display(m_deps.uiLang, m_store.lang)};
        if (!g.on()) o.subtitle = zk::tr(QStringLiteral("shopres_off"));
        out.push_back(std::move(o));
    }
    return out;
}

AppSelectOptions<QString> ShopResEditController::staffOptions() const {
    const ShopResEditState& s = m_state.get();
    AppSelectOptions<QString> out;
    if (!s.staff) return out;
    bool kept = false;
    for (const ShopStaff& m : *s.staff) {
        AppSelectOption<QString> o{m.userid, shopResStaffLabel(m.name, m.sn)};
        if (m.userid == s.ownerUserid) o.subtitle = zk::tr(QStringLiteral("shopm_rel_owner"));
        // Compares with the saved binding, s.r.userid, not with the current pick in s.userid. With
        // "7" saved and only "3" and "5" loaded, the options become "3", "5" and then "7",
        // labelled from the names in the record.
        kept = kept || m.userid == s.r.userid;
        out.push_back(std::move(o));
    }
    // The member left, or is bound elsewhere: the saved binding still shows.
    if (shopIdOk(s.r.userid) && !kept) out.push_back({s.r.userid, shopResStaffKeptLabel(s.r.staffName, s.r.staffSn)});
    return out;
}

// save() takes this twice: once for the request and, after a conflict, again for what the fields
// hold by then. The state is 1 for on and 2 for off, which fill() reads back.
ShopResEdits ShopResEditController::edits() const {
    const ShopResEditState& s = m_state.get();
    ShopResEdits e;
    e.name = m_name.read();
    e.rgid = s.rgid;
    e.userid = s.userid;
    // An unreadable count is a change of its own; it never equals a stored one.
    e.seats = seatsVal().value_or(-1);
    e.state = s.on ? 1 : 2;
    return e;
}

void ShopResEditController::start() {
    // The exchange returns the old flag, so a second call does nothing; a failed staff list is
    // read again through retryStaff().
    if (std::exchange(m_started, true)) return;
    if (isStaff()) launch(loadStaff());
}

void ShopResEditController::touch() {
    // Texts set by fill() or pickStaff() arrive here too, and must not count as typing; those
    // methods update the state themselves once the text is in.
    if (m_filling) return;
    const ShopResEditState& s = m_state.get();
    // A keystroke draws anew only for the first edit, or while errors show.
    if (s.dirty && !s.tried) return;
    m_state.update([](ShopResEditState& st) { st.dirty = true; });
}

// Leaves dirty as it is, so a form rebased after a conflict still asks before it is left. The
// raised fills tells the page that the inputs changed without typing.
void ShopResEditController::fill(const ShopResEdits& e) {
    m_filling = true;
    if (m_name.read() != e.name) m_name.set(e.name);
    // Compares numbers, not texts: "007" stays as typed when the value is 7. An unreadable entry
    // reads as -1 and matches a rebased -1, so the typed text stays and no "-1" is written into
    // the field.
    if (seatsVal().value_or(-1) != e.seats) m_seats.setText(QString::number(e.seats));
    m_filling = false;
    m_state.update([&](ShopResEditState& s) {
        s.rgid = e.rgid;
        s.userid = e.userid;
        s.on = e.state == 1;
        ++s.fills;
    });
}

void ShopResEditController::say(const QString& key, MessageType type) {
    if (m_deps.toast) m_deps.toast(zk::tr(key), type);
}

void ShopResEditController::setGroup(const QString& rgid) {
    // Choosing the present group again does not make the form dirty. Once dirty, going back to the
    // first group does not clear the flag.
    if (!canEdit() || rgid == m_state.get().rgid) return;
    m_state.update([&](ShopResEditState& s) {
        s.rgid = rgid;
        s.dirty = true;
    });
}

void ShopResEditController::pickStaff(const QString& userid) {
    const ShopResEditState& s = m_state.get();
    // The member can be chosen only while the resource is new; a saved one keeps its binding.
    if (!canEdit() || !isNew() || userid == s.userid) return;
    std::optional<ShopStaff> member;
    if (s.staff)
        for (const ShopStaff& m : *s.staff)
            if (m.userid == userid) member = m;
    // A blank name of the store's language takes the member's.
    TextController* main = m_name.of(m_store.lang);
    if (member && main && main->value().trimmed().isEmpty()) {
        // Holds touch() off while the name is set; the update below marks the form dirty once for
        // both the name and the member.
        m_filling = true;
        main->setText(shopResStaffName(member->name, member->sn, kNameMax));
        m_filling = false;
    }
    m_state.update([&](ShopResEditState& st) {
        st.userid = userid;
        st.dirty = true;
        ++st.fills;
    });
}

void ShopResEditController::setOn(bool on) {
    if (!canEdit() || on == m_state.get().on) return;
    m_state.update([on](ShopResEditState& s) {
        s.on = on;
        s.dirty = true;
    });
}

QCoro::Task<> ShopResEditController::loadStaff() {
    if (!m_deps.staff) co_return;
    QPointer guard = this;
    // A retry takes the failure away while it runs. Should it fail again, a list loaded earlier
    // stays in place.
    m_state.update([](ShopResEditState& s) { s.staffFailed = false; });
    try {
        const ShopStaffList list = co_await m_deps.staff(m_store.merchantid);
        if (!guard) co_return;
        m_state.update([&](ShopResEditState& s) {
            // Set in the same update as the list, so staffOptions() can mark the owner as soon as
            // there are options.
            s.ownerUserid = list.owner.userid;
            s.staff = shopResStaffChoices(list, s.r.locationid, s.r.resourceid);
        });
    } catch (const std::exception&) {
        if (!guard) co_return;
        m_state.update([](ShopResEditState& s) { s.staffFailed = true; });
    }
}

QCoro::Task<> ShopResEditController::save() {
    // Comes before the checks, so that a save stopped by a bad name, count or member still makes
    // the errors show.
    m_state.update([](ShopResEditState& s) { s.tried = true; });
    const ShopResEditState& now = m_state.get();
    if (now.busy || !m_deps.save || !canEdit() || nameErr() || !seatsVal() || staffErr()) co_return;
    QPointer guard = this;
    m_state.update([](ShopResEditState& s) { s.busy = true; });
    // The record as it was sent, kept as a copy: after a conflict it is what tells the user's
    // changes from the server's.
    const ShopResource base = m_state.get().r;
    const ShopResEdits mine = edits();
    // The count can be dereferenced because it was checked above and nothing has waited since. The
    // attributes go back as they came, as this form does not edit them.
    const Result result = co_await m_deps.save(m_store.merchantid, base, base.attrs, mine.name, mine.rgid, *seatsVal(),
                                               mine.state, mine.userid);
    if (!guard) co_return;
    m_state.update([](ShopResEditState& s) { s.busy = false; });
    if (result.key() == QLatin1String("shop.conflict")) {
        std::optional<ShopResource> fresh;
        try {
            const QList<ShopResource> list = co_await m_deps.resources(m_store.merchantid, base.kind, base.locationid);
            if (!guard) co_return;
            fresh = srecd::findIn(list, base.resourceid);
        } catch (const std::exception&) {
            if (guard) say(QStringLiteral("shopm_conflict_refresh_failed"), MessageType::error);
            co_return;
        }
        if (!fresh) {
            say(QStringLiteral("shopres_gone"), MessageType::warn);
            co_return;
        }
        // What was typed while the save ran counts as the user's too.
        const ShopResource rebased = shopResRebase(base, edits(), *fresh);
        // The fresh record has to become the base, as the next save sends its version; with the
        // old one kept, that save would conflict again.
        m_state.update([&](ShopResEditState& s) { s.r = *fresh; });
        fill(ShopResEdits::of(rebased));
        say(QStringLiteral("shopm_conflict_merged"), MessageType::warn);
        co_return;
    }
    if (!result.isSuccess()) co_return;  // the client has shown it
    // The page stays dirty and open after a failure; only here do the edits count as stored,
    // before the page is told to close.
    m_state.update([](ShopResEditState& s) { s.dirty = false; });
    Q_EMIT closeWith(true);
}

QCoro::Task<> ShopResEditController::remove() {
    if (m_state.get().busy || isNew() || !canEdit() || !m_deps.remove) co_return;
    QPointer guard = this;
    m_state.update([](ShopResEditState& s) { s.busy = true; });
    // Sends the stored record, so unsaved edits play no part in the delete. When the user
    // declines, false comes back and the edits and dirty stay as they were.
    const bool removed = co_await m_deps.remove(m_store, m_state.get().r);
    if (!guard) co_return;
    m_state.update([removed](ShopResEditState& s) {
        s.busy = false;
        if (removed) s.dirty = false;
    });
    if (removed) Q_EMIT closeWith(true);
}

// Needs no right to edit: the right is passed on and the schedule page decides by it.
QCoro::Task<> ShopResEditController::schedule() {
    if (m_state.get().busy || isNew() || !m_deps.schedule) co_return;
    QPointer guard = this;
    const ShopResource r = m_state.get().r;
    co_await m_deps.schedule(m_store, r, canEdit());
    if (!guard) co_return;
    // The schedule page gives no answer on whether it changed something, so the lists are marked
    // stale each time it closes.
    if (m_deps.changed) m_deps.changed(m_store.merchantid);
    try {
        const QList<ShopResource> list = co_await m_deps.resources(m_store.merchantid, r.kind, r.locationid);
        if (!guard) co_return;
        // Only what the schedule moves: the version and every edit stay.
        if (const std::optional<ShopResource> fresh = srecd::findIn(list, r.resourceid))
            m_state.update([&](ShopResEditState& s) {
                s.r.follow = fresh->follow;
                s.r.inUse = fresh->inUse;
            });
    } catch (const std::exception&) {
        // the hint keeps what it showed
    }
}

// A form without changes closes at once; a dirty one closes only when the user agrees to drop the
// edits.
QCoro::Task<> ShopResEditController::leave() {
    if (!m_state.get().dirty) {
        Q_EMIT closeWith(std::nullopt);
        co_return;
    }
    if (!m_deps.confirmLeave) co_return;
    QPointer guard = this;
    const bool drop = co_await m_deps.confirmLeave();
    if (guard && drop) Q_EMIT closeWith(std::nullopt);
}

}  // namespace zk
