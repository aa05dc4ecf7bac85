/*
 * Loads one job by its id and carries out retry and cancel on it, reading the job again after an
 * action that may have taken effect. Both actions end in act, which holds the busy flag, and
 * results reach the page through the load state and a counter raised at each change. Every wait is
 * followed by a check that the controller still exists and is open before a member is touched.
 */
#include "features/staff/shop_library/shop_lib_clone_job_controller.h"

#include "core/translator.h"

#include <QPointer>

#include <exception>
#include <memory>
#include <stdexcept>

namespace zk {

ShopLibCloneJobController::ShopLibCloneJobController(ShopLibCloneJobDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

void ShopLibCloneJobController::onInit() {
    BaseController::onInit();
    retranslate();
    launch(load());
}

void ShopLibCloneJobController::retranslate() { updateTitle(zk::tr(QStringLiteral("shoplib_clone_detail"))); }

// A job already held stays on show during a reload and after a failed one. A failed first load
// ends in LoadState::failed; a failure after a success leaves the state at ready and only fills
// the error text.
QCoro::Task<> ShopLibCloneJobController::load() {
    QPointer<ShopLibCloneJobController> guard = this;
    m_errorText.clear();
    if (!m_job) m_loadState.set(LoadState::loading);
    // A reload of a shown job does not alter the load state, so this counter is what tells the
    // page to repaint. Its value has no meaning.
    m_shown.set(m_shown.get() + 1);
    // The local copy keeps the client alive through the wait even if the controller is destroyed
    // meanwhile.
    std::shared_ptr<ShopLibraryAdminApi> api = m_deps.api;
    QString failed;
    try {
        if (!api) throw std::runtime_error("no library client");
        AdminCloneJob job = co_await api->cloneGet(m_deps.jobid);
        if (!guard || isClosed()) co_return;
        m_job = std::move(job);
        m_loadState.set(LoadState::ready);
        m_shown.set(m_shown.get() + 1);
        co_return;
    } catch (const std::exception& e) {
        // Only a local is written here; the members wait for the guard check below.
        const auto* refused = dynamic_cast<const ShopAdminError*>(&e);
        failed = refused ? refused->text() : zk::tr(QStringLiteral("sys_load_failed"));
    }
    if (!guard || isClosed()) co_return;
    m_errorText = failed;
    if (!m_job) m_loadState.set(LoadState::failed);
    m_shown.set(m_shown.get() + 1);
}

QCoro::Task<> ShopLibCloneJobController::cancel() {
    if (m_busy.get() || !m_job) co_return;
    QPointer<ShopLibCloneJobController> guard = this;
    if (m_deps.confirmCancel) {
        const bool go = co_await m_deps.confirmCancel();
        if (!guard || isClosed() || !go) co_return;
    }
    co_await act(false);
}

QCoro::Task<> ShopLibCloneJobController::retry() { return act(true); }

QCoro::Task<> ShopLibCloneJobController::act(bool retryIt) {
    if (m_busy.get() || !m_deps.api) co_return;
    QPointer<ShopLibCloneJobController> guard = this;
    // Set before the request leaves, so a second tap ends at the first line of act.
    m_busy.set(true);
    std::shared_ptr<ShopLibraryAdminApi> api = m_deps.api;
    auto acting = retryIt ? api->cloneRetry(m_deps.jobid) : api->cloneCancel(m_deps.jobid);
    const WriteOutcome<Json> outcome = co_await acting;
    if (!guard || isClosed()) co_return;
    m_busy.set(false);
    // A refusal was said by the step-up; without an answer the job read again
    // shows whether it went through.
    if (!outcome.mayStand()) co_return;
    m_changed = true;
    if (m_deps.onChanged) m_deps.onChanged();
    co_await load();
}

}  // namespace zk
