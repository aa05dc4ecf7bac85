/*
 * Runs the page of one news author: profile, follow state and a paged list of articles, kept in
 * step with a shared resident cache. Every new state passes through show(), which stores the
 * snapshot and copies it into the observable values; local changes go through mutate(), which also
 * writes them to the cache. Requests run as coroutines, and a generation counter discards list
 * answers that a newer refresh has overtaken.
 */
#include "features/content/news/news_author_controller.h"

#include "core/feature_gate/feature_gate.h"
#include "core/translator.h"
#include "features/content/news/news_open.h"
#include "repositories/content/news/news_repository.h"
#include "services/content/news/news_feed_cache.h"
#include "services/content/news/news_service.h"

#include <QPointer>

#include <algorithm>

namespace zk {

namespace news_author_controller_detail {

constexpr qint64 kTop = qint64(1) << 31;

// Does nothing if the state already matches, so applying a change twice counts once. The count
// stays within 0 and kTop: unfollowing at 0 followers leaves 0.
void adjust(NewsAuthorSnap& s, bool on) {
    if (s.following == on) return;
    s.following = on;
    s.followers = std::clamp<qint64>(s.followers + (on ? 1 : -1), 0, kTop);
}

}  // namespace news_author_controller_detail

NewsAuthorController::NewsAuthorController(NewsAuthorDeps deps, NewsAuthor author, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_author(std::move(author)) {
    loading().set(true);
}

// Covers a controller destroyed without onClose(); after onClose() the handle is null and nothing
// is released twice.
NewsAuthorController::~NewsAuthorController() {
    if (m_unlisten) m_unlisten();
}

// Official authors are all one and the same, whatever their sn. Two others match by sn, and an
// empty sn matches nothing, not even another empty one.
bool NewsAuthorController::same(const NewsAuthor& a, const NewsAuthor& b) {
    if (a.official || b.official) return a.official && b.official;
    return !a.sn.isEmpty() && a.sn == b.sn;
}

NewsAuthor NewsAuthorController::argAuthor(const std::any& arguments) {
    // The pointer form of any_cast yields null for a wrong or missing type instead of throwing,
    // which leads to the default author.
    if (const auto* a = std::any_cast<NewsAuthor>(&arguments)) return *a;
    return {};
}

NewsConfig NewsAuthorController::config() const {
    return m_deps.service ? m_deps.service->config().get() : NewsConfig{};
}

bool NewsAuthorController::isRead(const QString& newsid) const {
    return m_deps.service && m_deps.service->isRead(newsid);
}

const Rx<int>* NewsAuthorController::readRev() const {
    return m_deps.service ? &m_deps.service->readRev() : nullptr;
}

const Rx<NewsConfig>* NewsAuthorController::configRx() const {
    return m_deps.service ? &m_deps.service->config() : nullptr;
}

void NewsAuthorController::openArticle(const QString& newsid) const {
    openNews(m_deps.service, newsid);
}

QString NewsAuthorController::account() const {
    return m_deps.service ? m_deps.service->account() : QString();
}

void NewsAuthorController::onInit() {
    BaseController::onInit();
    updateTitle(zk::tr(QStringLiteral("news_author_title")));
    // Listening starts before enter(), so a cache change during the first load isn't missed. The
    // guarded pointer covers a call after this object is gone.
    if (m_deps.cache) {
        QPointer<NewsAuthorController> self = this;
        m_unlisten = m_deps.cache->listen([self](const ResidentChange& c) {
            if (self) self->onCache(c);
        });
    }
    enter();
}

void NewsAuthorController::retranslate() {
    updateTitle(zk::tr(QStringLiteral("news_author_title")));
}

void NewsAuthorController::onClose() {
    if (m_unlisten) {
        m_unlisten();
        m_unlisten = nullptr;
    }
    BaseController::onClose();
}

// Shows the cached page at once and decides how to reload: no entry means a plain load, a fresh
// entry none at all. An entry that is neither fresh nor stale is merged with the answer, while a
// stale one is replaced by it.
void NewsAuthorController::enter() {
    const ResidentHit<NewsAuthorSnap> hit = m_deps.cache->read<NewsAuthorSnap>(NewsResident::authorZone(), key());
    if (!hit.value) {
        launch(refresh(false));
        return;
    }
    NewsAuthorSnap snap = *hit.value;
    // Nothing has been displayed yet, so waiting items can go straight into the list; the cache
    // takes the same result.
    if (snap.list.hasPending()) {
        snap.list = snap.list.withPendingApplied(&NewsResident::cardId);
        m_deps.cache->update<NewsAuthorSnap>(NewsResident::authorZone(), key(),
                                             [&snap](const NewsAuthorSnap&) { return snap; });
    }
    show(snap);
    if (!hit.fresh) launch(refresh(!hit.stale));
}

void NewsAuthorController::load() {
    launch(refresh(false));
}

QCoro::Task<> NewsAuthorController::refresh(bool merge) {
    QPointer<NewsAuthorController> self = this;
    // Makes every refresh and page request still under way outdated: they compare their number
    // after waiting and give up.
    const int gen = ++m_gen;
    m_failed.set(false);
    m_moreFailed.set(false);
    // An overtaken more() returns before it resets this flag, so it has to be cleared here.
    m_loadingMore.set(false);
    loading().set(m_items.get().isEmpty());
    touch();
    ResidentCache::Merge<NewsAuthorSnap> merger;
    if (merge) merger = &NewsAuthorSnap::merge;
    ResidentCache* cache = m_deps.cache;
    const QString k = key();
    std::optional<NewsAuthorSnap> snap = co_await cache->fetch<NewsAuthorSnap>(
        NewsResident::authorZone(), k, NewsResident::authorLoader(m_deps.repository, m_author.get()), merger);
    // The guarded pointer must be tested first, since the other two checks read members.
    if (!self || isClosed() || gen != m_gen) co_return;
    loading().set(false);
    if (!snap) {
        // The error state is for an empty page only; with articles on display a failed refresh
        // leaves them there.
        m_failed.set(m_items.get().isEmpty());
        touch();
        co_return;
    }
    show(*snap);
    // Waiting items join the list only while it is at the top; further down they are held until
    // onScroll() reports an offset of 1 or less.
    if (m_offset <= 1) applyPending();
}

void NewsAuthorController::show(const NewsAuthorSnap& snap) {
    m_snap = snap;
    m_author.set(snap.author);
    m_missing.set(snap.missing);
    m_followers.set(snap.followers);
    m_following.set(snap.following);
    m_loaded.set(true);
    loading().set(false);
    m_items.set(snap.list.items);
    // The list ends when the server has no more or when kMaxItems is reached, whichever comes
    // first.
    m_noMore.set(snap.list.done || snap.list.items.size() >= kMaxItems);
    touch();
}

// Without a first snapshot there is nothing to change, and the call is dropped.
void NewsAuthorController::mutate(const std::function<void(NewsAuthorSnap&)>& change) {
    if (!m_snap) return;
    change(*m_snap);
    // The cached entry of this author takes the same change, so other pages see it.
    const NewsAuthorSnap now = *m_snap;
    m_deps.cache->update<NewsAuthorSnap>(NewsResident::authorZone(), key(),
                                         [&now](const NewsAuthorSnap&) { return now; });
    show(now);
}

void NewsAuthorController::applyPending() {
    if (!m_snap || !m_snap->list.hasPending()) return;
    mutate([](NewsAuthorSnap& s) { s.list = s.list.withPendingApplied(&NewsResident::cardId); });
}

void NewsAuthorController::onScroll(double offset) {
    m_offset = offset;
    if (offset <= 1) applyPending();
}

void NewsAuthorController::onShown() {
    if (isClosed()) return;
    const ResidentHit<NewsAuthorSnap> hit = m_deps.cache->read<NewsAuthorSnap>(NewsResident::authorZone(), key());
    if (hit.stale) launch(refresh(false));
}

// Follows changes that other pages make to this author's entry; other kinds of change and other
// keys are ignored.
void NewsAuthorController::onCache(const ResidentChange& change) {
    if (isClosed() || change.kind != ResidentChangeKind::updated) return;
    if (!change.touches(NewsResident::authorZone(), key())) return;
    if (std::optional<NewsAuthorSnap> snap = m_deps.cache->peek<NewsAuthorSnap>(NewsResident::authorZone(), key()))
        show(*snap);
}

void NewsAuthorController::loadMore() {
    if (!m_snap || m_noMore.get() || m_loadingMore.get() || loading().get() || m_items.get().isEmpty()) return;
    if (m_snap->list.done || m_snap->list.items.size() >= kMaxItems) return;
    launch(more());
}

QCoro::Task<> NewsAuthorController::more() {
    QPointer<NewsAuthorController> self = this;
    // Takes the current number without raising it, so a refresh cancels this page but this page
    // cancels no refresh.
    const int gen = m_gen;
    m_loadingMore.set(true);
    m_moreFailed.set(false);
    touch();
    const NewsAuthor a = m_author.get();
    const Result r = co_await m_deps.repository->author(a.sn, a.official, m_snap->list.next);
    if (!self || isClosed() || gen != m_gen) co_return;
    m_loadingMore.set(false);
    const std::optional<NewsListSnap<NewsCard>> page = NewsListSnap<NewsCard>::parsePage(r, &NewsCard::fromMap);
    if (!page) {
        // The list and its next position stay untouched, so a retry asks for the same page.
        m_moreFailed.set(true);
        touch();
        co_return;
    }
    mutate([&page](NewsAuthorSnap& s) { s.list.appendPage(page->items, &NewsResident::cardId, page->next); });
}

bool NewsAuthorController::canFollow() const {
    if (!m_loaded.get() || m_missing.get()) return false;
    const NewsAuthor& a = m_author.get();
    // An official author can be followed by any account; a person needs an sn and must not be the
    // reader.
    return a.official || (!a.sn.isEmpty() && a.sn != account());
}

bool NewsAuthorController::canTip() const {
    // A check passed in with the dependencies replaces the global feature gate. Both "tip" and
    // "wallet" have to be on.
    const auto on = [this](const QString& k) { return m_deps.isOn ? m_deps.isOn(k) : FeatureGate::isOn(k); };
    if (!m_deps.tip || !on(QStringLiteral("tip")) || !on(QStringLiteral("wallet"))) return false;
    const NewsAuthor& a = m_author.get();
    return !m_missing.get() && !a.official && !a.sn.isEmpty() && a.sn != account();
}

void NewsAuthorController::tip() {
    if (!canTip()) return;
    m_deps.tip(m_author.get().sn, m_author.get().name);
}

void NewsAuthorController::toggleFollow() {
    if (!canFollow() || m_busy) return;
    launch(follow());
}

// Shows the new state before the server answers and takes it back on failure: 10 followers become
// 11 at once and 10 again if the request fails.
QCoro::Task<> NewsAuthorController::follow() {
    namespace d = news_author_controller_detail;
    QPointer<NewsAuthorController> self = this;
    m_busy = true;
    const bool wanted = !m_following.get();
    mutate([wanted](NewsAuthorSnap& s) { d::adjust(s, wanted); });
    // Read before waiting, so the notice names the account that sent the request even if another
    // has signed in since.
    const QString sn = account();
    const NewsAuthor a = m_author.get();
    QPointer<NewsService> service = m_deps.service;
    ResidentCache* cache = m_deps.cache;
    const Result r = co_await m_deps.repository->follow(a.sn, a.official, wanted);
    if (!self) co_return;
    m_busy = false;
    if (r.isSuccess()) {
        // Sent even if the page was closed meanwhile, because the change also concerns others.
        notifyNewsChange(NewsChange{NewsChangeKind::follow, NewsChange::authorKey(a), wanted}, sn, cache,
                         service.data());
        co_return;
    }
    // If a refresh has already restored the old state, adjust() finds nothing to do and the count
    // isn't lowered twice.
    if (!isClosed()) mutate([wanted](NewsAuthorSnap& s) { d::adjust(s, !wanted); });
}

}  // namespace zk
