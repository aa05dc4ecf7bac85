/*
 * Keeps the signed-in author's article list in step with one resident cache entry. Data reaches
 * the page through show(), which copies a snapshot into m_snap and derives the observable fields
 * from it; edits made here go through mutate(), which writes the snapshot back to the cache as
 * well. Refreshes and further pages run as coroutines that compare m_gen after waiting, so an
 * answer overtaken by a newer refresh is dropped. Entries held back as pending join the list when
 * it is at the top or the page is entered.
 */
#include "features/content/news/news_mine_controller.h"

#include "core/translator.h"
#include "repositories/content/news/news_repository.h"

#include <QPointer>

namespace zk {

NewsMineController::NewsMineController(NewsMineDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    loading().set(true);
}

// onClose() clears m_unlisten after calling it, so the listener is removed here only if the page
// was never closed.
NewsMineController::~NewsMineController() {
    if (m_unlisten) m_unlisten();
}

void NewsMineController::onInit() {
    BaseController::onInit();
    updateTitle(zk::tr(QStringLiteral("news_mine")));
    // The cache holds the callback independently of this object, so it goes through a QPointer
    // rather than a bare this.
    QPointer<NewsMineController> self = this;
    m_unlisten = m_deps.cache->listen([self](const ResidentChange& c) {
        if (self) self->onCache(c);
    });
    enter();
}

void NewsMineController::retranslate() {
    updateTitle(zk::tr(QStringLiteral("news_mine")));
}

void NewsMineController::onClose() {
    // What was paged in beyond the cached part goes with the page.
    if (m_snap) m_snap->dropOverflow();
    m_deps.cache->update<NewsMineSnap>(NewsResident::mineZone(), NewsMineSnap::kKey, [](const NewsMineSnap& s) {
        NewsMineSnap copy = s;
        copy.dropOverflow();
        return copy;
    });
    if (m_unlisten) {
        m_unlisten();
        m_unlisten = nullptr;
    }
    BaseController::onClose();
}

// Three cases: no cached value loads from scratch; a fresh value is just shown; a value that is
// not fresh is shown first and then refreshed. That refresh merges into the cached list unless the
// hit is stale, in which case the list is replaced.
void NewsMineController::enter() {
    const ResidentHit<NewsMineSnap> hit =
        m_deps.cache->read<NewsMineSnap>(NewsResident::mineZone(), NewsMineSnap::kKey);
    if (!hit.value) {
        launch(refresh(false));
        return;
    }
    NewsMineSnap snap = *hit.value;
    if (snap.list.hasPending()) {
        snap.applyPending();
        m_deps.cache->update<NewsMineSnap>(NewsResident::mineZone(), NewsMineSnap::kKey,
                                           [&snap](const NewsMineSnap&) { return snap; });
    }
    show(snap);
    if (!hit.fresh) launch(refresh(!hit.stale));
}

void NewsMineController::load() {
    launch(refresh(false));
}

// Each call takes a new m_gen, which cancels the effect of any refresh or next page still waiting.
// The loading state is raised only when there is nothing to show, so a background refresh leaves
// the visible list alone.
QCoro::Task<> NewsMineController::refresh(bool merge) {
    QPointer<NewsMineController> self = this;
    const int gen = ++m_gen;
    // A more() overtaken by this refresh returns before clearing its own flag, so it is cleared
    // here; otherwise loadMore() would stay blocked.
    m_loadingMore.set(false);
    loading().set(m_items.get().isEmpty());
    touch();
    ResidentCache::Merge<NewsMineSnap> merger;
    if (merge) merger = &NewsMineSnap::merge;
    ResidentCache* cache = m_deps.cache;
    const std::optional<NewsMineSnap> snap = co_await cache->fetch<NewsMineSnap>(
        NewsResident::mineZone(), NewsMineSnap::kKey, NewsResident::mineLoader(m_deps.repository), merger);
    if (!self || isClosed() || gen != m_gen) co_return;
    loading().set(false);
    touch();
    if (!snap) co_return;  // the page keeps what it shows; pull to refresh asks again
    show(*snap);
    // Within 1 of the top nothing the user is reading can jump, so held-back items are applied at
    // once; further down they wait for onScroll().
    if (m_offset <= 1) applyPending();
}

void NewsMineController::show(const NewsMineSnap& snap) {
    m_snap = snap;
    m_items.set(snap.all());
    m_stats.set(snap.stats);
    loading().set(false);
    m_noMore.set(!snap.canMore());
    touch();
}

// Does nothing until a snapshot has been shown. The changed snapshot is copied first, so the cache
// write and show() both work from the same value even if a cache notification replaces m_snap in
// between.
void NewsMineController::mutate(const std::function<void(NewsMineSnap&)>& change) {
    if (!m_snap) return;
    change(*m_snap);
    const NewsMineSnap now = *m_snap;
    m_deps.cache->update<NewsMineSnap>(NewsResident::mineZone(), NewsMineSnap::kKey,
                                       [&now](const NewsMineSnap&) { return now; });
    show(now);
}

void NewsMineController::applyPending() {
    if (!m_snap || !m_snap->list.hasPending()) return;
    mutate([](NewsMineSnap& s) { s.applyPending(); });
}

void NewsMineController::onScroll(double offset) {
    m_offset = offset;
    if (offset <= 1) applyPending();
}

void NewsMineController::setFilter(int value) {
    m_filter.set(value);
    touch();
}

// Filter 0 returns the whole list; filter 3 keeps just the items whose card.state is 3. Paging and
// m_noMore follow the unfiltered list.
QList<NewsMineItem> NewsMineController::visible() const {
    if (m_filter.get() == 0) return m_items.get();
    QList<NewsMineItem> out;
    for (const NewsMineItem& i : m_items.get()) {
        if (i.card.state == m_filter.get()) out << i;
    }
    return out;
}

void NewsMineController::onCache(const ResidentChange& change) {
    if (isClosed() || !change.touches(NewsResident::mineZone(), NewsMineSnap::kKey)) return;
    if (change.kind == ResidentChangeKind::updated) {
        if (std::optional<NewsMineSnap> snap =
                m_deps.cache->peek<NewsMineSnap>(NewsResident::mineZone(), NewsMineSnap::kKey))
            show(*snap);
    } else if (change.kind == ResidentChangeKind::invalidated) {
        launch(refresh(false));
    }
}

void NewsMineController::loadMore() {
    if (!m_snap || m_noMore.get() || m_loadingMore.get() || m_items.get().isEmpty() || !m_snap->canMore()) return;
    launch(more());
}

QCoro::Task<> NewsMineController::more() {
    QPointer<NewsMineController> self = this;
    // The generation is read, not raised: paging does not cancel a refresh, but a refresh started
    // meanwhile makes this page obsolete.
    const int gen = m_gen;
    m_loadingMore.set(true);
    touch();
    const QList<NewsMineItem>& all = m_items.get();
    const qint64 before = all.isEmpty() || !all.last().createtime ? 0 : all.last().createtime->toMSecsSinceEpoch();
    const Result r = co_await m_deps.repository->mine(before);
    if (!self || isClosed() || gen != m_gen) co_return;
    m_loadingMore.set(false);
    touch();
    // A failed answer leaves the list and m_noMore untouched, so the next loadMore() can ask
    // again.
    if (!r.isSuccess() || !r.value() || !r.value()->is_object()) co_return;
    const QList<NewsMineItem> page = NewsMineSnap::parseItems(*r.value());
    // A page shorter than kPageSize is passed on as the last one; show() then recomputes m_noMore
    // from the snapshot.
    mutate([&page](NewsMineSnap& s) { s.append(page, page.size() < NewsMineSnap::kPageSize); });
}

}  // namespace zk
