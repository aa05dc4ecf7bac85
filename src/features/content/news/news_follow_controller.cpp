/*
 * Runs three paged lists over one cache zone: followed authors, liked articles and ranted
 * articles, as tabs 0, 1 and 2. Only the first is entered in onInit(); select() enters each of the
 * others when it is first chosen. Undoing an entry goes through cancel(), which takes the row out
 * at once, asks the server, and then either announces the change or puts the row back. A cache
 * listener passes outside changes to the lists they concern until onClose() ends it.
 */
#include "features/content/news/news_follow_controller.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/content/news/news_open.h"
#include "repositories/content/news/news_repository.h"
#include "services/content/news/news_feed_cache.h"
#include "services/content/news/news_service.h"
#include "widgets/dict_service.h"

#include <QPointer>

namespace zk {

namespace news_follow_controller_detail {

// Takes the name by value, so the coroutine frame owns it however long the load waits.
QCoro::Task<> loadDict(DictService* dicts, QString name) {
    co_await dicts->load(std::move(name));
}

}  // namespace news_follow_controller_detail

// The page loaders capture the repository pointer, while the launcher captures this, so work a
// list starts runs through the controller's own launch(). deps has been moved from by then, hence
// the reads from m_deps.
NewsFollowController::NewsFollowController(NewsFollowDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    NewsRepository* repo = m_deps.repository;
    const auto launcher = [this](QCoro::Task<> task) { launch(std::move(task)); };
    m_follows = std::make_unique<NewsPagedList<NewsAuthor>>(
        m_deps.cache, NewsResident::followZone(), NewsResident::kFollow,
        [repo](QString cursor) { return repo->following(std::move(cursor)); }, &NewsAuthor::fromMap,
        &NewsResident::authorId, &NewsResident::mergeFollows, launcher);
    m_liked = std::make_unique<NewsPagedList<NewsCard>>(
        m_deps.cache, NewsResident::followZone(), NewsResident::kLike,
        [repo](QString cursor) { return repo->liked(std::move(cursor)); }, &NewsCard::fromMap, &NewsResident::cardId,
        &NewsResident::mergeLiked, launcher);
    m_ranted = std::make_unique<NewsPagedList<NewsActed>>(
        m_deps.cache, NewsResident::followZone(), NewsResident::kRant,
        [repo](QString cursor) { return repo->ranted(std::move(cursor)); }, &NewsActed::fromMap, &NewsResident::actedId,
        &NewsResident::mergeRanted, launcher);
}

NewsFollowController::~NewsFollowController() {
    // Covers a controller destroyed without onClose(), which otherwise has already emptied
    // m_unlisten.
    if (m_unlisten) m_unlisten();
}

bool NewsFollowController::isRead(const QString& newsid) const {
    return m_deps.service && m_deps.service->isRead(newsid);
}

const Rx<int>* NewsFollowController::readRev() const {
    return m_deps.service ? &m_deps.service->readRev() : nullptr;
}

const Rx<NewsConfig>* NewsFollowController::configRx() const {
    return m_deps.service ? &m_deps.service->config() : nullptr;
}

void NewsFollowController::openArticle(const QString& newsid) const {
    openNews(m_deps.service, newsid);
}

QString NewsFollowController::account() const {
    return m_deps.service ? m_deps.service->account() : QString();
}

void NewsFollowController::onInit() {
    BaseController::onInit();
    updateTitle(zk::tr(QStringLiteral("news_my_follow")));
    QPointer<NewsFollowController> self = this;
    // Listens before the first list is entered, so that cache changes caused by entering it are
    // heard.
    m_unlisten = m_deps.cache->listen([self](const ResidentChange& c) {
        if (self) self->onCache(c);
    });
    // The ranted list reports the name of its reason dictionary through this hook, and the
    // dictionary is then loaded if that tab is in view.
    m_ranted->onDict = [self](const QString& name) {
        if (self) self->loadRantDict(name);
    };
    m_follows->enter();
}

void NewsFollowController::retranslate() {
    updateTitle(zk::tr(QStringLiteral("news_my_follow")));
}

void NewsFollowController::onClose() {
    if (m_unlisten) {
        m_unlisten();
        m_unlisten = nullptr;
    }
    // Marks the lists closed before the base class closes, and drops the hook so that no further
    // dictionary load starts from it.
    m_follows->closed = true;
    m_liked->closed = true;
    m_ranted->closed = true;
    m_ranted->onDict = nullptr;
    BaseController::onClose();
}

// A number other than 1 or 2 selects the followed authors, so 7 gives tab 0. The tab is set first
// because loadRantDict() does nothing unless tab 2 is in view. The entered() tests keep a return
// to a tab from entering its list again.
void NewsFollowController::select(int tab) {
    const int t = tab == 1 || tab == 2 ? tab : 0;
    m_tab.set(t);
    if (t == 2 && !m_ranted->dict().get().isEmpty()) loadRantDict(m_ranted->dict().get());
    if (t == 0 && !m_follows->entered()) m_follows->enter();
    if (t == 1 && !m_liked->entered()) m_liked->enter();
    if (t == 2 && !m_ranted->entered()) m_ranted->enter();
}

// Called both when the list names its dictionary and when tab 2 is chosen. A name that arrives
// while another tab is in view is skipped here and picked up by select().
void NewsFollowController::loadRantDict(const QString& name) {
    if (isClosed() || m_tab.get() != 2 || !m_deps.dicts || name.isEmpty()) return;
    runDetached(news_follow_controller_detail::loadDict(m_deps.dicts, name), QStringLiteral("news rant reasons"));
}

// Gives an empty text when there is no reason code, no loaded dictionary or no matching entry.
// Reason 12 is looked up as "12", and the last step of the path is the entry itself. Before the
// dictionary has loaded the note is therefore empty.
QString NewsFollowController::rantNote(qint64 reason) const {
    const QString dict = m_ranted->dict().get();
    if (reason <= 0 || dict.isEmpty() || !m_deps.dicts) return {};
    const std::shared_ptr<const DictTree> tree = m_deps.dicts->tree(dict);
    if (!tree) return {};
    const QList<DictItem> path = tree->path(QString::number(reason));
    if (path.isEmpty() || path.last().name.isEmpty()) return {};
    return zk::tr(QStringLiteral("news_rant_with"), {{QStringLiteral("reason"), path.last().name}});
}

// A change without a zone or key concerns every list. If the whole zone is invalidated while tab 1
// is in view, the liked list reloads now and the other two are only marked stale, which saves
// requests for lists nobody is looking at. Kinds other than updated and invalidated are ignored.
void NewsFollowController::onCache(const ResidentChange& change) {
    if (isClosed()) return;
    const auto each = [&](auto& list, int tab) {
        if (change.zone && *change.zone != NewsResident::followZone().name) return;
        if (change.key && *change.key != list.key()) return;
        if (change.kind == ResidentChangeKind::updated) {
            list.cacheUpdated();
        } else if (change.kind == ResidentChangeKind::invalidated) {
            if (m_tab.get() == tab)
                launch(list.refresh(false));
            else
                list.markStale();
        }
    };
    each(*m_follows, 0);
    each(*m_liked, 1);
    each(*m_ranted, 2);
}

// Shared by the three undo actions: kind names the change to announce and call does the request.
// An id that is not in the list ends it before any request, so a second tap on a row already taken
// out sends nothing.
template <typename T>
QCoro::Task<> NewsFollowController::cancel(NewsPagedList<T>* list, QString id, NewsChangeKind kind,
                                           std::function<QCoro::Task<bool>()> call) {
    QPointer<NewsFollowController> self = this;
    const std::optional<typename NewsPagedList<T>::Removed> removed = list->remove(id);
    if (!removed) co_return;
    // The account is read before the wait, so the change is announced for the account that asked,
    // even if another one is signed in by the time the answer comes.
    const QString sn = account();
    QPointer<NewsService> service = m_deps.service;
    ResidentCache* cache = m_deps.cache;
    const bool ok = co_await call();
    if (!self) co_return;
    if (ok) {
        if (m_deps.said) m_deps.said(zk::tr(QStringLiteral("news_cancelled")));
        notifyNewsChange(NewsChange{kind, id, false}, sn, cache, service.data());
        co_return;
    }
    // The removed entry was kept for this: a refusal restores the row, unless the page has closed
    // meanwhile.
    if (!isClosed()) list->putBack(*removed);
}

namespace news_follow_controller_detail {

// Reduces a repository call to yes or no, the form cancel() expects, so that it can treat these
// calls and the supplied unrant function alike.
QCoro::Task<bool> succeeded(QCoro::Task<Result> call) {
    const Result r = co_await std::move(call);
    co_return r.isSuccess();
}

}  // namespace news_follow_controller_detail

// The author is copied into the call because the reference may point at the very row that cancel()
// takes out before the request is made.
void NewsFollowController::unfollow(const NewsAuthor& author) {
    NewsRepository* repo = m_deps.repository;
    launch(cancel<NewsAuthor>(m_follows.get(), NewsChange::authorKey(author), NewsChangeKind::follow, [repo, author] {
        return news_follow_controller_detail::succeeded(repo->follow(author.sn, author.official, false));
    }));
}

void NewsFollowController::unlike(const NewsCard& card) {
    NewsRepository* repo = m_deps.repository;
    const QString id = card.newsid;
    launch(cancel<NewsCard>(m_liked.get(), id, NewsChangeKind::like,
                            [repo, id] { return news_follow_controller_detail::succeeded(repo->like(id, false)); }));
}

void NewsFollowController::unrant(const NewsCard& card) {
    // Without a way to send the request the row is left in place, as cancel() would take it out
    // first.
    if (!m_deps.unrant) return;
    auto call = m_deps.unrant;
    const QString id = card.newsid;
    launch(cancel<NewsActed>(m_ranted.get(), id, NewsChangeKind::rant, [call, id] { return call(id); }));
}

}  // namespace zk
