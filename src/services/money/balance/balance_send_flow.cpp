/*
 * Carries one payment from the checked form to its result. prepareConfirm fixes the amount, the
 * fingerprint and the key, submit passes them to the page's send hook, and showResult acts on the
 * returned state. The order matters, since submit refuses to run without an amount and a key. Keys
 * live in idems for as long as the flow does, and in the optional BalanceUncertainKeys beyond it.
 * The flow may be destroyed while a request is out, so submit checks its liveness token before
 * touching members again.
 */
#include "services/money/balance/balance_send_flow.h"

#include "core/net/not_known.h"

#include "routing/navigation.h"
#include "services/money/balance/balance_api.h"
#include "services/money/balance/balance_uncertain_keys.h"

#include <QDebug>

namespace zk {

BalanceSendFlow::BalanceSendFlow(BalanceSendHooks hooks) : m_hooks(std::move(hooks)) {}

// Expires the token that a suspended submit holds weakly, so on resuming it returns without using
// this object.
BalanceSendFlow::~BalanceSendFlow() { m_live.kill(); }

QString BalanceSendFlow::fingerprintOf(const QStringList& parts) { return parts.join(QChar(u'\0')); }

bool BalanceSendFlow::canConfirm() const {
    if (m_busy()) return false;
    if (m_hooks.mustViewPayee && m_firstTime()) return m_warnAck();
    return true;
}

// A change in any part gives another fingerprint and so another key. Parts must come out the same
// on a later visit, or a kept key is not found again.
QStringList BalanceSendFlow::partsOf(const BigInt& value) const {
    if (m_hooks.fingerprintParts) return m_hooks.fingerprintParts(value);
    return {m_payee() ? m_payee()->sn : QString(), m_asset() ? m_asset()->asset : QString(), balanceAmountText(value),
            sendRemark()};
}

bool BalanceSendFlow::prepareConfirm() {
    if (m_busy() || m_confirming()) return false;
    if (m_hooks.readyToConfirm && !m_hooks.readyToConfirm()) return false;
    // A missing checkForm hook counts as a failed check: without an amount there is nothing to
    // confirm.
    const std::optional<BigInt> checked = m_hooks.checkForm ? m_hooks.checkForm() : std::nullopt;
    if (!checked) return false;
    amount = *checked;
    const QString fp = fingerprintOf(partsOf(*checked));
    // The flow's own record is asked first, then the store that outlives it; a new key is made
    // only when neither knows this fingerprint.
    const auto known = idems.constFind(fp);
    if (known != idems.constEnd()) {
        idem = *known;
    } else if (const auto kept = m_hooks.uncertain ? m_hooks.uncertain->keyOf(account(), fp) : std::nullopt) {
        // Sent on an earlier visit without an answer: the server pays this key once.
        idem = *kept;
    } else {
        idem = BalanceApi::newIdem();
    }
    // submit and forget use this saved value and do not compute it again, so later edits to the
    // form cannot attach the key to another payment.
    fingerprint = fp;
    m_notice.set(std::nullopt);
    m_confirming.set(true);
    return true;
}

// Clearing idem as well makes submit refuse until prepareConfirm has run again and chosen a key.
void BalanceSendFlow::forget() {
    idems.remove(fingerprint);
    idem.reset();
}

QCoro::Task<std::optional<BalanceSendResult>> BalanceSendFlow::submit() {
    if (!canConfirm() || !amount || !idem || !m_hooks.send) co_return std::nullopt;
    const std::weak_ptr<int> alive = m_live.token();
    // Nothing suspends between canConfirm and this line, so a second submit sees the flow busy and
    // returns.
    m_busy.set(true);
    m_notice.set(std::nullopt);
    idems.insert(fingerprint, *idem);
    // Read before the send: the page may go while it is out.
    BalanceUncertainKeys* const uncertain = m_hooks.uncertain;
    const QString account = this->account();
    const QString fp = fingerprint;
    const QString key = *idem;
    // Captures copies only, never this, so it still works after the flow is gone.
    auto keepUncertain = [uncertain, account, fp, key] {
        if (uncertain) uncertain->keep(account, fp, key);
    };
    std::optional<BalanceSendResult> sent;
    try {
        sent = co_await m_hooks.send(*amount, *idem);
    } catch (const BalanceApiError& error) {
        const QString errorKey = error.key();
        const bool notKnown = outcomeNotKnown(error.result());
        // Any server answer but a client-side refusal settles the key; one not known leaves it open.
        if (notKnown) {
            keepUncertain();
        } else if (errorKey != QLatin1String("balance.client_tx_mismatch") && uncertain) {
            uncertain->settle(account, fp);
        }
        // The store was updated above this check on purpose: it outlives the page and must learn
        // the outcome even when the page has gone. What follows touches the flow's own state.
        if (alive.expired() || closed) co_return std::nullopt;
        if (errorKey == QLatin1String("balance.client_tx_mismatch")) {
            m_notice.set(SendNotice::txMismatch);
        } else if (errorKey == QLatin1String("balance.idem_conflict")) {
            // Drops the conflicting key, so confirming the same payment again takes a new one.
            forget();
        } else if (notKnown) {
            m_notice.set(SendNotice::uncertain);
        }
        // The hook may throw or close the page, so liveness is checked again on both ways out
        // before the confirm is released.
        try {
            if (m_hooks.onSendError) m_hooks.onSendError(error);
        } catch (...) {
            if (!alive.expired() && !closed) m_busy.set(false);
            throw;
        }
        if (!alive.expired() && !closed) m_busy.set(false);
        co_return std::nullopt;
    } catch (const std::exception& error) {
        // Any other exception does not tell whether the request arrived, so it is treated like a
        // lost answer and the key is kept.
        keepUncertain();
        if (alive.expired() || closed) co_return std::nullopt;
        qDebug().noquote() << "balance.send: " + QString::fromUtf8(error.what());
        m_notice.set(SendNotice::uncertain);
        m_busy.set(false);
        co_return std::nullopt;
    }
    // An answer with a transaction: the server has this key's outcome.
    if (sent && uncertain) uncertain->settle(account, fp);
    if (alive.expired() || closed) co_return std::nullopt;
    // No result and no error: the key stays in idems, so a retry of the same payment sends it
    // again.
    if (!sent) {
        m_busy.set(false);
        co_return std::nullopt;
    }
    // With state 20 or 30 the key is dropped, so an identical payment later counts as a new one.
    // With any other state, say 10, it stays and a retry reuses it.
    if (definite(sent->state)) forget();
    m_busy.set(false);
    co_return sent;
}

// A definite result stays on the page and runs onDefinite; an open one moves on to the
// transaction's own page.
void BalanceSendFlow::showResult(const BalanceSendResult& r) {
    if (closed) return;
    m_result.set(r);
    if (definite(r.state)) {
        if (m_hooks.onDefinite) m_hooks.onDefinite();
        return;
    }
    if (m_hooks.sendNav) {
        m_hooks.sendNav(RouteId::balanceTxn, r.txnid);
    } else {
        replaceRoute(RouteId::balanceTxn, {}, r.txnid);
    }
}

}  // namespace zk
