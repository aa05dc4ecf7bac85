/*
 * Keeps one pool in the editor state and sends it through request coroutines. Inputs and setters
 * change the pool through touch; save, remove, unbind and the reloads await the callbacks in
 * m_deps, check that the controller still exists, then write the outcome back into the state. load
 * fills the pool and moves m_base and m_theirs to the server's latest copy, which a later merge
 * starts from. busy is shared: save, remove, unbind, adjust and bind all return at once while it
 * is set. A save passes the local check, the clash check, the dropping of past exceptions and,
 * after an unanswered create, a lookup before its request goes out.
 */
#include "features/shop/stock/shop_stock_edit_controller.h"

#include "core/json.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/shop/stock/shop_stock_typed.h"
#include "models/shop/common/shop_query.h"
#include "models/shop/common/shop_values.h"
#include "services/shop/stock/shop_stock_merge.h"
#include "services/shop/stock/shop_stock_scope.h"

#include <QPointer>

#include <algorithm>

namespace zk {

namespace shop_stock_edit_detail {

// The paths whose errors have a place on the page. save compares the server's error path with them
// and hands the result to show when none fits.
const QStringList& fieldPaths() {
    static const QStringList paths{QStringLiteral("name"),     QStringLiteral("mode"),     QStringLiteral("reset"),
                                   QStringLiteral("slot"),     QStringLiteral("rgid"),     QStringLiteral("oversell"),
                                   QStringLiteral("ship_days")};
    return paths;
}

// The dot keeps whole path parts together: "slot.cap" is under "slot", while "slots" is not.
bool under(const QString& errPath, const QString& path) {
    return errPath == path || errPath.startsWith(path + QLatin1Char('.'));
}

bool counted(qint64 mode) { return mode == 1 || mode == 2; }

// The local check keys of the name, the reset and the slot rule.
QString localText(const QString& key) {
    // Only a listed key gets its own text. A key that a reset or slot check returns but this list
    // lacks ends in the general field text below, so a new check needs its key added here.
    for (const char* k : {"shopstk_err_name", "shopstk_err_reset_n", "shopstk_err_reset_days", "shopstk_err_slot_week",
                          "shopstk_err_slot_cap", "shopstk_err_slot_cap_required", "shopstk_err_slot_rgid",
                          "shopstk_err_slot_ahead", "shopstk_err_slot_cutoff", "shopstk_err_exc_too_many",
                          "shopstk_err_exc_dup", "shopstk_err_exc_overlap"})
        if (key == QLatin1String(k)) return zk::tr(QString::fromLatin1(k));
    return zk::tr(QStringLiteral("shopstk_err_field"));
}

// Ship days as their field takes them: at most three digits, 0 when blank.
std::optional<qint64> shipDaysOf(const QString& text) { return shopStockWhole(text, 3); }

// Fills in a missing reset and slot rule, as a new pool has them from the start. The merge then
// compares copies of the same shape, and a switch of mode finds a rule to edit.
ShopStockItem withDefaults(ShopStockItem p) {
    if (!p.reset) p.reset = ShopStockReset{};
    if (!p.slot) p.slot = ShopSlotRule{};
    return p;
}

}  // namespace shop_stock_edit_detail

ShopStockEditController::ShopStockEditController(ShopStockEditDeps deps, ShopManage store, QString stockid,
                                                 QString locationid, QList<ShopLocation> locs, QObject* parent)
    : BaseController(parent),
      m_deps(std::move(deps)),
      m_store(std::move(store)),
      m_stockid(std::move(stockid)),
      m_locs(std::move(locs)) {
    // Only a new pool gets content here, and only it uses locationid. For an existing one the
    // state's pool stays empty until load answers, which is why so many methods test for it first.
    if (isNew()) {
        ShopStockItem fresh;
        fresh.locationid = locationid.isEmpty() ? QStringLiteral("0") : locationid;
        fresh.reset = ShopStockReset{};
        fresh.slot = ShopSlotRule{};
        m_state.update([&](ShopStockEditState& s) { s.pool = fresh; });
    }
    // The inputs' texts are the fields' own; each change edits the pool.
    m_name.text().changes(this, [this](const QString& text) { setName(text); });
    // Text that does not read as a number leaves the pool's days alone; shipDaysRefused reads the
    // input again to report it.
    m_shipDays.text().changes(this, [this](const QString& text) {
        if (const auto days = shop_stock_edit_detail::shipDaysOf(text)) setShipDays(*days);
    });
}

void ShopStockEditController::onClose() { BaseController::onClose(); }

// Judged by the controller's own id, which checkCreate fills in when it finds the pool already
// made, so the answer can turn from true to false while the page is open.
bool ShopStockEditController::isNew() const { return m_stockid.isEmpty() || m_stockid == QLatin1String("0"); }

// Asks about the location the pool has on screen, so picking another location can change the
// answer before anything is saved.
bool ShopStockEditController::canWrite() const {
    const auto& pool = m_state.get().pool;
    return pool && !m_store.locked() &&
           ShopStockScope::of(m_store.my, {QStringLiteral("stock")}).allows(pool->locationid);
}

// Both the controller's id and the pool's must be set, since a binding needs a pool that exists. A
// pool at location "0" takes the product right from can(); at another location either the stock or
// the product right there is enough.
bool ShopStockEditController::canBind() const {
    const auto& pool = m_state.get().pool;
    if (!pool || isNew() || pool->isNew() || m_store.locked()) return false;
    if (pool->locationid == QLatin1String("0")) return m_store.my.can(QStringLiteral("product"));
    return m_store.my.canAt(pool->locationid, QStringLiteral("stock")) ||
           m_store.my.canAt(pool->locationid, QStringLiteral("product"));
}

// The binding's own location decides, not the pool's. Passing here is not the last word: unbind
// also asks for the product right when the removal would leave the set empty.
bool ShopStockEditController::canUnbind(const ShopStockBind& b) const {
    if (m_store.locked()) return false;
    if (m_store.my.can(QStringLiteral("product"))) return true;
    if (b.locationid == QLatin1String("0")) return false;
    return m_store.my.canAt(b.locationid, QStringLiteral("stock")) || m_store.my.canAt(b.locationid, QStringLiteral("product"));
}

QString ShopStockEditController::locName(const QString& locationid) const {
    return shopLocationName(locationid, m_locs, m_store.lang);
}

QList<QPair<QString, QString>> ShopStockEditController::locOptions() const {
    const ShopStockScope scope = ShopStockScope::of(m_store.my, {QStringLiteral("stock")});
    QStringList ids;
    if (scope.all) ids << QStringLiteral("0");
    for (const ShopLocation& l : m_locs)
        if (scope.allows(l.locationid)) ids << l.locationid;
    // Without a location list, a limited scope still offers the ids it names, sorted so that their
    // order does not hang on how the scope holds them.
    if (!scope.all && m_locs.isEmpty() && scope.locations) {
        QStringList own(scope.locations->begin(), scope.locations->end());
        own.sort();
        ids << own;
    }
    const auto& pool = m_state.get().pool;
    const QString current = pool ? pool->locationid : QStringLiteral("0");
    // The pool's present location is listed even when the scope does not allow it, so the
    // selection has an entry to show.
    if (!ids.contains(current)) ids << current;
    QList<QPair<QString, QString>> out;
    for (const QString& id : ids) out.append({id, locName(id)});
    return out;
}

bool ShopStockEditController::shipDaysRefused() const {
    return !shop_stock_edit_detail::shipDaysOf(m_shipDays.value()).has_value();
}

// Only the rules of the mode in use count: a faulty reset blocks the save in mode 2 but not after
// a switch to mode 1. The name is checked only on a new pool, and ship days only with oversell on.
std::optional<QPair<QString, QString>> ShopStockEditController::localError(const ShopStockItem& p) const {
    if (isNew() && p.name.trimmed().isEmpty()) return QPair<QString, QString>{QStringLiteral("name"), QStringLiteral("shopstk_err_name")};
    if (p.mode == 2)
        if (auto e = p.reset.value_or(ShopStockReset{}).error()) return QPair<QString, QString>{QStringLiteral("reset"), *e};
    if (p.mode == 3)
        if (auto e = p.slot.value_or(ShopSlotRule{}).error(p.rgid, true))
            return QPair<QString, QString>{QStringLiteral("slot"), *e};
    if (p.oversell && shipDaysRefused()) return QPair<QString, QString>{QStringLiteral("ship_days"), QStringLiteral("shopstk_err_field")};
    return std::nullopt;
}

// The server's error comes first, then refused ship days, then the local check. An error at
// "slot.cap" shows when "slot" is asked for, but one at "slot" does not show at "slot.cap".
std::optional<QString> ShopStockEditController::errAt(const QString& path) const {
    namespace d = shop_stock_edit_detail;
    const ShopStockEditState& s = m_state.get();
    if (!s.pool) return std::nullopt;
    if (!s.errPath.isEmpty() && d::under(s.errPath, path))
        return s.errText.isEmpty() ? zk::tr(QStringLiteral("shopstk_err_field")) : s.errText;
    // Refused ship days show at once, as the field shows its own error.
    if (path == QLatin1String("ship_days") && s.pool->oversell && shipDaysRefused())
        return zk::tr(QStringLiteral("shopstk_err_field"));
    // localError stops at its first find, so with a blank name and a faulty reset only the name is
    // marked until it is filled in.
    if (s.tried)
        if (auto e = localError(*s.pool); e && e->first == path) return shop_stock_edit_detail::localText(e->second);
    return std::nullopt;
}

QString ShopStockEditController::theirText(const QString& field) const {
    return m_theirs ? shopStockFieldText(*m_theirs, field) : QString();
}

void ShopStockEditController::start() {
    // A repeated start does nothing, so it cannot load over edits already made.
    if (std::exchange(m_started, true)) return;
    // A new pool has nothing to fetch but its location's date; for an existing one load asks for
    // the date itself once the pool is there.
    if (isNew())
        launch(loadToday());
    else
        launch(load());
}

// Any edit drops the server's error, whichever field it named, because that answer was about the
// pool as sent. errText may stay, as errAt reads it only while errPath is set.
void ShopStockEditController::touch(const std::function<void(ShopStockItem&)>& edit) {
    m_state.update([&](ShopStockEditState& s) {
        if (s.pool) edit(*s.pool);
        s.dirty = true;
        s.errPath.clear();
    });
}

void ShopStockEditController::setName(const QString& name) {
    const auto& pool = m_state.get().pool;
    // Text set by fillInputs equals the pool's name and stops here. Without this test, showing a
    // loaded pool would count as an edit and set dirty.
    if (!pool || pool->name == name) return;
    touch([&](ShopStockItem& p) { p.name = name; });
}

// The location is written first because both loads below read it from the pool.
void ShopStockEditController::setLocation(const QString& locationid) {
    touch([&](ShopStockItem& p) { p.locationid = locationid; });
    // The date belongs to the former location. While it is empty, save drops no exceptions.
    m_state.update([](ShopStockEditState& s) { s.today.reset(); });
    if (m_state.get().pool && m_state.get().pool->mode == 3) launch(loadGroups());
    launch(loadToday());
}

void ShopStockEditController::setMode(qint64 mode) {
    touch([&](ShopStockItem& p) { p.mode = mode; });
    // A failed fetch leaves groups empty, so choosing mode 3 again retries it.
    if (mode == 3 && !m_state.get().groups) launch(loadGroups());
}

void ShopStockEditController::setShipDays(qint64 days) {
    // 400 is stored as 365. The input keeps showing 400, and fillInputs treats the two as equal.
    const qint64 kept = std::clamp<qint64>(days, 0, 365);
    const auto& pool = m_state.get().pool;
    if (!pool || pool->shipDays == kept) return;
    touch([&](ShopStockItem& p) { p.shipDays = kept; });
}

// Takes the field from the last server copy and lifts the clash, one of the things that hold up
// save.
void ShopStockEditController::keepTheirs(const QString& field) {
    if (!m_theirs) return;
    m_state.update([&](ShopStockEditState& s) {
        if (s.pool) shopStockTakeTheirs(*s.pool, *m_theirs, field);
        s.clashes.removeAll(field);
    });
    // For ship_days the input must give way even if its text does not read; left there, it would
    // go on blocking the save although the user chose the other value.
    if (m_state.get().pool) fillInputs(*m_state.get().pool, field != QLatin1String("ship_days"));
}

// Copies nothing: the value now in the pool stays and goes out with the next save.
void ShopStockEditController::keepMine(const QString& field) {
    m_state.update([&](ShopStockEditState& s) { s.clashes.removeAll(field); });
}

void ShopStockEditController::fillInputs(const ShopStockItem& p, bool keepRefused) {
    if (m_name.value() != p.name) m_name.setText(p.name);
    const std::optional<qint64> shown = shop_stock_edit_detail::shipDaysOf(m_shipDays.value());
    if (!shown && keepRefused) return;  // left as typed, still holding the save
    // Text that already means the stored value is left alone: a blank stays blank for 0, and 400
    // stays for 365.
    if (!shown || std::clamp<qint64>(*shown, 0, 365) != p.shipDays) m_shipDays.setText(QString::number(p.shipDays));
}

void ShopStockEditController::say(const QString& key, MessageType type) {
    if (m_deps.toast) m_deps.toast(zk::tr(key), type);
}

void ShopStockEditController::sayInUse(const Result& r) {
    const auto args = shopStockErrArgs(r);
    // A count may arrive as a JSON string or an integer; anything else, a missing one included,
    // shows the default.
    auto text = [&](const char* key, const char* dflt) {
        const Json v = args.value(QString::fromLatin1(key));
        if (v.is_string()) return toQString(v.get<std::string>());
        if (v.is_number_integer()) return QString::number(v.get<qint64>());
        return QString::fromLatin1(dflt);
    };
    if (m_deps.toast)
        m_deps.toast(zk::trCountOf(QStringLiteral("shopstk_in_use"),
                            {{QStringLiteral("binds"), text("binds", "0")}, {QStringLiteral("held"), text("held", "0")}}, QStringLiteral("binds")),
                     MessageType::warn);
}

// With keepEdits the server's copy is merged into the pool on screen; without it, or when no
// earlier copy exists to compare with, it replaces the pool and clears the clashes.
QCoro::Task<> ShopStockEditController::load(bool keepEdits) {
    namespace d = shop_stock_edit_detail;
    // The controller can be destroyed while a request runs. The pointer then reads null, and the
    // coroutine must return before it touches a member; every wait in the coroutines below follows
    // this rule.
    QPointer guard = this;
    m_state.update([](ShopStockEditState& s) {
        s.loading = true;
        s.loadFailed = false;
    });
    std::optional<ShopStockItem> got;
    bool off = false;
    try {
        got = co_await m_deps.get(m_store.merchantid, m_stockid);
    } catch (const ShopFeatureOffError&) {
        off = true;
    } catch (const std::exception&) {
        got.reset();
    }
    if (!guard) co_return;
    std::optional<ShopStockItem> shown;
    m_state.update([&](ShopStockEditState& s) {
        s.loading = false;
        s.featureOff = off;
        // A switched-off feature sets this flag too, so featureOff has to be looked at first to
        // tell the two apart.
        s.loadFailed = !got;
        if (!got) return;  // a failed reload keeps the edited pool on screen
        const ShopStockItem theirs = d::withDefaults(*got);
        if (keepEdits && s.pool && m_base) {
            // With ship days 3 in the base, 5 from the server and 3 on screen, 5 comes in; with 7
            // on screen, ship_days becomes a clash.
            ShopStockMerged merged = shopStockMerge(*m_base, theirs, *s.pool);
            s.pool = merged.pool;
            // Clashes are added to the list, not replaced. Once the base has moved on, a second
            // merge no longer sees the other side's earlier change, so an undecided clash would
            // vanish from a fresh list.
            for (const QString& f : merged.clashes)
                if (!s.clashes.contains(f)) s.clashes << f;
        } else {
            s.pool = theirs;
            s.clashes.clear();
        }
        // Moves on only after the merge. Set earlier, the base would equal the server's copy and
        // hide what had changed there.
        m_base = theirs;
        m_theirs = theirs;
        shown = s.pool;
    });
    if (!shown) co_return;
    // Runs after the pool is stored, so that the text listeners find equal values and do not mark
    // the page dirty.
    fillInputs(*shown);
    if (shown->mode == 3 && !m_state.get().groups) launch(loadGroups());
    if (!m_state.get().today) launch(loadToday());
}

QCoro::Task<> ShopStockEditController::loadToday() {
    const auto& pool = m_state.get().pool;
    if (!pool || !m_deps.today) co_return;
    // Copied, because the user may pick another location while the request runs. The check after
    // the wait then drops the answer: a date asked for one location never lands on another.
    const QString asked = pool->locationid;
    QPointer guard = this;
    std::optional<QDate> today;
    try {
        today = co_await m_deps.today(m_store.merchantid, asked);
    } catch (const std::exception&) {
        co_return;  // unknown: past exceptions are then kept
    }
    if (!guard || !today || !m_state.get().pool || m_state.get().pool->locationid != asked) co_return;
    m_state.update([&](ShopStockEditState& s) { s.today = today; });
}

QCoro::Task<> ShopStockEditController::loadGroups() {
    const auto& pool = m_state.get().pool;
    if (!pool || !m_deps.resGroups) co_return;
    QPointer guard = this;
    // Cleared before the request, so neither old groups nor an old failure shows meanwhile. Empty
    // groups with groupsFailed false means no answer yet.
    m_state.update([](ShopStockEditState& s) {
        s.groups.reset();
        s.groupsFailed = false;
    });
    std::optional<QList<ShopResGroupBrief>> groups;
    try {
        groups = co_await m_deps.resGroups(m_store.merchantid, pool->locationid);
    } catch (const std::exception&) {
        groups.reset();
    }
    if (!guard) co_return;
    m_state.update([&](ShopStockEditState& s) {
        s.groups = groups;
        s.groupsFailed = !groups;
    });
}

QCoro::Task<> ShopStockEditController::save() {
    namespace d = shop_stock_edit_detail;
    if (!m_state.get().pool || m_state.get().busy) co_return;
    // Set before the local check, since errAt shows local errors only once this is true.
    m_state.update([](ShopStockEditState& s) { s.tried = true; });
    if (localError(*m_state.get().pool)) co_return;
    // A field both changed is decided first, so no save writes over theirs unseen.
    if (!m_state.get().clashes.isEmpty()) {
        say(QStringLiteral("shopp_conflict_pick"), MessageType::warn);
        co_return;
    }
    // Past exceptions go only against the location's own today: a device a day
    // ahead must never delete one that is still live there.
    if (const auto today = m_state.get().today) {
        // Padded with zeros to a fixed width: 7 March 2025 becomes "2025-03-07".
        const QString day = QStringLiteral("%1-%2-%3")
                                .arg(today->year(), 4, 10, QLatin1Char('0'))
                                .arg(today->month(), 2, 10, QLatin1Char('0'))
                                .arg(today->day(), 2, 10, QLatin1Char('0'));
        // The shortened list goes into the pool itself, so the screen and the request hold the
        // same exceptions. With no date known the step is skipped and all are kept.
        m_state.update([&](ShopStockEditState& s) {
            ShopSlotRule rule = s.pool->slot.value_or(ShopSlotRule{});
            rule.exc = rule.excLive(day);
            s.pool->slot = rule;
        });
    }
    // Set before the lookup so that a second save cannot start during it. Each later return must
    // clear it again, unless the controller is gone.
    m_state.update([](ShopStockEditState& s) { s.busy = true; });
    QPointer guard = this;
    if (m_create.open()) {
        const bool go = co_await checkCreate();
        if (!guard) co_return;
        if (!go) {
            m_state.update([](ShopStockEditState& s) { s.busy = false; });
            co_return;
        }
    }
    // Copied only after checkCreate, which may have given the pool an id and version; the request
    // then updates that pool instead of making a second one.
    const ShopStockItem sent = *m_state.get().pool;
    const Result r = co_await m_deps.save(m_store.merchantid, sent);
    if (!guard) co_return;
    // Remembers what a create sent and whether its outcome is in doubt, which decides whether the
    // next save looks for the pool first.
    if (sent.isNew()) m_create.answered(shopReplyUncertain(r), sent.toWrite(m_store.merchantid));
    m_state.update([](ShopStockEditState& s) { s.busy = false; });
    if (r.key() == QLatin1String("shop.conflict")) {
        co_await mergeConflict();
    } else if (r.key() == QLatin1String("shop.bad_stock")) {
        const QString path = shopStockErrPath(r);
        m_state.update([&](ShopStockEditState& s) {
            s.errPath = path;
            s.errText = r.message();
        });
        const auto& paths = d::fieldPaths();
        // "slot.cap" lies under "slot" and shows at that field. An empty path, or one outside the
        // list, has no field and goes to show.
        if (std::none_of(paths.begin(), paths.end(), [&](const QString& f) { return d::under(path, f); }) && m_deps.show)
            m_deps.show(r);
    } else if (r.key() == QLatin1String("shop.stock_in_use")) {
        sayInUse(r);
    } else if (r.isSuccess()) {
        m_state.update([](ShopStockEditState& s) {
            s.dirty = false;
            s.clashes.clear();
        });
        say(QStringLiteral("shopstk_saved"), MessageType::success);
        Q_EMIT closeWith(true);
    }
}

QCoro::Task<> ShopStockEditController::remove() {
    // A copy, so the id and version sent are those from before the question was asked, even if the
    // state changes while the dialog is open.
    const auto pool = m_state.get().pool;
    if (!pool || m_state.get().busy) co_return;
    QPointer guard = this;
    // Without a confirm callback the answer counts as no, and nothing is deleted.
    const bool yes = m_deps.confirmDelete && co_await m_deps.confirmDelete(pool->title());
    if (!guard || !yes) co_return;
    m_state.update([](ShopStockEditState& s) { s.busy = true; });
    const Result r = co_await m_deps.remove(m_store.merchantid, pool->stockid, pool->version);
    if (!guard) co_return;
    m_state.update([](ShopStockEditState& s) { s.busy = false; });
    if (r.key() == QLatin1String("shop.stock_in_use")) {
        sayInUse(r);
    } else if (r.key() == QLatin1String("shop.conflict")) {
        // The deletion is not repeated; the page stays open on the merged pool and the user
        // decides again.
        co_await mergeConflict();
    } else if (r.isSuccess()) {
        m_state.update([](ShopStockEditState& s) { s.dirty = false; });
        Q_EMIT closeWith(true);
    }
}

QCoro::Task<> ShopStockEditController::mergeConflict() {
    QPointer guard = this;
    co_await load(true);
    if (!guard) co_return;
    // "Merged" only when their copy came in; a field both changed is named as such.
    if (m_state.get().loadFailed)
        say(QStringLiteral("shopm_conflict_refresh_failed"), MessageType::warn);
    else if (!m_state.get().clashes.isEmpty())
        say(QStringLiteral("shopr_conflict_clash"), MessageType::warn);
    else
        say(QStringLiteral("shopm_conflict_merged"), MessageType::warn);
}

QCoro::Task<bool> ShopStockEditController::checkCreate() {
    namespace d = shop_stock_edit_detail;
    QPointer guard = this;
    const QString merchantid = m_store.merchantid;
    // This is the create that got no answer, not the pool on screen. The user may have changed
    // name or location since, so the search goes by the values sent then.
    const Json sent = m_create.sent();
    const auto find = m_deps.find;
    if (!find) co_return true;
    const QString locationid = toQString(sent.value("locationid", std::string()));
    const QString name = toQString(sent.value("name", std::string()));
    // Captures copies rather than this, so the lookup does not depend on the controller still
    // existing.
    const std::function<QCoro::Task<QList<ShopStockItem>>()> list = [find, merchantid, locationid, name] {
        return find(merchantid, locationid, name);
    };
    const std::function<bool(const ShopStockItem&)> matches = [merchantid, sent](const ShopStockItem& p) {
        // Location, name and mode are enough for a match; other fields may differ.
        return !p.isNew() && shopCreateSame(p.toWrite(merchantid), sent, {"locationid", "name", "mode"});
    };
    auto looking = ShopCreateCheck::lookUp<ShopStockItem>(list, matches);
    const ShopCreateLookup<ShopStockItem> seen = co_await looking;
    if (!guard) co_return false;
    say(shopCreateSeenKey(seen.seen), seen.seen == ShopCreateSeen::unknown ? MessageType::warn : MessageType::info);
    // The remembered create is not forgotten here, so the next save looks again instead of risking
    // a duplicate.
    if (seen.seen == ShopCreateSeen::unknown) co_return false;
    // Compared before forget drops the sent values and before the found id goes into the pool.
    const bool same = m_create.same(m_state.get().pool->toWrite(merchantid));
    m_create.forget();
    // Nothing matching was found, so save goes on and sends the pool as a new one.
    if (!seen.record) co_return true;
    // The pool was made: this page edits it from now on.
    const ShopStockItem made = d::withDefaults(*seen.record);
    m_stockid = made.stockid;
    m_base = made;
    m_theirs = made;
    // Only the id and version are taken over. The other fields keep what is on screen, so later
    // edits go out as an update to the found pool.
    m_state.update([&made](ShopStockEditState& s) {
        s.pool->stockid = made.stockid;
        s.pool->version = made.version;
    });
    if (!same) co_return true;  // what was changed since goes to it
    m_state.update([](ShopStockEditState& s) { s.dirty = false; });
    // The found pool already holds everything on screen, so the page closes as after a save, and
    // false keeps save from sending it again.
    Q_EMIT closeWith(true);
    co_return false;
}

QCoro::Task<> ShopStockEditController::leave() {
    if (m_state.get().dirty) {
        QPointer guard = this;
        // A missing confirm callback counts as no, so a page with unsaved edits stays open.
        const bool yes = m_deps.confirmLeave && co_await m_deps.confirmLeave();
        if (!guard || !yes) co_return;
        m_state.update([](ShopStockEditState& s) { s.dirty = false; });
    }
    // True after an adjustment, binding or unbinding, so the list reloads even when the remaining
    // edits are thrown away.
    Q_EMIT closeWith(m_state.get().changed);
}

// The server takes a whole set of bindings, so this reads the current set, leaves out this pool
// and writes back the rest.
QCoro::Task<> ShopStockEditController::unbind(ShopStockBind b) {
    const auto pool = m_state.get().pool;
    if (!pool || m_state.get().busy) co_return;
    QPointer guard = this;
    m_state.update([](ShopStockEditState& s) { s.busy = true; });
    auto idle = [this] { m_state.update([](ShopStockEditState& s) { s.busy = false; }); };
    QList<ShopStockBindItem> set;
    bool read = true;
    try {
        set = co_await m_deps.bindGroup(m_store.merchantid, b.locationid, b.src, b.srcid);
    } catch (const std::exception&) {
        read = false;
    }
    if (!guard) co_return;
    if (!read) {
        idle();
        say(QStringLiteral("shopstk_unbind_scan_failed"), MessageType::error);
        co_return;
    }
    QList<ShopStockBindItem> rest;
    for (const ShopStockBindItem& it : set)
        if (it.stockid != pool->stockid) rest << it;
    // Equal sizes mean this pool was not in the set. From three items, two should remain; three
    // remaining means the binding has already gone, so the page reloads instead of writing.
    if (rest.size() == set.size()) {
        idle();
        say(QStringLiteral("shopstk_unbind_changed"), MessageType::warn);
        // A clean page takes the server's copy as it is; one with unsaved edits merges it.
        co_await load(m_state.get().dirty);
        co_return;
    }
    // Taking out the last item empties the set, which needs the product right even where canUnbind
    // said yes through a right at the location.
    if (rest.isEmpty() && !m_store.my.can(QStringLiteral("product"))) {
        idle();
        say(QStringLiteral("shopstk_unbind_need_product"), MessageType::warn);
        co_return;
    }
    // The product id goes along only for src 1; any other source sends "0".
    const QString productid = b.src == 1 ? b.productid : QStringLiteral("0");
    const Result r = co_await m_deps.bind(m_store.merchantid, b.locationid, b.src, b.srcid, rest, productid);
    if (!guard) co_return;
    idle();
    if (r.key() == QLatin1String("shop.conflict")) {
        say(QStringLiteral("shopstk_adjust_conflict"), MessageType::warn);
        co_await load(m_state.get().dirty);
    } else if (r.key() == QLatin1String("shop.bad_stock")) {
        if (m_deps.toast)
            m_deps.toast(r.message().isEmpty() ? zk::tr(QStringLiteral("shopstk_err_field")) : r.message(), MessageType::warn);
    } else if (r.key() == QLatin1String("shop.stock_in_use")) {
        sayInUse(r);
    } else if (r.isSuccess()) {
        // Noted apart from dirty, because the binding is already written whatever becomes of the
        // pool's edits.
        m_state.update([](ShopStockEditState& s) { s.changed = true; });
        say(QStringLiteral("shopstk_unbound"), MessageType::success);
        co_await load(m_state.get().dirty);
    }
}

QCoro::Task<> ShopStockEditController::adjust() {
    const auto pool = m_state.get().pool;
    if (!pool || m_state.get().busy || !m_deps.adjust) co_return;
    QPointer guard = this;
    const std::optional<bool> result = co_await m_deps.adjust(m_store, *pool);
    // Tests whether there is an answer, not what it is. Only a dismissed sheet ends here; false, a
    // conflict, still goes on to the reload because the server's copy has moved.
    if (!guard || !result) co_return;
    m_state.update([](ShopStockEditState& s) { s.changed = true; });
    co_await load(m_state.get().dirty);
}

QCoro::Task<> ShopStockEditController::bind() {
    const auto pool = m_state.get().pool;
    if (!pool || m_state.get().busy || !m_deps.bindSheet) co_return;
    QPointer guard = this;
    const bool bound = co_await m_deps.bindSheet(m_store, *pool, locName(pool->locationid));
    // Here false means nothing was written, so no reload follows.
    if (!guard || !bound) co_return;
    m_state.update([](ShopStockEditState& s) { s.changed = true; });
    co_await load(m_state.get().dirty);
}

// The log gets the pool as it stands on screen, unsaved edits included.
void ShopStockEditController::logNow() {
    const auto pool = m_state.get().pool;
    if (pool && m_deps.openLog) launch(m_deps.openLog(m_store, *pool));
}

void ShopStockEditController::slotsNow(std::optional<QDate> date) {
    const auto pool = m_state.get().pool;
    // The right to write is worked out now and handed over as a value, so a later change of
    // location here does not reach the opened page.
    if (pool && m_deps.openSlots) launch(m_deps.openSlots(m_store, *pool, canWrite(), date));
}

}  // namespace zk
