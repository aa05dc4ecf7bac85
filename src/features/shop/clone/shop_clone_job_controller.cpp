/*
 * Drives the page of one clone job through a single load coroutine, used by the first load, the
 * poll timer, the return to the front and the reloads after user actions. Each load takes a
 * ticket, and only the holder of the current one writes its answer into the state. The busy flag
 * belongs to the user actions and the loading flag to status requests, so a poll can run while an
 * action waits. After a co_await the code checks a QPointer before it touches a member, because
 * the controller can be destroyed meanwhile.
 */
#include "features/shop/clone/shop_clone_job_controller.h"

#include "core/net/app_lifecycle.h"
#include "core/translator.h"

namespace zk {

ShopCloneJobController::ShopCloneJobController(ShopCloneJobDeps deps, QString jobid, qint64 pollMs, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_jobid(std::move(jobid)), m_pollMs(pollMs) {
    updateTitle(zk::tr(QStringLiteral("shopcln_job_title")));
    if (m_deps.lifecycle)
        connect(m_deps.lifecycle, &AppLifecycle::stateChanged, this, [this](AppLifecycle::State s) {
            // Inactive still counts as in front, so going from resumed to inactive and back asks
            // nothing extra.
            setActive(s == AppLifecycle::State::resumed || s == AppLifecycle::State::inactive);
        });
}

ShopCloneJobController::~ShopCloneJobController() = default;

void ShopCloneJobController::onClose() {
    m_timer.reset();
    // An answer still on its way then holds an old ticket, and load drops it.
    m_gen.invalidate();
    BaseController::onClose();
}

void ShopCloneJobController::start() {
    if (std::exchange(m_started, true)) return;
    launch(load());
    if (m_deps.time.periodic) m_timer = m_deps.time.periodic(m_pollMs, [this] { tick(); });
}

void ShopCloneJobController::setActive(bool active) {
    const bool was = m_active;
    m_active = active;
    if (active && !was) tick();
}

void ShopCloneJobController::tick() {
    const ShopCloneJobState& s = m_state.get();
    if (isClosed() || !m_active || s.loading) return;
    if (m_deps.onTop && !m_deps.onTop()) return;
    // A settled job is not asked for again, though the timer stays. With no job yet, as after a
    // failed first load, the tick tries again.
    if (s.job && !s.job->active()) return;
    launch(load());
}

QCoro::Task<> ShopCloneJobController::load(bool force) {
    if (m_jobid.isEmpty() || !m_deps.status) co_return;
    if (m_state.get().loading && !force) co_return;
    QPointer guard = this;
    const quint64 ticket = m_gen.next();
    m_state.update([](ShopCloneJobState& s) { s.loading = true; });
    std::optional<ShopCloneJob> job;
    try {
        job = co_await m_deps.status(m_jobid);
    } catch (const std::exception&) {
        job.reset();
    }
    // The guard is tested first because m_gen is a member. If a poll holds ticket 4 and a forced
    // load takes 5, the poll leaves here without touching the loading flag, which the newer load
    // lowers.
    if (!guard || !m_gen.isCurrent(ticket)) co_return;
    m_state.update([&job](ShopCloneJobState& s) {
        if (job) s.job = std::move(job);
        // An optional that was moved from still has a value, so this still tells success from
        // failure. On failure the last known job stays beside the error.
        s.error = !job.has_value();
        s.loading = false;
    });
}

QCoro::Task<> ShopCloneJobController::retryTask() {
    if (m_state.get().busy || !m_deps.retry) co_return;
    QPointer guard = this;
    m_state.update([](ShopCloneJobState& s) { s.busy = true; });
    co_await m_deps.retry(m_jobid);
    if (!guard) co_return;
    m_state.update([](ShopCloneJobState& s) { s.busy = false; });
    // Forced, because a poll may be in flight and an unforced load would return at once, leaving a
    // status from before the retry.
    co_await load(true);
}

QCoro::Task<> ShopCloneJobController::cancelTask() {
    if (m_state.get().busy || !m_deps.cancel) co_return;
    QPointer guard = this;
    ConfirmDialogArgs ask;
    ask.title = zk::tr(QStringLiteral("shopcln_cancel_title"));
    ask.content = zk::tr(QStringLiteral("shopcln_cancel_body"));
    ask.confirmText = zk::tr(QStringLiteral("shopcln_cancel"));
    ask.danger = true;
    const bool yes = m_deps.confirm ? co_await m_deps.confirm(std::move(ask)) : true;
    if (!guard || !yes) co_return;
    m_state.update([](ShopCloneJobState& s) { s.busy = true; });
    co_await m_deps.cancel(m_jobid);
    if (!guard) co_return;
    m_state.update([](ShopCloneJobState& s) { s.busy = false; });
    co_await load(true);
}

QCoro::Task<> ShopCloneJobController::abandonTask() {
    if (m_state.get().busy || !m_state.get().job || !m_deps.abandon) co_return;
    QPointer guard = this;
    // A copy, since a poll can replace the job in the state while the dialog or a request is
    // awaited.
    const ShopCloneJob job = *m_state.get().job;
    ConfirmDialogArgs ask;
    ask.title = zk::tr(QStringLiteral("shopcln_abandon_title"));
    ask.content = zk::tr(QStringLiteral("shopcln_abandon_body"),
                         {{QStringLiteral("name"), job.targetName.isEmpty() ? job.targetMerchantid : job.targetName}});
    ask.confirmText = zk::tr(QStringLiteral("shopcln_abandon"));
    ask.danger = true;
    const bool yes = m_deps.confirm ? co_await m_deps.confirm(std::move(ask)) : true;
    if (!guard || !yes) co_return;
    m_state.update([](ShopCloneJobState& s) { s.busy = true; });
    QString version;
    try {
        if (m_deps.storeVersion) version = co_await m_deps.storeVersion(job.targetMerchantid);
    } catch (const std::exception&) {
        version.clear();
    }
    if (!guard) co_return;
    // Abandoning needs the store's version; a failed read and an empty answer both end here, with
    // the buttons released.
    if (version.isEmpty()) {
        m_state.update([](ShopCloneJobState& s) { s.busy = false; });
        if (m_deps.warn) m_deps.warn(zk::tr(QStringLiteral("shopcln_abandon_no_version")));
        co_return;
    }
    const std::optional<Result> result = co_await m_deps.abandon(m_jobid, version);
    if (!guard) co_return;
    m_state.update([](ShopCloneJobState& s) { s.busy = false; });
    if (m_deps.storeChanged) m_deps.storeChanged(job.targetMerchantid);
    // No result means the user left the step-up; that and a refusal keep the page open on a fresh
    // status.
    if (!result || !result->isSuccess()) {
        co_await load(true);
        co_return;
    }
    Q_EMIT closeRequested();
}

void ShopCloneJobController::goStore() {
    const ShopCloneJobState& s = m_state.get();
    if (s.job && m_deps.openStore) m_deps.openStore(s.job->targetMerchantid);
}

QCoro::Task<> ShopCloneJobController::reportTask() {
    if (!m_state.get().job || !m_deps.openReport) co_return;
    const ShopCloneJob job = *m_state.get().job;
    co_await m_deps.openReport(job);
}

}  // namespace zk
