/*
 * Runs the report list and the job list through one shared paging coroutine, each controller
 * supplying its own fetch function, state and ticket counter. A first page takes a new ticket,
 * while a next page borrows the current one, so a reload or a change of level outdates both kinds
 * at once. Closing a controller invalidates its tickets, and whatever arrives later is ignored.
 */
#include "features/shop/clone/shop_clone_list_controllers.h"

#include "core/translator.h"

#include <QPointer>

namespace zk {

namespace shop_clone_list_detail {

// One paged load over a state: the generation decides which answer may land.
template <typename T, typename Fetch>
QCoro::Task<> pagedLoad(QPointer<BaseController> guard, Rx<ShopClonePagedState<T>>* state, LoadGeneration* gen,
                        bool more, Fetch fetch) {
    // A next page needs a cursor and no other load running. A first page is not held back, since
    // its new ticket overrules the older requests.
    if (more && (state->get().next.isEmpty() || state->get().loadingMore || state->get().loading)) co_return;
    // For example, a first page with ticket 1 is followed by a next page also on 1; a reload takes
    // 2, and a late answer to that next page is dropped instead of being appended to the new list.
    const quint64 ticket = more ? gen->current() : gen->next();
    state->update([more](ShopClonePagedState<T>& s) {
        if (more) {
            s.loadingMore = true;
        } else {
            s.loading = true;
            s.error = false;
        }
    });
    const QString cursor = more ? state->get().next : QString();
    std::optional<ShopClonePage<T>> page;
    try {
        page = co_await fetch(cursor);
    } catch (const std::exception&) {
        page.reset();
    }
    // The guard must come first: state and gen point into the controller and dangle once it is
    // gone.
    if (!guard || !gen->isCurrent(ticket)) co_return;
    state->update([&page, more](ShopClonePagedState<T>& s) {
        if (page) {
            if (more)
                s.items.append(page->items);
            else
                s.items = page->items;
            // Moved on only by an answer, so after a failed next page the same cursor can be asked
            // again.
            s.next = page->next;
        } else if (!more) {
            s.error = true;
        }
        s.loading = false;
        // Lowered by a first page too, because a next page it overtook returns early and never
        // lowers its own flag.
        s.loadingMore = false;
    });
}

}  // namespace shop_clone_list_detail

ShopCloneReportController::ShopCloneReportController(ShopCloneReportDeps deps, ShopCloneJob job, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_job(std::move(job)) {
    updateTitle(zk::tr(QStringLiteral("shopcln_report")));
}

void ShopCloneReportController::onClose() {
    m_gen.invalidate();
    BaseController::onClose();
}

void ShopCloneReportController::start() {
    if (std::exchange(m_started, true)) return;
    launch(load(false));
}

void ShopCloneReportController::setLevel(qint64 level) {
    if (level == m_level) return;
    m_level = level;
    // The old rows stay listed until the first page of the new level lands.
    launch(load(false));
}

QCoro::Task<> ShopCloneReportController::load(bool more) {
    if (!m_deps.issues) co_return;
    // The fetch works on copies, so it needs nothing from the controller, and the level stays the
    // one this load began with.
    auto issues = m_deps.issues;
    const QString jobid = m_job.jobid;
    const qint64 level = m_level;
    // Named first: g++ 12 destroys a lambda written inside a co_await twice.
    std::function<QCoro::Task<ShopClonePage<ShopCloneIssue>>(QString)> fetch = [issues, jobid, level](QString cursor) {
        return issues(jobid, std::move(cursor), level);
    };
    auto loading = shop_clone_list_detail::pagedLoad<ShopCloneIssue>(QPointer<BaseController>(this), &m_state, &m_gen,
                                                                     more, std::move(fetch));
    co_await loading;
}

QCoro::Task<> ShopCloneReportController::publishTask() {
    QPointer guard = this;
    const QString merchantid = m_job.targetMerchantid;
    std::optional<ShopManage> store;
    try {
        if (m_deps.manage) store = co_await m_deps.manage(merchantid);
    } catch (const std::exception&) {
        store.reset();
    }
    if (!guard) co_return;
    // Without a store record the drafts cannot be opened, so the user is taken to the store
    // itself.
    if (!store) {
        if (m_deps.openStore) m_deps.openStore(merchantid);
        co_return;
    }
    if (m_deps.openDrafts) co_await m_deps.openDrafts(*store);
}

QCoro::Task<> ShopCloneReportController::filterTask() {
    if (!m_deps.pickLevel) co_return;
    QPointer guard = this;
    const std::optional<qint64> level = co_await m_deps.pickLevel(m_level);
    if (!guard || !level) co_return;
    setLevel(*level);
}

ShopCloneListController::ShopCloneListController(ShopCloneListDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    updateTitle(zk::tr(QStringLiteral("shopcln_jobs_title")));
}

void ShopCloneListController::onClose() {
    m_gen.invalidate();
    BaseController::onClose();
}

void ShopCloneListController::start() {
    if (std::exchange(m_started, true)) return;
    launch(load(false));
}

QCoro::Task<> ShopCloneListController::load(bool more) {
    if (!m_deps.list) co_return;
    auto list = m_deps.list;
    std::function<QCoro::Task<ShopClonePage<ShopCloneJob>>(QString)> fetch = list;
    auto loading = shop_clone_list_detail::pagedLoad<ShopCloneJob>(QPointer<BaseController>(this), &m_state, &m_gen,
                                                                   more, std::move(fetch));
    co_await loading;
}

QCoro::Task<> ShopCloneListController::openTask(QString jobid) {
    if (!m_deps.openJob) co_return;
    QPointer guard = this;
    co_await m_deps.openJob(std::move(jobid));
    if (!guard) co_return;
    // The job may have changed while its page was open. Pages appended earlier go, and the list
    // restarts from its first page.
    co_await load(false);
}

}  // namespace zk
