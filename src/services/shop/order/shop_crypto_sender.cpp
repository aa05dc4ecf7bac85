/*
 * Takes a wallet's report of a sent payment through checking, storing, submitting and retrying.
 * onSent either keeps a mismatch or sets an entry and starts record, which stores the payment
 * before trySubmit sends it; resume and resubmit enter at trySubmit directly. An answer or a
 * permanent refusal ends the series and removes the stored record, while other failures go to
 * scheduleRetry and come back through fire. Coroutines hold a copy of m_alive and check it after a
 * wait before touching members, as the sender may be gone by then.
 */
#include "services/shop/order/shop_crypto_sender.h"

#include "core/net/app_lifecycle.h"
#include "core/one_shot_timer.h"
#include "core/uncaught_error.h"
#include "platform/wallet_core/wallet_address.h"
#include "services/shop/order/shop_order_failure.h"
#include "services/shop/order/shop_pay_rules.h"

namespace zk {

ShopCryptoSender::ShopCryptoSender(ShopCryptoSenderDeps deps, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)) {
    if (!m_deps.store || !m_deps.submit || !m_deps.time)
        throw std::logic_error("the crypto sender needs the sent store, the submit call and the clock");
    if (m_deps.lifecycle) {
        connect(m_deps.lifecycle, &AppLifecycle::stateChanged, this, [this](AppLifecycle::State state) {
            if (state != AppLifecycle::State::resumed || m_due.isEmpty()) return;
            // The set is emptied before the loop because trySubmit removes its payid from m_due,
            // which would change the set being walked.
            const QSet<QString> due = std::exchange(m_due, {});
            for (const QString& payid : due)
                if (m_entries.contains(payid)) runDetached(trySubmit(m_entries.value(payid).sent), "shop crypto sent");
        });
    }
}

ShopCryptoSender::~ShopCryptoSender() { *m_alive = false; }

// All four conditions must hold. The hash is trimmed here just as in onSent, so surrounding blanks
// do not turn a good report into a mismatch.
bool ShopCryptoSender::matches(const WalletMerchantPay& target, const WalletTransferOutcome& outcome) {
    return outcome.network == target.network && outcome.amount == target.amount &&
           wallet::WalletAddressCheck::sameAddress(outcome.family, outcome.to, target.payTo) &&
           shopTxHashOk(outcome.txid.trimmed());
}

bool ShopCryptoSender::paused() const { return m_deps.lifecycle && m_deps.lifecycle->paused(); }

void ShopCryptoSender::set(const ShopCryptoSent& sent, ShopSentState state, QString note,
                           std::optional<ShopCryptoSubmitRes> answer) {
    // The entry is stored before the signal, so a slot that calls entry() sees the new state. An
    // omitted note or answer clears the earlier one.
    m_entries.insert(sent.payid, ShopSentEntry{sent, state, std::move(note), std::move(answer)});
    Q_EMIT entryChanged(sent.payid);
}

// Returns before anything is stored or submitted; those steps run detached and are followed
// through the signals.
bool ShopCryptoSender::onSent(const ShopSentReport& report) {
    const QString txid = report.outcome.txid.trimmed();
    if (!matches(report.target, report.outcome) || report.payid.isEmpty() || report.intentid.isEmpty()) {
        // Never recorded as sent nor submitted: the buyer compares the hash and enters it by hand.
        m_mismatch.insert(report.payid, txid);
        runDetached(m_deps.store->putReport(ShopCryptoReport{report.payid, txid, m_deps.time->clock->nowMs()}),
                    "shop crypto report");
        Q_EMIT mismatched(report.payid, txid);
        Q_EMIT entryChanged(report.payid);
        return false;
    }
    // A matching report settles an earlier warning for the same row, in memory and in the store.
    if (m_mismatch.remove(report.payid)) runDetached(m_deps.store->removeReport(report.payid), "shop crypto report");
    ShopCryptoSent sent;
    sent.payid = report.payid;
    sent.m = report.merchantid;
    sent.o = report.orderid;
    sent.i = report.intentid;
    sent.tx = txid;
    sent.at = m_deps.time->clock->nowMs();
    // Every value other than kShort is recorded as kQuoted, so a stored record has one of these
    // two states.
    sent.st = report.st == shop_pay_state::kShort ? shop_pay_state::kShort : shop_pay_state::kQuoted;
    sent.amt = report.target.amount;
    set(sent, ShopSentState::submitting);
    runDetached(record(sent), "shop crypto sent");
    return true;
}

void ShopCryptoSender::clearMismatch(const QString& payid) {
    const bool held = m_mismatch.remove(payid);
    // The store is asked even if no mismatch is held, since a stored report may not have been
    // loaded by resumeRows yet. The signal is sent only when something visible changed.
    runDetached(m_deps.store->removeReport(payid), "shop crypto report");
    if (held) Q_EMIT entryChanged(payid);
}

QCoro::Task<> ShopCryptoSender::record(ShopCryptoSent sent) {
    auto alive = m_alive;
    // Storing comes first so that a payment whose submission is cut off by a shutdown can be found
    // and resumed.
    auto put = m_deps.store->put(sent);
    co_await put;
    if (!*alive) co_return;
    auto submit = trySubmit(sent);
    co_await submit;
}

void ShopCryptoSender::resubmit(const QString& payid) {
    const auto it = m_entries.constFind(payid);
    // Only failed and rejected rows pass. A running submission is not doubled, and a finished one
    // is not sent again.
    if (it == m_entries.constEnd() || it->state == ShopSentState::submitting || it->state == ShopSentState::done)
        return;
    // With the count gone, the next failure starts again at the first delay.
    m_retries.remove(payid);
    runDetached(trySubmit(it->sent), "shop crypto sent");
}

void ShopCryptoSender::resume(const QList<ShopCryptoSent>& stored) {
    for (const ShopCryptoSent& sent : stored) {
        // A payment already held keeps its state and its retry series; the stored copy does not
        // restart it.
        if (m_entries.contains(sent.payid)) continue;
        set(sent, ShopSentState::submitting);
        runDetached(trySubmit(sent), "shop crypto sent");
    }
}

QCoro::Task<> ShopCryptoSender::resumeRows(QSet<QString> payids) {
    auto alive = m_alive;
    auto read = m_deps.store->read();
    const QMap<QString, ShopCryptoSent> stored = co_await read;
    if (!*alive) co_return;
    auto readReports = m_deps.store->readReports();
    const QMap<QString, ShopCryptoReport> reports = co_await readReports;
    if (!*alive) co_return;
    for (const ShopCryptoReport& report : reports) {
        // A mismatch known in memory wins over the stored report for the same row.
        if (!payids.contains(report.payid) || m_mismatch.contains(report.payid)) continue;
        m_mismatch.insert(report.payid, report.tx);
        Q_EMIT entryChanged(report.payid);
    }
    QList<ShopCryptoSent> mine;
    for (const ShopCryptoSent& sent : stored)
        if (payids.contains(sent.payid)) mine.append(sent);
    resume(mine);
}

std::optional<ShopSentEntry> ShopCryptoSender::entry(const QString& payid) const {
    const auto it = m_entries.constFind(payid);
    if (it == m_entries.constEnd()) return std::nullopt;
    return *it;
}

// One attempt for one payment. The record is a by-value parameter because set replaces the entry
// it was copied from.
QCoro::Task<> ShopCryptoSender::trySubmit(ShopCryptoSent sent) {
    auto alive = m_alive;
    // A waiting retry is dropped first, otherwise a manual resubmit would be followed by the old
    // timer's attempt too.
    m_timers.remove(sent.payid);
    m_due.remove(sent.payid);
    set(sent, ShopSentState::submitting);
    std::optional<ShopCryptoSubmitRes> answer;
    std::optional<ShopOrderFailure> refused;
    try {
        auto submit = m_deps.submit(sent);
        answer = co_await submit;
    } catch (const ShopOrderFailure& failure) {
        // A refusal is kept and judged below, because co_await is not allowed inside a catch
        // block.
        refused = failure;
    } catch (const std::exception&) {
        // Any other failure may pass: the record stays for a retry.
    }
    if (!*alive) co_return;
    if (answer) {
        m_retries.remove(sent.payid);
        // The record leaves the store before the row shows done, so a later resume does not find
        // an accepted payment.
        auto gone = m_deps.store->remove(sent.payid);
        co_await gone;
        if (!*alive) co_return;
        set(sent, ShopSentState::done, {}, answer);
        Q_EMIT accepted(sent.payid, *answer);
        co_return;
    }
    if (refused && shopCryptoSentPermanent(*refused)) {
        auto gone = m_deps.store->remove(sent.payid);
        co_await gone;
        if (!*alive) co_return;
        set(sent, ShopSentState::rejected, shopPayFailText(refused->key(), refused->why(), refused->message()));
        co_return;
    }
    set(sent, ShopSentState::failed);
    scheduleRetry(sent);
}

void ShopCryptoSender::scheduleRetry(const ShopCryptoSent& sent) {
    // n counts the retries already scheduled: the first failure reads 0 and stores 1. Once the
    // rule gives no delay for n, the row stays failed until resubmit.
    const int n = m_retries.value(sent.payid);
    const std::optional<qint64> delay = shopSubmitRetryDelayMs(n);
    if (!delay) return;
    m_retries.insert(sent.payid, n + 1);
    const QString payid = sent.payid;
    // The timer goes with this object, so its callback never outlives it.
    m_timers.insert(payid, std::shared_ptr<OneShotTimer>(m_deps.time->oneShot(*delay, [this, payid] { fire(payid); })));
}

void ShopCryptoSender::fire(const QString& payid) {
    m_timers.remove(payid);  // a handle may go inside its own callback
    if (!m_entries.contains(payid)) return;
    if (paused()) {
        // The retry is parked, not lost: the resumed handler in the constructor submits what m_due
        // holds.
        m_due.insert(payid);
        return;
    }
    runDetached(trySubmit(m_entries.value(payid).sent), "shop crypto sent");
}

}  // namespace zk
