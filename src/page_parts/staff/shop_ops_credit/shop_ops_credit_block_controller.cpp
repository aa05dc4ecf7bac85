/*
 * Loads one merchant's credit, asks whether the penalty flow may be started, and runs that flow,
 * keeping the results in m_state for a view to draw. load, checkStartable and launchFlow follow
 * their state changes with bump(), which moves the revision the view listens to. After waiting,
 * each of them checks that the controller still exists and is open before touching it. A finished
 * start leads back into load, so the credit shown after a penalty comes from the server and is not
 * worked out here.
 */
#include "page_parts/staff/shop_ops_credit/shop_ops_credit_block_controller.h"

#include "core/translator.h"
#include "core/util/load_fail.h"
#include "repositories/staff/shop_ops/admin_shop_dispute_api.h"

#include <QPointer>

#include <utility>

namespace zk {

ShopOpsCreditBlockController::ShopOpsCreditBlockController(ShopOpsCreditBlockDeps deps, QString merchantid,
                                                           bool standalone, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_merchantid(std::move(merchantid)), m_standalone(standalone) {}

ShopOpsCreditBlockController::~ShopOpsCreditBlockController() { m_generation.invalidate(); }

void ShopOpsCreditBlockController::start() {
    // The exchange sets the flag and tests its old value in one step, so a second start does
    // nothing. Until the flag is set, setMerchant only stores the new id, and the reload here
    // picks it up.
    if (std::exchange(m_started, true)) return;
    reload();
    launch(checkStartable());
}

void ShopOpsCreditBlockController::onClose() {
    m_generation.invalidate();
    BaseController::onClose();
}

void ShopOpsCreditBlockController::setMerchant(QString merchantid) {
    if (merchantid == m_merchantid) return;
    m_merchantid = std::move(merchantid);
    // Another merchant's credit is never shown under this one.
    m_state.credit.reset();
    m_error = {};
    if (m_started) reload();
}

QCoro::Task<> ShopOpsCreditBlockController::load() {
    QPointer<ShopOpsCreditBlockController> guard = this;
    // A new ticket makes the older ones stale. If merchant A's load is still waiting when B's
    // begins, A's reply fails isCurrent and leaves without touching loading, which by then belongs
    // to B's load.
    const quint64 ticket = m_generation.next();
    m_state.loading = true;
    m_state.errorText.reset();
    bump();
    if (!m_api && m_deps.makeApi) m_api = m_deps.makeApi();
    // The local copy keeps the client alive while this coroutine is suspended, even if the
    // controller is deleted meanwhile.
    std::shared_ptr<AdminShopDisputeApi> api = m_api;
    std::optional<ShopCredit> credit;
    std::exception_ptr failure;
    try {
        // A missing client is raised as the client's own error type, so it takes the same path
        // below as a failed call.
        if (!api) throw AdminShopDisputeError(QString(), QString());
        auto call = api->credit(m_merchantid);
        credit = co_await call;
    } catch (...) {
        // Kept for later, because the guard and the ticket must be checked before any member is
        // written.
        failure = std::current_exception();
    }
    if (!guard || isClosed() || !m_generation.isCurrent(ticket)) co_return;
    m_state.loading = false;
    if (!failure) {
        m_state.credit = std::move(credit);
        m_state.denied = false;
        m_error = {};
        // Read back: a penalty filed without an answer shows in the credit or was not filed.
        if (std::exchange(m_unsure, false)) m_state.launching = false;
    } else {
        // Rethrown to sort it by type. A denial sets only its flag, without an error text; other
        // dispute errors show their message, or the general text when it is empty. m_unsure is
        // left as it is on a failure, so an unanswered start keeps the actions taken until some
        // later load succeeds.
        try {
            std::rethrow_exception(failure);
        } catch (const AdminShopDisputeError& e) {
            m_error = failure;
            if (loadFailPermDenied(e))
                m_state.denied = true;
            else
                m_state.errorText = e.message().isEmpty() ? zk::tr(QStringLiteral("msg_load_failed")) : e.message();
        } catch (...) {
            m_error = {};
            m_state.errorText = zk::tr(QStringLiteral("msg_load_failed"));
        }
    }
    bump();
}

QCoro::Task<> ShopOpsCreditBlockController::checkStartable() {
    QPointer<ShopOpsCreditBlockController> guard = this;
    std::optional<bool> may;
    if (m_deps.canStart) {
        auto asking = m_deps.canStart(QString::fromLatin1(kFlow));
        may = co_await asking;
    }
    if (!guard || isClosed()) co_return;
    m_state.mayPenalise = may;
    m_state.startableChecked = true;
    bump();
}

QCoro::Task<> ShopOpsCreditBlockController::launchFlow(QWidget* context, Json values) {
    QPointer<ShopOpsCreditBlockController> guard = this;
    // An empty mayPenalise also differs from true, so a flow is refused while the answer is
    // unknown as well as when it is no.
    if (m_state.launching || m_unsure || !m_deps.launch || m_state.mayPenalise != true) co_return;
    m_state.launching = true;
    bump();
    auto launching = m_deps.launch(context, QString::fromLatin1(kFlow), std::move(values));
    const std::optional<ShopOpsStartResult> outcome = co_await launching;
    if (!guard || isClosed()) co_return;
    // An empty outcome does not equal unsure, so it frees the actions and skips the reload below.
    // With unsure, launching stays true, and the load that follows clears both flags if it
    // succeeds.
    m_unsure = outcome == ShopOpsStartResult::unsure;
    // Without an answer the actions stay taken until the credit is read back.
    if (!m_unsure) m_state.launching = false;
    bump();
    // Submitted, whatever came of it: the credit as the server now has it.
    if (outcome) co_await load();
}

void ShopOpsCreditBlockController::askPenalty(QWidget* context) {
    if (!m_state.credit) return;
    launch(launchFlow(context, shopOpsPenaltyAskValues(m_merchantid)));
}

void ShopOpsCreditBlockController::lift(QWidget* context, const ShopPenalty& penalty) {
    std::optional<Json> values = shopOpsPenaltyLiftValues(m_merchantid, penalty);
    if (!values) return;
    launch(launchFlow(context, std::move(*values)));
}

void ShopOpsCreditBlockController::openFund() {
    if (m_deps.openFund) launch(m_deps.openFund(m_merchantid));
}

void ShopOpsCreditBlockController::openQrHistory() {
    if (m_deps.openQrHistory) launch(m_deps.openQrHistory(m_merchantid));
}

}  // namespace zk
