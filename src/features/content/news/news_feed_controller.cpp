/*
 * Drives the tabs and cards with the resident cache as the source of the lists: a refresh or a
 * further page goes into the cache, and the Rx fields the page watches are set from there. open()
 * leads through init() to revalidate(), which decides from the cache hit whether to load, replace
 * or merge. Network work runs in detached coroutines that note m_gen before they wait and drop
 * their answer when it has moved, so a late reply for a tab left behind does not replace the
 * cards. onCacheChange() brings in writes made elsewhere, such as a like or an invalidation.
 */
#include "features/content/news/news_feed_controller.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "repositories/content/news/news_repository.h"
#include "services/content/news/news_resident.h"
#include "services/content/news/news_service.h"
#include "widgets/dict_service.h"

#include <algorithm>

namespace zk {

namespace news_feed_controller_detail {

// The feed's saved view in the "news_feed" zone.
struct FeedView {
    // Tab keys rather than indexes, since applySorts() rebuilds the tabs and an index can come to
    // mean another sort.
    QString top, current;
    double offset = 0;
};

// The empty cursor asks for the start of the list. A refused call and a body that is not an object
// both give none, which runRefresh() treats as a failed load; an object without "items" still goes
// through parseItems.
QCoro::Task<std::optional<NewsFeedPage>> firstPage(NewsRepository* repository, FeedTab tab) {
    const Result r = co_await repository->feed(tab.sortid, tab.tab, QString());
    if (!r.isSuccess() || !r.value() || !r.value()->is_object()) co_return std::nullopt;
    const Json& v = *r.value();
    co_return NewsFeedPage::first(NewsListSnap<NewsCard>::parseItems(v.value("items", Json()), &NewsCard::fromMap),
                                  news_read::text(v, "next"));
}

}  // namespace news_feed_controller_detail

// The two fixed tabs stand before any dictionary has arrived, so top() and currentTab() have a
// real tab to name from the start.
NewsFeedController::NewsFeedController(NewsFeedDeps deps, QObject* parent) : QObject(parent), m_deps(std::move(deps)) {
    m_tabs = {wholeFeed(), followingTab()};
    publishTabs();
}

NewsFeedController::~NewsFeedController() {
    m_closed = true;
    // The cache may go first when the registry empties.
    if (m_listened && m_unlisten) m_unlisten();
}

NewsConfig NewsFeedController::config() const {
    return m_deps.service ? m_deps.service->config().get() : NewsConfig{};
}

bool NewsFeedController::isRead(const QString& newsid) const {
    return m_deps.service && m_deps.service->isRead(newsid);
}

const Rx<int>* NewsFeedController::readRev() const {
    return m_deps.service ? &m_deps.service->readRev() : nullptr;
}

void NewsFeedController::loadThumb(const QString& url, bool persist, QObject* context,
                                   std::function<void(std::optional<QByteArray>)> done) {
    if (!m_deps.thumbs || !done) return;
    // The lambda takes what it needs as parameters, not captures: parameters live in the coroutine
    // frame, while the closure is gone once this statement ends. The loader is a copy too, so the
    // load does not need the controller; only context decides whether done runs.
    runDetached(
        [](std::function<QCoro::Task<std::optional<QByteArray>>(QString, bool)> load, QString url, bool persist,
           QPointer<QObject> context, std::function<void(std::optional<QByteArray>)> done) -> QCoro::Task<> {
            std::optional<QByteArray> bytes = co_await load(std::move(url), persist);
            if (context) done(std::move(bytes));
        }(m_deps.thumbs, url, persist, QPointer<QObject>(context), std::move(done)),
        QStringLiteral("news card picture"));
}

void NewsFeedController::openNews(const QString& newsid) {
    if (m_deps.service) m_deps.service->markRead(newsid);
    if (m_deps.openArticle) m_deps.openArticle(newsid);
}

FeedTab NewsFeedController::wholeFeed() {
    return {QString(), QString(), QStringLiteral("news"), true};
}

FeedTab NewsFeedController::followingTab() {
    return {QStringLiteral("following"), QString(), QStringLiteral("news_tab_following"), true};
}

// The index is clamped because the tabs can shrink under it: index 5 with two tabs left gives the
// tab at 1.
FeedTab NewsFeedController::top() const {
    if (m_tabs.isEmpty()) return wholeFeed();
    return m_tabs[std::clamp<int>(m_topIndex.get(), 0, int(m_tabs.size()) - 1)];
}

// None for a fixed tab, for a sort the dictionary does not know and for a sort without children.
// Entry 0 stands for the whole sort and carries the parent's own code, so a sort with two children
// gives three entries and sub-index 1 is the first child.
std::optional<QList<FeedTab>> NewsFeedController::subTabs() const {
    const FeedTab t = top();
    if (t.sortid.isEmpty() || !m_newsSort) return std::nullopt;
    const QList<DictItem> path = m_newsSort->path(t.sortid);
    if (path.isEmpty() || path.last().isLeaf()) return std::nullopt;
    QList<FeedTab> out{{QStringLiteral("hot"), t.sortid, QStringLiteral("dict_all"), true}};
    for (const DictItem& child : path.last().children)
        out << FeedTab{QStringLiteral("hot"), child.id, child.name, false};
    return out;
}

// The tab whose list is fetched, and whose key names its cache entry. It differs from top() even
// on the whole feed: top() has the key ":", this one "hot:", because every tab but the followed
// authors is asked for as "hot". Compare and store the two keys separately.
FeedTab NewsFeedController::currentTab() const {
    FeedTab t = top();
    if (t.tab == QLatin1String("following")) return t;
    if (const std::optional<QList<FeedTab>> subs = subTabs()) {
        t = (*subs)[std::clamp<int>(m_subIndex.get(), 0, int(subs->size()) - 1)];
    }
    t.tab = QStringLiteral("hot");
    return t;
}

// Sets each Rx only when its value differs, so a rebuild with the same tabs does not set them
// again. Sub-labels are translated here, while the top tabs pass trLabel on.
void NewsFeedController::publishTabs() {
    QList<NewsFeedTab> tops;
    for (const FeedTab& t : std::as_const(m_tabs)) tops << NewsFeedTab{t.label, t.trLabel};
    if (tops != m_tops.get()) m_tops.set(tops);
    QStringList labels;
    if (const std::optional<QList<FeedTab>> subs = subTabs()) {
        for (const FeedTab& t : *subs) labels << (t.trLabel ? zk::tr(t.label) : t.label);
    }
    if (labels != m_subLabels.get()) m_subLabels.set(labels);
}

void NewsFeedController::open() {
    if (!m_started) {
        m_started = true;
        init();
        return;
    }
    revalidate();
}

// The order matters: the sorts must be in m_tabs before restoreView() looks for the saved key, and
// the cached page is shown before the service is awaited, so the list need not wait for its
// settings.
void NewsFeedController::init() {
    DictService* dicts = m_deps.dicts;
    if (dicts) applySorts(dicts->tree(kSortDict));
    restoreView();
    if (dicts) {
        dicts->revision().changes(this, [this, dicts](quint64) { applySorts(dicts->tree(kSortDict)); });
    }
    if (m_deps.cache) {
        QPointer<NewsFeedController> self = this;
        m_listened = m_deps.cache;
        m_unlisten = m_deps.cache->listen([self](const ResidentChange& change) {
            if (self) self->onCacheChange(change);
        });
    }
    if (dicts) startDictLoad(kSortDict);
    if (const std::optional<NewsFeedPage> page = cached()) {
        show(*page);
        // Without a restored offset the list starts at 0, which counts as the top, so cards held
        // back earlier join it now.
        if (page->hasPending() && atTop()) applyPending(false);
    }
    QPointer<NewsFeedController> self = this;
    NewsService* service = m_deps.service;
    runDetached(
        [](QPointer<NewsFeedController> self, QPointer<NewsService> service) -> QCoro::Task<> {
            if (service) co_await service->ensure();
            // The controller may be gone after the wait, so self is tested before its members are
            // touched.
            if (self && !self->m_closed) self->revalidate();
        }(self, QPointer<NewsService>(service)),
        QStringLiteral("news feed start"));
}

// Rebuilds the tabs from a new dictionary and keeps the selection by key. If the sort chosen at
// index 3 now sits at 4, the index follows it and nothing is loaded; if it has gone, the view
// falls back to the whole feed.
void NewsFeedController::applySorts(std::shared_ptr<const DictTree> tree) {
    if (!tree) return;
    // Both keys are read before m_newsSort is replaced, since currentTab() finds its sub-tab
    // through that tree.
    const QString topKey = top().key();
    const QString currentKey = currentTab().key();
    m_newsSort = std::move(tree);
    m_tabs = {wholeFeed(), followingTab()};
    for (const DictItem& item : m_newsSort->items) m_tabs << FeedTab{QStringLiteral("hot"), item.id, item.name, false};
    int found = -1;
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs[i].key() == topKey) found = i;
    }
    if (found < 0) {
        m_topIndex.set(0);
        m_subIndex.set(0);
        publishTabs();
        switchTo();
        return;
    }
    m_topIndex.set(found);
    int sub = 0;
    if (const std::optional<QList<FeedTab>> subs = subTabs()) {
        for (int i = 0; i < subs->size(); ++i) {
            FeedTab t = (*subs)[i];
            t.tab = QStringLiteral("hot");
            if (t.key() == currentKey) sub = i;
        }
    }
    m_subIndex.set(sub);
    publishTabs();
    // A sub-sort that has gone leaves sub at 0, the whole sort. The list in view is then another
    // one and has to be switched to.
    if (currentTab().key() != currentKey) switchTo();
}

// Puts back the saved tab, if it still exists, and its scroll position. A top key no longer among
// the tabs leaves the selection as it was.
void NewsFeedController::restoreView() {
    using news_feed_controller_detail::FeedView;
    if (!m_deps.cache) return;
    const std::optional<FeedView> view = m_deps.cache->peek<FeedView>(NewsFeedCache::zone(), NewsFeedCache::kViewKey);
    if (!view) return;
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs[i].key() != view->top) continue;
        m_topIndex.set(i);
        m_subIndex.set(0);
        if (const std::optional<QList<FeedTab>> subs = subTabs()) {
            for (int j = 0; j < subs->size(); ++j) {
                FeedTab t = (*subs)[j];
                t.tab = QStringLiteral("hot");
                if (t.key() == view->current) m_subIndex.set(j);
            }
        }
        break;
    }
    publishTabs();
    // The offset belongs to one list: it is taken only when the same tab is in view again and its
    // page is not stale, because a stale page is about to be replaced.
    if (currentTab().key() != view->current) return;
    const ResidentHit<NewsFeedPage> hit = m_deps.cache->read<NewsFeedPage>(NewsFeedCache::zone(), view->current);
    if (hit.value && !hit.stale) {
        m_offset = view->offset;
        m_restoreOffset = view->offset;
    }
}

void NewsFeedController::leave() {
    using news_feed_controller_detail::FeedView;
    m_flash.reset();
    m_freshCount.set(0);
    // Without a cached page there is no list the offset could refer to, so an earlier saved view
    // stays.
    if (m_deps.cache && cached()) {
        m_deps.cache->put(NewsFeedCache::zone(), NewsFeedCache::kViewKey,
                          FeedView{top().key(), currentTab().key(), m_offset});
        m_restoreOffset = m_offset;
    }
}

std::optional<NewsFeedPage> NewsFeedController::cached() const {
    if (!m_deps.cache) return std::nullopt;
    return m_deps.cache->peek<NewsFeedPage>(NewsFeedCache::zone(), currentTab().key());
}

void NewsFeedController::selectTop(int index) {
    if (index < 0 || index >= m_tabs.size()) return;
    // Choosing the tab already in view is a request to refresh it; another tab starts at its first
    // sub-tab.
    if (index == m_topIndex.get()) {
        refreshCurrent();
        return;
    }
    m_topIndex.set(index);
    m_subIndex.set(0);
    publishTabs();
    switchTo();
}

void NewsFeedController::selectSub(int index) {
    const std::optional<QList<FeedTab>> subs = subTabs();
    if (!subs || index < 0 || index >= subs->size()) return;
    if (index == m_subIndex.get()) {
        refreshCurrent();
        return;
    }
    m_subIndex.set(index);
    switchTo();
}

void NewsFeedController::switchTo() {
    if (const std::optional<NewsFeedPage> page = cached()) {
        // Raising the generation makes a running refresh of the old tab drop its answer. That
        // refresh then returns before it clears m_loading, so the flag is cleared here.
        ++m_gen;
        m_loading.set(false);
        m_loadingMore.set(false);
        show(*page);
    } else {
        m_pendingCount.set(0);
        m_hasPending = false;
    }
    revalidate();
}

// Three cases: no page loads one without announcing new cards; a stale page is replaced and the
// list sent to its top; a page that is neither fresh nor stale is merged, which keeps the reader's
// place. A fresh page costs no request.
void NewsFeedController::revalidate() {
    if (!m_deps.cache) return;
    const ResidentHit<NewsFeedPage> hit = m_deps.cache->read<NewsFeedPage>(NewsFeedCache::zone(), currentTab().key());
    if (!hit.value)
        refreshCurrent(false, false);
    else if (!hit.fresh) {
        if (hit.stale)
            refreshCurrent(false, true, true);
        else
            refreshCurrent(true);
    }
}

// Captures the repository and a copy of the tab, not the controller, so the cache can run the
// loader after the view has moved on.
ResidentCache::Loader<NewsFeedPage> NewsFeedController::firstPageLoader(const FeedTab& tab) const {
    NewsRepository* repository = m_deps.repository;
    return [repository, tab] { return news_feed_controller_detail::firstPage(repository, tab); };
}

void NewsFeedController::refreshCurrent(bool merge, bool showFresh, bool toTop) {
    runDetached(runRefresh(merge, showFresh, toTop), QStringLiteral("news feed refresh"));
}

QCoro::Task<> NewsFeedController::runRefresh(bool merge, bool showFresh, bool toTop) {
    if (!m_deps.cache || !m_deps.repository) co_return;
    // Each run takes a new number, so of several overlapping refreshes only the last one started
    // goes on to change the view after its wait.
    const quint64 gen = ++m_gen;
    const FeedTab tab = currentTab();
    QSet<QString> known;
    const std::optional<NewsFeedPage> before = cached();
    // The ids from before the fetch are kept because the cache entry may be replaced during it;
    // they are what the new cards are counted against below.
    if (before) {
        for (const NewsCard& c : before->items) known.insert(c.newsid);
    }
    const bool hadCards = before && !before->items.isEmpty();
    if (!hadCards) m_loading.set(true);
    m_failed.set(false);
    QPointer<NewsFeedController> self = this;
    ResidentCache::Merge<NewsFeedPage> mergeFn;
    if (merge) mergeFn = &NewsFeedPage::mergeFresh;
    const std::optional<NewsFeedPage> page =
        co_await m_deps.cache->fetch<NewsFeedPage>(NewsFeedCache::zone(), tab.key(), firstPageLoader(tab), mergeFn);
    // self comes first, as the other two tests read members of the object it guards.
    if (!self || m_closed || gen != m_gen) co_return;
    m_loading.set(false);
    if (!page) {
        // A failure shows only when there was nothing to read; otherwise the old cards stay
        // without an error.
        if (!hadCards) m_failed.set(true);
        co_return;
    }
    show(*page);
    if (toTop && !merge) m_toTopTick.set(m_toTopTick.get() + 1);
    // applyPending() shows the joined list and flashes its own count, so the count below is
    // skipped.
    if (page->hasPending() && atTop()) {
        applyPending(false);
        co_return;
    }
    m_topUps = 0;
    topUp(*page);
    // With a and b known and c, a, b returned, the count is 1. A first load knows no ids and
    // flashes nothing, rather than calling the whole page new.
    if (showFresh && !known.isEmpty()) {
        int fresh = 0;
        for (const NewsCard& c : page->items) {
            if (!known.contains(c.newsid)) ++fresh;
        }
        if (fresh > 0) flashFresh(fresh);
    }
}

// Fetches on while the list is shorter than a page: 12 cards with a cursor lead to another
// request, and runLoadMore() comes back here with the longer list. The counter, reset by a
// refresh, stops this after five requests when the server keeps sending short pages.
void NewsFeedController::topUp(const NewsFeedPage& page) {
    if (page.next.isEmpty() || page.items.size() >= kPageSize || m_topUps >= kMaxTopUps) return;
    ++m_topUps;
    loadMore();
}

void NewsFeedController::loadMore() {
    const std::optional<NewsFeedPage> page = cached();
    if (!page || page->next.isEmpty() || page->items.size() >= kMaxCards) return;
    if (m_loadingMore.get() || m_loading.get()) return;
    runDetached(runLoadMore(), QStringLiteral("news feed page"));
}

// Reads m_gen without raising it: a refresh overrides a further page, but a further page does not
// cancel a refresh.
QCoro::Task<> NewsFeedController::runLoadMore() {
    const std::optional<NewsFeedPage> page = cached();
    if (!page) co_return;
    const quint64 gen = m_gen;
    const FeedTab tab = currentTab();
    const QString cursor = page->next;
    m_loadingMore.set(true);
    QPointer<NewsFeedController> self = this;
    const Result r = co_await m_deps.repository->feed(tab.sortid, tab.tab, cursor);
    if (!self) co_return;
    // Cleared before the generation test, so that a dropped answer does not leave the flag set and
    // block later pages.
    m_loadingMore.set(false);
    if (gen != m_gen || m_closed || !r.isSuccess() || !r.value() || !r.value()->is_object()) co_return;
    const Json& v = *r.value();
    const QString next = news_read::text(v, "next");
    const QList<NewsCard> cards = NewsListSnap<NewsCard>::parseItems(v.value("items", Json()), &NewsCard::fromMap);
    const bool existed =
        m_deps.cache->update<NewsFeedPage>(NewsFeedCache::zone(), tab.key(), [&](const NewsFeedPage& p) {
            if (p.next != cursor) return p;  // a refresh replaced the page meanwhile
            NewsFeedPage copy = p;
            copy.appendPage(cursor, cards, next);
            return copy;
        });
    // The entry can vanish during the request; the cards then have no list to join.
    if (!existed) co_return;
    if (const std::optional<NewsFeedPage> now = cached()) {
        show(*now);
        topUp(*now);
    }
}

// Nothing is awaited between reading the page and writing it back, so the update can store the
// list computed here and ignore its argument. The pending count comes from the page as it was
// before.
void NewsFeedController::applyPending(bool scrollTop) {
    const std::optional<NewsFeedPage> page = cached();
    if (!page || !page->hasPending()) return;
    const NewsFeedPage applied = page->withPendingApplied();
    const int added = int(page->pending.size());
    m_deps.cache->update<NewsFeedPage>(NewsFeedCache::zone(), currentTab().key(),
                                       [&applied](const NewsFeedPage&) { return applied; });
    show(applied);
    if (scrollTop) m_toTopTick.set(m_toTopTick.get() + 1);
    if (added > 0) flashFresh(added);
}

// Remembers listId, by which onCacheChange() tells an edit of the list on screen from a new list.
void NewsFeedController::show(const NewsFeedPage& page) {
    m_shown = page.listId;
    syncPending(page);
    if (page.items != m_items.get()) m_items.set(page.items);
    m_noMore.set(page.next.isEmpty());
    m_failed.set(false);
}

void NewsFeedController::syncPending(const NewsFeedPage& page) {
    m_pendingCount.set(int(page.pending.size()));
    m_hasPending = page.hasPending();
}

void NewsFeedController::flashFresh(int n) {
    m_freshCount.set(n);
    // Drops the earlier timer first. With 3 new cards at 0 ms and 2 more at 1500 ms, the old timer
    // would otherwise hide the second count at 2000 ms instead of 3500 ms.
    m_flash.reset();
    QPointer<NewsFeedController> self = this;
    m_flash = m_deps.timers(kFlashMs, [self] {
        if (self) self->m_freshCount.set(0);
    });
}

void NewsFeedController::noteOffset(double offset) {
    // An overscroll such as -12 counts as 0, which atTop() accepts, so pulling past the top also
    // lets pending cards in.
    m_offset = std::max(0.0, offset);
    if (atTop() && m_hasPending) applyPending(false);
}

void NewsFeedController::onCacheChange(const ResidentChange& change) {
    if (m_closed) return;
    const FeedTab tab = currentTab();
    switch (change.kind) {
        case ResidentChangeKind::updated:
        case ResidentChangeKind::refreshed: {
            if (!change.touches(NewsFeedCache::zone(), tab.key())) return;
            const std::optional<NewsFeedPage> page = cached();
            if (!page) return;
            if (m_shown && m_shown == page->listId) {
                syncPending(*page);
                // In-place changes (a like, a removed card) show too.
                if (page->items != m_items.get()) m_items.set(page->items);
            } else {
                show(*page);
            }
            return;
        }
        // Only the tab in view reloads at once; another tab is checked by revalidate() when it is
        // chosen.
        case ResidentChangeKind::invalidated:
            if (change.touches(NewsFeedCache::zone(), tab.key())) refreshCurrent(false, true, true);
            return;
        case ResidentChangeKind::removed:
            return;
        case ResidentChangeKind::cleared:
            // Answers asked for before the clearing must not fill the emptied list, hence the new
            // generation. The reload needs a signed-in account and starts as a first load, without
            // a flash.
            ++m_gen;
            m_loading.set(false);
            m_shown.reset();
            m_pendingCount.set(0);
            m_hasPending = false;
            m_items.set({});
            m_noMore.set(false);
            if (m_deps.signedIn && m_deps.signedIn()) refreshCurrent(false, false);
            return;
    }
}

}  // namespace zk
