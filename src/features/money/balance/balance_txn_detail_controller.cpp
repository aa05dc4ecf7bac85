/*
 * Shows one transaction and keeps reading it while its state is 10. A load reads it and hands over
 * to schedule(), which sets a timer for poll(), and poll() returns to schedule() until the state
 * changes, the time window ends or the page closes. The load's ticket ties a poll to the load that
 * began its chain.
 */
#include "features/money/balance/balance_txn_detail_controller.h"

#include "core/translator.h"
#include "services/money/balance/balance_prefs.h"

#include <QPointer>

namespace zk {

BalanceTxnArgs balanceTxnArgsOf(const std::any& arguments) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so other
    // arguments fall through to an empty id, which loadTask() turns into the error phase.
    if (const auto* a = std::any_cast<BalanceTxnArgs>(&arguments)) return *a;
    if (const auto* s = std::any_cast<QString>(&arguments)) return BalanceTxnArgs{*s};
    return {};
}

BalanceTxnDetailController::BalanceTxnDetailController(BalanceReadDeps deps, BalanceTxnArgs args, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_args(std::move(args)) {
    if (m_deps.makeApi) m_api = m_deps.makeApi();
}

BalanceTxnDetailController::~BalanceTxnDetailController() = default;

BalanceTxnGroup BalanceTxnDetailController::group() const {
    const auto& t = m_txn.get();
    // No transaction counts as state 0 and ends up in done, as does any state not tested below.
    const qint64 state = t ? t->state : 0;
    if (state == 10) return m_stalled.get() ? BalanceTxnGroup::later : BalanceTxnGroup::busy;
    if (state == 15 || state == 40) return BalanceTxnGroup::later;
    if (state == 30 || state == 32) return BalanceTxnGroup::returned;
    return BalanceTxnGroup::done;
}

void BalanceTxnDetailController::onInit() {
    BaseController::onInit();
    updateTitle(zk::tr(QStringLiteral("balance_txn_title")));
    m_masked = BalancePrefs::readHidden(m_deps.accountSn ? m_deps.accountSn() : QString());
    load();
}

void BalanceTxnDetailController::onClose() {
    m_closed = true;
    m_pollTimer.reset();
    BaseController::onClose();
}

void BalanceTxnDetailController::load() { launch(loadTask()); }

QCoro::Task<> BalanceTxnDetailController::loadTask() {
    QPointer<BalanceTxnDetailController> self = this;
    // Stops a waiting poll, while the new ticket makes one that is already reading give up. The
    // time window restarts too.
    m_pollTimer.reset();
    const quint64 ticket = m_loads.next();
    m_phase.set(BalancePagePhase::loading);
    m_stalled.set(false);
    m_loadStartedAt = m_deps.timeSource().clock->monotonicMs();
    std::optional<BalanceTxn> read;
    QString message;
    try {
        // Thrown inside the try, so a missing id is logged and ends in the error phase like a
        // failed read, without a text.
        if (m_args.txnid.isEmpty()) throw BalanceFormatError(QStringLiteral("balance.txnid"));
        if (!m_api) throw std::logic_error("no balance client");
        read = co_await m_api->txnDetail(m_args.txnid);
    } catch (const BalanceApiError& e) {
        message = e.result().message();
    } catch (const std::exception& e) {
        if (self && !m_closed) balanceLogUnexpected(m_deps, QStringLiteral("balance.txn"), e);
    }
    if (!self || m_closed || !m_loads.isCurrent(ticket)) co_return;
    if (!read) {
        m_errorText.set(message);
        m_phase.set(BalancePagePhase::error);
        co_return;
    }
    m_txn.set(std::move(read));
    m_phase.set(BalancePagePhase::ready);
    schedule();
}

void BalanceTxnDetailController::schedule() {
    if (m_closed || !m_txn.get() || m_txn.get()->state != 10) return;
    const qint64 now = m_deps.timeSource().clock->monotonicMs();
    const qint64 elapsed = now - m_loadStartedAt.value_or(now);
    // If answers come at once and the state stays 10, polls run at 2, 4 and so on up to 30 s;
    // after the last, 30000 is not below the window and the page is marked stalled.
    if (elapsed < kWindowMs) {
        QPointer<BalanceTxnDetailController> self = this;
        m_pollTimer = m_deps.timeSource().oneShot(kPollMs, [self] {
            if (self) self->launch(self->poll());
        });
        return;
    }
    m_stalled.set(true);
}

QCoro::Task<> BalanceTxnDetailController::poll() {
    QPointer<BalanceTxnDetailController> self = this;
    m_pollTimer.reset();
    if (m_closed || !m_api) co_return;
    // Takes the current ticket, not a new one, so a load can replace a poll but not the other way
    // round.
    const quint64 ticket = m_loads.current();
    std::optional<BalanceTxn> read;
    try {
        read = co_await m_api->txnDetail(m_args.txnid);
    } catch (const std::exception& e) {
        if (self && !m_closed) {
            balanceLogUnexpected(m_deps, QStringLiteral("balance.txn.poll"), e);
        }
    }
    // A load started meanwhile owns the page and its own poll chain.
    if (!self || m_closed || !m_loads.isCurrent(ticket)) co_return;
    // A failed poll keeps the last transaction and still schedules the next.
    if (read) m_txn.set(std::move(read));
    schedule();
}

void BalanceTxnDetailController::copyTxnid() {
    const auto& t = m_txn.get();
    if (!t || t->txnid.isEmpty() || m_closed) return;
    if (m_deps.copyText) m_deps.copyText(t->txnid);
    if (!m_closed && m_deps.say) m_deps.say(zk::tr(QStringLiteral("copied")), MessageType::success);
}

}  // namespace zk
