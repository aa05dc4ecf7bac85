/*
 * Edits a weekly plan with dated exceptions as a draft beside the plan last loaded. start() loads
 * once and fills the merge base, the loaded plan and the draft; the setters then go through
 * change(), which marks the draft dirty. A save sends the draft with the loaded version, and a
 * conflict reloads and merges against the base, leaving the result for another save. The rest
 * period goes out at once, apart from the draft. Coroutines hold a guarded pointer and test it
 * after an await before touching members again, since the controller may be gone by then.
 */
#include "page_parts/shop/manage/shop_hours_controller.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "models/shop/common/shop_conflict_merge.h"
#include "models/shop/common/shop_read.h"
#include "services/shop/stock/shop_slot_rule_form.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace zk {

namespace shop_hours_controller_detail {

// The pointer leads into the list, so it holds only until the list changes; null when no entry has
// the date. Dates are compared as text and must share one format.
const ShopExc* excAt(const QList<ShopExc>& list, const QString& date) {
    for (const ShopExc& e : list)
        if (e.date == date) return &e;
    return nullptr;
}

// The translated text of a fault the plan's check names.
QString faultText(const QString& key) {
    const QStringList known = {QStringLiteral("shopm_err_hours_too_many"), QStringLiteral("shopm_err_hours_overlap"),
                               QStringLiteral("shopm_err_exc_too_many")};
    for (const QString& k : known)
        if (k == key) return zk::tr(k);
    // An unknown key is returned untranslated, so the fault still shows something.
    return key;
}

// In yyyy-MM-dd form text order is date order: "2025-09-30" sorts before "2025-10-01".
void sortByDate(QList<ShopExc>& list) {
    std::stable_sort(list.begin(), list.end(), [](const ShopExc& a, const ShopExc& b) { return a.date < b.date; });
}

}  // namespace shop_hours_controller_detail

namespace shcd = shop_hours_controller_detail;

ShopHoursEdit shopHoursEditOf(const ShopHours& hours, bool followable) {
    ShopHoursEdit e;
    // Writes all seven days, so a weekday the plan lacks becomes an empty list in the draft.
    for (int d = 1; d <= 7; ++d) e.week[d] = hours.week.value(d);
    e.exc = hours.exc;
    e.follow = followable && hours.follow;
    return e;
}

ShopExcRange shopExcRange(const QString& serverToday, const QDate& deviceToday) {
    ShopExcRange r;
    if (const std::optional<QDate> server = shopDateOf(serverToday)) {
        r.min = *server;
        r.initial = *server;
    } else {
        // The device's date may be a day ahead of the store's.
        r.min = deviceToday.addDays(-1);
        r.initial = deviceToday;
    }
    // Counted from min, not from the initial day: a server date of 2025-01-01 allows days up to
    // 2026-01-02, while the device fallback ends 365 days after the device's date.
    r.max = r.min.addDays(366);
    return r;
}

ShopHoursController::ShopHoursController(ShopHoursDeps deps, ShopManage store, std::optional<ShopLocation> location,
                                         QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_store(std::move(store)), m_location(std::move(location)) {
    // With the system clock as default, later reads need no null test.
    if (!m_deps.clock) m_deps.clock = &Clock::system();
}

QString ShopHoursController::locationid() const {
    // This id goes out with a rest change; "0" stands in when there is no location or its id is
    // empty.
    return m_location && !m_location->locationid.isEmpty() ? m_location->locationid : QStringLiteral("0");
}

bool ShopHoursController::readOnly() const {
    // The source must be set: unlike the callbacks, it is used without a test.
    return m_store.locked() || !m_deps.source->canEdit();
}

bool ShopHoursController::canSave() const {
    const ShopHoursState& s = m_state.get();
    // The dirty flag is not asked for, so an unchanged plan can be saved too.
    return s.loaded && !s.saving && !readOnly();
}

QString ShopHoursController::zone() const {
    const ShopHoursState& s = m_state.get();
    if (s.loaded && !s.loaded->tz.isEmpty()) return s.loaded->tz;
    if (m_location && !m_location->tz.isEmpty()) return m_location->tz;
    return m_store.tz;
}

bool ShopHoursController::restActive() const {
    const ShopHoursState& s = m_state.get();
    // The end moment itself no longer counts as rest.
    return s.loaded && m_deps.clock->nowMs() < s.loaded->restUntilMs;
}

QString ShopHoursController::restText() const {
    if (!restActive()) return zk::tr(QStringLiteral("shopm_rest_none"));
    const QString t = localTimeText(m_state.get().loaded->restUntilMs) + shopLocalMark(zone(), shopDeviceTz());
    return zk::tr(QStringLiteral("shopm_rest_until"), {{QStringLiteral("t"), t}});
}

bool ShopHoursController::isPast(const ShopExc& exc) const {
    const ShopHoursState& s = m_state.get();
    // Until a plan is loaded, no exception counts as past.
    return s.loaded && s.loaded->isPast(exc);
}

int ShopHoursController::liveExcCount() const {
    const QList<ShopExc>& list = m_state.get().edit.exc;
    return static_cast<int>(std::count_if(list.begin(), list.end(), [this](const ShopExc& e) { return !isPast(e); }));
}

bool ShopHoursController::canAddExc() const {
    // Past exceptions take up no room: with five in the list and two of them past, three count
    // towards the limit.
    return !readOnly() && liveExcCount() < ShopHours::kMaxExc;
}

QList<ShopSeg> ShopHoursController::weekBefore(const QString& date) const {
    const int d = shopWeekdayBefore(date);
    return d == 0 ? QList<ShopSeg>{} : m_state.get().edit.week.value(d);
}

ShopHours ShopHoursController::draft() const {
    const ShopHoursState& s = m_state.get();
    ShopHours h;
    h.week = s.edit.week;
    // Past exceptions stay in the edited list but are left out of the plan that is checked and
    // saved.
    for (const ShopExc& e : s.edit.exc)
        if (!isPast(e)) h.exc << e;
    h.follow = s.edit.follow;
    if (s.loaded) {
        h.version = s.loaded->version;
        h.today = s.loaded->today;
    }
    return h;
}

void ShopHoursController::start() {
    // The flag is set in the same step as it is tested, so a second call does nothing, even after
    // a failed load; a retry has to call load() itself.
    if (std::exchange(m_started, true)) return;
    launch(load());
}

QCoro::Task<> ShopHoursController::load() {
    QPointer guard = this;
    m_state.update([](ShopHoursState& s) { s.failed = false; });
    try {
        ShopHours h = co_await m_deps.source->load();
        if (!guard) co_return;
        // Kept as the common ancestor for a later conflict merge; the user's edits never touch it.
        m_base = h;
        m_state.update([&](ShopHoursState& s) {
            // The draft must be made before h is moved into loaded on the next line.
            s.edit = shopHoursEditOf(h, m_deps.source->followable());
            s.loaded = std::move(h);
            s.dirty = false;
        });
    } catch (const std::exception&) {
        if (!guard) co_return;
        // After a failed reload the earlier plan and draft stay as they were.
        m_state.update([](ShopHoursState& s) { s.failed = true; });
    }
}

void ShopHoursController::change(const std::function<void(ShopHoursEdit&)>& apply) {
    // The single gate for edits: a read-only store or a plan not yet loaded ignores them, so the
    // setters need not test for it.
    if (readOnly() || !m_state.get().loaded) return;
    m_state.update([&](ShopHoursState& s) {
        apply(s.edit);
        s.dirty = true;
        s.error.clear();
    });
}

void ShopHoursController::say(const QString& key, MessageType type) const {
    if (m_deps.toast) m_deps.toast(zk::tr(key), type);
}

void ShopHoursController::setDay(int weekday, QList<ShopSeg> segs) {
    if (weekday < 1 || weekday > 7) return;
    change([&](ShopHoursEdit& e) { e.week[weekday] = std::move(segs); });
}

void ShopHoursController::setFollow(bool on) {
    if (!m_deps.source->followable()) return;
    change([on](ShopHoursEdit& e) { e.follow = on; });
}

void ShopHoursController::setExcSegs(int index, QList<ShopSeg> segs) {
    const QList<ShopExc>& list = m_state.get().edit.exc;
    // A past exception cannot be changed, though removeExc() may still take it out. The bounds are
    // tested first because isPast() reads the entry.
    if (index < 0 || index >= list.size() || isPast(list[index])) return;
    change([&](ShopHoursEdit& e) { e.exc[index].seg = std::move(segs); });
}

void ShopHoursController::setExcClosed(int index, bool closed) {
    // Closed means no segments. Reopening starts from the default segment; the earlier ones are
    // not remembered.
    setExcSegs(index, closed ? QList<ShopSeg>{} : QList<ShopSeg>{kExcOpenSeg});
}

void ShopHoursController::removeExc(int index) {
    if (index < 0 || index >= m_state.get().edit.exc.size()) return;
    change([index](ShopHoursEdit& e) { e.exc.removeAt(index); });
}

QCoro::Task<> ShopHoursController::addExcTask() {
    if (!canAddExc() || !m_deps.pickDay) co_return;
    QPointer guard = this;
    const QDate deviceToday = QDateTime::fromMSecsSinceEpoch(m_deps.clock->nowMs()).date();
    const ShopExcRange range = shopExcRange(m_state.get().loaded->today, deviceToday);
    const std::optional<QDate> day =
        co_await m_deps.pickDay(zk::tr(QStringLiteral("shopm_exc_pick")), range.initial, range.min, range.max);
    if (!guard || !day) co_return;
    const QString date = day->toString(QStringLiteral("yyyy-MM-dd"));
    // Tested after the picker, against the list as it is now. A day already listed keeps its entry
    // and its segments.
    if (shcd::excAt(m_state.get().edit.exc, date)) co_return;
    change([&](ShopHoursEdit& e) {
        // A new exception starts without segments, which is the closed state of setExcClosed().
        e.exc << ShopExc{date, {}};
        shcd::sortByDate(e.exc);
    });
}

QCoro::Task<> ShopHoursController::saveTask() {
    if (!canSave()) co_return;
    QPointer guard = this;
    // One snapshot serves both the check and the save, so edits made while the save runs are not
    // part of it.
    const ShopHours plan = draft();
    // A plan that follows is sent without checking its own hours.
    if (!plan.follow) {
        if (const std::optional<QString> fault = plan.error()) {
            const QString text = shcd::faultText(*fault);
            m_state.update([&](ShopHoursState& s) {
                s.error = text;
                // The counter rises on every failed check, so the same fault twice in a row still
                // changes the state.
                ++s.errorRaised;
            });
            if (m_deps.toast) m_deps.toast(text, MessageType::warn);
            co_return;
        }
    }
    // Makes canSave() false, which turns away a second save until the reply is in.
    m_state.update([](ShopHoursState& s) { s.saving = true; });
    const Result result = co_await m_deps.source->save(plan.version, plan, plan.follow);
    if (!guard) co_return;
    m_state.update([](ShopHoursState& s) { s.saving = false; });
    if (result.key() == QLatin1String("shop.conflict")) {
        try {
            ShopHours fresh = co_await m_deps.source->load();
            if (!guard) co_return;
            const ShopHoursEdit& edit = m_state.get().edit;
            // Starting from the base makes fields the draft does not hold count as unchanged by
            // the user. The draft is read after the reload, so edits made meanwhile take part in
            // the merge.
            ShopHours mine = m_base;
            mine.week = edit.week;
            mine.exc = edit.exc;
            // A source that follows nothing leaves the flag as it was loaded: no change of the user's.
            mine.follow = m_deps.source->followable() ? edit.follow : m_base.follow;
            const ShopHoursEdit merged =
                shopHoursEditOf(shopMergeHours(m_base, mine, fresh), m_deps.source->followable());
            // The fresh plan becomes the base for the next conflict. This has to follow the merge,
            // which needs the old base, and come before fresh is moved away.
            m_base = fresh;
            fresh.restNote.clear();
            m_state.update([&](ShopHoursState& s) {
                s.edit = merged;
                s.loaded = std::move(fresh);
            });
            say(QStringLiteral("shopm_conflict_merged"), MessageType::warn);
        } catch (const std::exception&) {
            if (!guard) co_return;
            say(QStringLiteral("shopm_conflict_refresh_failed"), MessageType::error);
        }
        // Nothing is saved or closed here: the draft stays dirty, and the next save carries the
        // fresh version.
        co_return;
    }
    // Any other failure keeps the draft and its dirty flag and does not close.
    if (!result.isSuccess()) co_return;
    m_state.update([](ShopHoursState& s) { s.dirty = false; });
    Q_EMIT closeWith(true);
}

QCoro::Task<> ShopHoursController::restTask(std::optional<qint64> until) {
    if (m_state.get().restBusy || readOnly() || !m_state.get().loaded || !m_deps.rest) co_return;
    QPointer guard = this;
    if (!until) {
        // The picker is needed only when the caller gives no moment. It offers one hour from now,
        // within now and kRestMaxMs later.
        if (!m_deps.pickMoment) co_return;
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_deps.clock->nowMs());
        until = co_await m_deps.pickMoment(zk::tr(QStringLiteral("shopm_rest_pick")), now.addSecs(3600), now,
                                           now.addMSecs(kRestMaxMs));
        if (!guard || !until) co_return;
    }
    // Set only once a moment is known, so a cancelled picker leaves no flag to reset.
    m_state.update([](ShopHoursState& s) { s.restBusy = true; });
    const Result result = co_await m_deps.rest(m_store.merchantid, locationid(), *until);
    if (!guard) co_return;
    m_state.update([&](ShopHoursState& s) {
        s.restBusy = false;
        if (!result.isSuccess() || !s.loaded) return;
        // Only the loaded plan changes; the draft and its dirty flag stay, so unsaved hours
        // survive a rest change.
        s.loaded->restUntilMs = *until;
        s.loaded->restNote.clear();
        // A new version only when the reply names one as text.
        const Json& version = result.value() ? shop_read::at(*result.value(), "version") : Json::object();
        // draft() sends this version with the next save, so it has to keep up with the one the
        // rest change produced.
        if (version.is_string() && !shop_read::str(version).isEmpty()) s.loaded->version = shop_read::str(version);
    });
}

QCoro::Task<> ShopHoursController::leave() {
    QPointer guard = this;
    // Without a confirm callback a dirty draft is dropped unasked.
    if (m_state.get().dirty && m_deps.confirmLeave) {
        const bool drop = co_await m_deps.confirmLeave();
        if (!guard || !drop) co_return;
    }
    // An empty result marks leaving without a save, where saveTask() closes with true.
    Q_EMIT closeWith(std::nullopt);
}

}  // namespace zk
