/*
 * Drives the favourites page from one reactive state with two sources: server pages for a
 * signed-in buyer's products and stores, and device storage for a guest's favourites and for the
 * trail. open() fixes the sign-in state, reads the device and starts the first load; later intents
 * pick the server or the device path from that state. Server loads run as coroutines that check
 * that the controller still exists and that their ticket is current before they write. Server
 * removals change the state and then the cached first page, while device removals write storage
 * and read it back.
 */
#include "features/shop/fav/shop_fav_controller.h"

#include "core/cache/resident_cache.h"
#include "core/clock.h"
#include "core/keep_captures.h"
#include "core/translator.h"
#include "models/shop/common/shop_query.h"
#include "services/shop/kit/shop_guest_data.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>

#include <algorithm>

namespace zk {

namespace shop_fav_detail {

// Keeps the list order, which the equality check and pageIds() depend on.
QStringList idsOf(const QList<ShopFavEntry>& items) {
    QStringList out;
    for (const ShopFavEntry& e : items) out << e.id();
    return out;
}

QString guestId(const ShopGuestFavItem& f) { return shopFavIdOf(f.kind, f.merchantid, f.productid); }

// A trail item gets the id of a product favourite, so selection and deletion compare one form of
// id on all three tabs.
QString trailId(const ShopTrailItem& t) { return shopFavIdOf(ShopFavEntry::kProduct, t.merchantid, t.productid); }

}  // namespace shop_fav_detail

ShopFavTab shopFavTabOf(const QString& param) {
    if (param == QLatin1String("stores")) return ShopFavTab::stores;
    if (param == QLatin1String("trail")) return ShopFavTab::trail;
    return ShopFavTab::products;
}

// Compares calendar days, not elapsed hours: an entry seen at 23:50 reads "yesterday" at 00:10,
// twenty minutes later. Yesterday is tested before the year, so 31 December seen from 1 January is
// still "yesterday", while 30 December gets the label with the year. Month and day are passed
// without leading zeros.
QString shopFavDayLabel(qint64 atMs, qint64 nowMs) {
    const QDate day = QDateTime::fromMSecsSinceEpoch(atMs).date();
    const QDate today = QDateTime::fromMSecsSinceEpoch(nowMs).date();
    if (day == today) return zk::tr(QStringLiteral("shopfav_day_today"));
    if (day == today.addDays(-1)) return zk::tr(QStringLiteral("shopfav_day_yesterday"));
    const QMap<QString, QString> ymd{{QStringLiteral("y"), QString::number(day.year())},
                                     {QStringLiteral("m"), QString::number(day.month())},
                                     {QStringLiteral("d"), QString::number(day.day())}};
    return zk::tr(day.year() == today.year() ? QStringLiteral("shopfav_day_md") : QStringLiteral("shopfav_day_ymd"), ymd);
}

// Rows are compared by id and order alone; two tabs whose entries differ in other fields but share
// their ids count as equal.
bool ShopFavServerTab::operator==(const ShopFavServerTab& o) const {
    return shop_fav_detail::idsOf(items) == shop_fav_detail::idsOf(o.items) && next == o.next &&
           loading == o.loading && failed == o.failed && moreFailed == o.moreFailed && loaded == o.loaded;
}

// A field added to the state must be added here too, or two states that differ only in it will
// compare equal.
bool ShopFavState::operator==(const ShopFavState& o) const {
    return tab == o.tab && logged == o.logged && products == o.products && stores == o.stores &&
           guestProducts == o.guestProducts && guestStores == o.guestStores && trail == o.trail &&
           skipped == o.skipped && busy == o.busy;
}

const ResidentZone& ShopFavController::zone() { return ShopGuestData::kFavZone; }

ShopFavController::ShopFavController(ShopFavDeps deps, ShopFavTab tab, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    ShopFavState s;
    s.tab = tab;
    m_state.set(s);
}

ShopFavController::~ShopFavController() {
    // Replies still on their way belong to a closed page.
    m_productsGen.invalidate();
    m_storesGen.invalidate();
}

qint64 ShopFavController::nowMs() const { return (m_deps.clock ? *m_deps.clock : Clock::system()).nowMs(); }

// Later calls do nothing, so the tab and the sign-in state of the first call hold. The state is
// set first because readLocal() and enterTab() both branch on logged.
void ShopFavController::open(ShopFavTab tab) {
    if (m_opened) return;
    m_opened = true;
    m_state.update([&](ShopFavState& s) {
        s.tab = tab;
        s.logged = m_deps.loggedIn && m_deps.loggedIn();
    });
    if (m_state.get().logged) launch(takeMergeNote());
    readLocal();
    enterTab();
}

// The account is read before the wait, so the note taken afterwards belongs to the account that
// was signed in when the page opened. A guest or absent guest data ends it at once.
QCoro::Task<> ShopFavController::takeMergeNote() {
    QPointer<ShopFavController> self(this);
    ShopGuestData* data = m_deps.guestData;
    const QString sn = m_deps.accountSn ? m_deps.accountSn() : QString();
    if (!data || sn.isEmpty()) co_return;
    if (std::optional<QCoro::Task<ShopGuestMergeResult>> pending = data->pendingFor(sn)) {
        try {
            co_await std::move(*pending);
        } catch (...) {
            // a failed merge leaves its note as it is
        }
        // The controller may be destroyed while the merge runs, so nothing of it is touched before
        // this check.
        if (!self) co_return;
    }
    const std::optional<qint64> skipped = data->takeSkipped(sn);
    if (skipped) m_state.update([&](ShopFavState& s) { s.skipped = skipped; });
}

// Rebuilds the device rows from storage instead of editing them in place, so after a removal the
// state shows what storage holds. A signed-in buyer gets empty guest lists, but the trail is read
// for both.
void ShopFavController::readLocal() {
    m_state.update([&](ShopFavState& s) {
        s.guestProducts.clear();
        s.guestStores.clear();
        if (!s.logged && m_deps.guestFav) {
            const ShopGuestFav fav = m_deps.guestFav();
            s.guestProducts = fav.items(ShopGuestFavItem::kProduct);
            s.guestStores = fav.items(ShopGuestFavItem::kStore);
        }
        s.trail = m_deps.trail ? m_deps.trail().read() : QList<ShopTrailItem>();
    });
}

void ShopFavController::enterTab() {
    const ShopFavState& s = m_state.get();
    // A tab already loaded is not fetched again on return. One whose first load failed has loaded
    // still false, so coming back to it tries again.
    if (!s.logged || s.tab == ShopFavTab::trail || s.server(s.tab).loaded) return;
    launch(loadFirst(s.tab));
}

void ShopFavController::switchTab(int index) {
    // The batch removal works on the present tab and its selection, so the tab must not change
    // under it. The accepted indexes 0 to 2 are the values of ShopFavTab.
    if (m_state.get().busy || index < 0 || index > 2) return;
    // The selected ids belong to the tab being left.
    m_select.exit();
    m_state.update([&](ShopFavState& s) { s.tab = ShopFavTab(index); });
    enterTab();
}

void ShopFavController::retryFirst() {
    const ShopFavTab tab = m_state.get().tab;
    if (tab != ShopFavTab::trail && m_state.get().logged) launch(loadFirst(tab));
}

// Shows the cached first page at once, if there is one, then replaces it with the fetched page.
// The two server tabs have separate tickets, so loading one does not disturb the other.
QCoro::Task<> ShopFavController::loadFirst(ShopFavTab tab) {
    QPointer<ShopFavController> self(this);
    // A new ticket outdates each earlier load of this tab, next pages included, so a late reply
    // cannot be added to the fresh list.
    const quint64 ticket = generationOf(tab).next();
    const QString key = zoneKey(tab);
    std::optional<ShopFavPage> cached;
    if (m_deps.resident) cached = m_deps.resident->peek<ShopFavPage>(zone(), key);
    m_state.update([&](ShopFavState& s) {
        ShopFavServerTab& t = serverOf(s, tab);
        if (cached) {
            t.items = cached->items;
            t.next = cached->next;
            t.loaded = true;
        }
        t.loading = true;
        t.failed = false;
        t.moreFailed = false;
    });
    ShopFavApi* api = m_deps.api;
    const int kind = kindOf(tab);
    // The captures of a coroutine lambda live in the lambda object, not in the coroutine frame, so
    // they have to be kept alive across the wait. The loader takes only the api pointer and the
    // kind, not the controller.
    ResidentCache::Loader<ShopFavPage> loader = keepCaptures([api, kind]() -> QCoro::Task<std::optional<ShopFavPage>> {
        if (!api) co_return std::nullopt;
        auto list = api->list(kind);
        ShopFavPage page = co_await list;  // a failure, the shop switched off too, yields none
        co_return page;
    });
    std::optional<ShopFavPage> page;
    if (m_deps.resident) {
        auto fetch = m_deps.resident->fetch<ShopFavPage>(zone(), key, loader);
        page = co_await fetch;
    } else {
        try {
            auto load = loader();
            page = co_await load;
        } catch (...) {
        }
    }
    // The pointer is tested first, because generationOf() reads a member of the controller.
    if (!self || !generationOf(tab).isCurrent(ticket)) co_return;
    m_state.update([&](ShopFavState& s) {
        ShopFavServerTab& t = serverOf(s, tab);
        t.loading = false;
        if (!page) {
            t.failed = !t.loaded;  // a cached page already shown stays
            return;
        }
        // The whole list is replaced and next restarts from this page, so rows and cursor stay in
        // step.
        t.items = page->items;
        t.next = page->next;
        t.loaded = true;
    });
}

void ShopFavController::loadMore() {
    const ShopFavTab tab = m_state.get().tab;
    if (tab != ShopFavTab::trail && m_state.get().logged) launch(loadNext(tab));
}

void ShopFavController::retryMore() {
    const ShopFavTab tab = m_state.get().tab;
    if (tab == ShopFavTab::trail) return;
    // loadNext() refuses to run while moreFailed is set, so the flag has to go first.
    m_state.update([&](ShopFavState& s) { serverOf(s, tab).moreFailed = false; });
    loadMore();
}

QCoro::Task<> ShopFavController::loadNext(ShopFavTab tab) {
    QPointer<ShopFavController> self(this);
    const ShopFavServerTab& now = m_state.get().server(tab);
    // One load at a time for each tab. An empty next means the end of the list, and after a
    // failure nothing more is asked for until retryMore() clears the flag.
    if (now.loading || now.next.isEmpty() || now.moreFailed || !m_deps.api) co_return;
    // Takes the current ticket without drawing a new one, since a next page extends the present
    // list.
    const quint64 ticket = generationOf(tab).current();
    // Copied because now refers to the live state, which changes during the wait.
    const QString after = now.next;
    m_state.update([&](ShopFavState& s) { serverOf(s, tab).loading = true; });
    std::optional<ShopFavPage> page;
    try {
        auto list = m_deps.api->list(kindOf(tab), after);
        page = co_await list;
    } catch (...) {
    }
    // When a newer first load has taken over, loading is its flag to clear, so this reply leaves
    // without touching it.
    if (!self || !generationOf(tab).isCurrent(ticket)) co_return;
    m_state.update([&](ShopFavState& s) {
        ShopFavServerTab& t = serverOf(s, tab);
        t.loading = false;
        if (!page) {
            t.moreFailed = true;
            return;
        }
        // The list can shift on the server between two pages. With a and b shown and a page of b
        // and c, the result is a, b, c. Repeats inside the page itself are dropped as well.
        QStringList seen = shop_fav_detail::idsOf(t.items);
        for (const ShopFavEntry& e : page->items) {
            if (seen.contains(e.id())) continue;  // a repeat keeps the first
            seen << e.id();
            t.items << e;
        }
        t.next = page->next;
    });
}

// Takes removed rows out of the cached first page, so that the next loadFirst() does not show them
// again before its fetch ends. Does nothing when no page is cached.
void ShopFavController::dropCached(ShopFavTab tab, const QStringList& ids) {
    if (!m_deps.resident || ids.isEmpty()) return;
    std::optional<ShopFavPage> cached = m_deps.resident->peek<ShopFavPage>(zone(), zoneKey(tab));
    if (!cached) return;
    cached->items.erase(std::remove_if(cached->items.begin(), cached->items.end(),
                                       [&](const ShopFavEntry& e) { return ids.contains(e.id()); }),
                        cached->items.end());
    m_deps.resident->put(zone(), zoneKey(tab), *cached);
}

QStringList ShopFavController::pageIds() const {
    const ShopFavState& s = m_state.get();
    QStringList out;
    if (s.tab == ShopFavTab::trail) {
        for (const ShopTrailItem& t : s.trail) out << shop_fav_detail::trailId(t);
    } else if (s.logged) {
        out = shop_fav_detail::idsOf(s.server(s.tab).items);
    } else {
        for (const ShopGuestFavItem& f : s.tab == ShopFavTab::stores ? s.guestStores : s.guestProducts)
            out << shop_fav_detail::guestId(f);
    }
    return out;
}

bool ShopFavController::tabShowsEntries() const { return !pageIds().isEmpty(); }

void ShopFavController::removed() {
    if (m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("shopfav_removed")), MessageType::success);
}

void ShopFavController::deleteOne(const QString& id) {
    const ShopFavState& s = m_state.get();
    if (s.tab != ShopFavTab::trail && s.logged) {
        const QList<ShopFavEntry>& items = s.server(s.tab).items;
        const auto it = std::find_if(items.begin(), items.end(), [&](const ShopFavEntry& e) { return e.id() == id; });
        if (it == items.end()) return;
        const int at = int(it - items.begin());
        // Entry and index are copied before the update, which changes the list that the iterator
        // points into.
        const ShopFavEntry entry = *it;
        const ShopFavTab tab = s.tab;
        // The row goes at once; a failure puts it back.
        m_state.update([&](ShopFavState& st) { serverOf(st, tab).items.removeAt(at); });
        launch(removeServer(tab, entry, at));
        return;
    }
    removeLocal({id});
}

bool ShopFavController::removeLocal(const QStringList& ids) {
    const ShopFavState& s = m_state.get();
    bool any = false;
    if (s.tab == ShopFavTab::trail) {
        if (m_deps.trail) {
            ShopTrail trail = m_deps.trail();
            // Walks a copy of the trail, so the loop does not depend on the live state.
            for (const ShopTrailItem& t : QList<ShopTrailItem>(s.trail)) {
                if (!ids.contains(shop_fav_detail::trailId(t))) continue;
                trail.remove(t.merchantid, t.productid);
                any = true;
            }
        }
    } else {
        QList<ShopGuestFavItem> gone;
        for (const ShopGuestFavItem& f : s.tab == ShopFavTab::stores ? s.guestStores : s.guestProducts)
            if (ids.contains(shop_fav_detail::guestId(f))) gone << f;
        any = !gone.isEmpty();
        if (any && m_deps.guestFav) m_deps.guestFav().removeAll(gone);  // one write
    }
    // Runs even when no id matched, which brings a stale list back in line with storage.
    readLocal();
    if (any) removed();
    return any;
}

// Takes the entry by value, so it stays valid in the coroutine when the caller's list changes
// during the wait.
QCoro::Task<bool> ShopFavController::unsetOnServer(ShopFavEntry entry) {
    QPointer<ShopFavController> self(this);
    bool ok = false;
    try {
        auto set = m_deps.api->set(entry.kind, entry.merchantid, false, entry.productid);
        co_await set;
        ok = true;
    } catch (const std::exception&) {
    }
    if (!ok && self && !isClosed() && m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("failed")), MessageType::fail);
    co_return ok;
}

QCoro::Task<> ShopFavController::removeServer(ShopFavTab tab, ShopFavEntry entry, int at) {
    QPointer<ShopFavController> self(this);
    auto unsetting = unsetOnServer(entry);
    const bool ok = co_await unsetting;
    if (!self || isClosed()) co_return;
    if (ok) {
        dropCached(tab, {entry.id()});
        removed();
        co_return;
    }
    m_state.update([&](ShopFavState& s) {
        QList<ShopFavEntry>& items = serverOf(s, tab).items;
        // The list may have become shorter during the request. A row taken from index 4 goes back
        // at 3, the end, if only three rows are left.
        items.insert(std::min<qsizetype>(at, items.size()), entry);
    });
}

void ShopFavController::enterSelection() {
    if (!m_state.get().busy) m_select.enter();
}

void ShopFavController::selectAll() {
    // Covers the rows loaded so far; favourites on pages not yet fetched are not selected.
    if (!m_select.locked()) m_select.selectAll(pageIds());
}

void ShopFavController::leaveSelection() { m_select.exit(); }

void ShopFavController::deleteSelected() {
    const ShopFavState& s = m_state.get();
    const QStringList ids = m_select.ids();
    if (ids.isEmpty() || s.busy) return;
    if (s.tab != ShopFavTab::trail && s.logged) {
        launch(removeSelected());
        return;
    }
    m_select.exit();
    removeLocal(ids);
}

// Removes the selection one request at a time and stops at the first failure. With a, b and c
// selected and b failing, a is gone while b and c stay listed and selected for another try.
QCoro::Task<> ShopFavController::removeSelected() {
    QPointer<ShopFavController> self(this);
    const ShopFavTab tab = m_state.get().tab;
    const QStringList ids = m_select.ids();
    m_state.update([](ShopFavState& s) { s.busy = true; });
    m_select.setLocked(true);
    QStringList done;
    for (const QString& id : ids) {
        const QList<ShopFavEntry>& items = m_state.get().server(tab).items;
        const auto it = std::find_if(items.begin(), items.end(), [&](const ShopFavEntry& e) { return e.id() == id; });
        if (it == items.end()) {
            // A row no longer listed needs no request and counts as done, so it also leaves the
            // selection.
            done << id;
            continue;
        }
        auto unsetting = unsetOnServer(*it);
        const bool ok = co_await unsetting;
        if (!self || isClosed()) co_return;
        if (!ok) break;
        done << id;
        // Each row goes as soon as its own request succeeds, so the list is right even if a later
        // one fails.
        m_state.update([&](ShopFavState& s) {
            QList<ShopFavEntry>& list = serverOf(s, tab).items;
            list.erase(std::remove_if(list.begin(), list.end(), [&](const ShopFavEntry& e) { return e.id() == id; }),
                       list.end());
        });
    }
    dropCached(tab, done);
    m_select.setLocked(false);
    QStringList left;
    for (const QString& id : ids)
        if (!done.contains(id)) left << id;
    if (left.isEmpty()) m_select.exit();
    else m_select.keepOnly(left);
    m_state.update([](ShopFavState& s) { s.busy = false; });
    if (!done.isEmpty()) removed();
}

void ShopFavController::clearTrail() {
    // The controller is passed as a parameter because parameters are kept in the coroutine frame,
    // while captures would go with the temporary lambda. Without a confirmClear the trail is
    // cleared unasked.
    launch([](QPointer<ShopFavController> self) -> QCoro::Task<> {
        bool yes = true;
        if (self->m_deps.confirmClear) {
            auto ask = self->m_deps.confirmClear();
            yes = co_await ask;
        }
        if (!self || !yes || self->isClosed()) co_return;
        if (self->m_deps.trail) self->m_deps.trail().clear();
        self->m_select.exit();
        self->readLocal();
    }(this));
}

}  // namespace zk
