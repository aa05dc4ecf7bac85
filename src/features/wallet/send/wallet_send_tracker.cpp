/*
 * Carries one signed transfer from start() through saving, flushing and broadcasting to a final
 * phase, and picks a saved one up again through restore(). m_signed holds the bytes to send and
 * m_pending the record shown on the page; broadcast() needs both, and drop() empties both. The
 * outcome of a broadcast decides whether the record is cleared, kept for retry() or retired.
 * Tombstones of cleared transfers gate the next one: checkTombstone() looks at them, and
 * continueDespiteTombstone() lets the user pass the one shown. Coroutines that go on working after
 * a co_await hold a QPointer, since the page may be gone by then.
 */
#include "features/wallet/send/wallet_send_tracker.h"

#include "core/text/big_int.h"
#include "core/translator.h"
#include "core/util/int_range.h"
#include "features/wallet/send/wallet_relay_rules.h"
#include "features/wallet/send/wallet_send_form.h"
#include "features/wallet/send/wallet_send_relay.h"
#include "features/wallet/send/wallet_sent_reports.h"
#include "models/wallet/common/wallet_signed_tx.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/wallet/state/wallet_store.h"

#include <QPointer>

namespace zk {

WalletSendTracker::WalletSendTracker(WalletSendContext& context, WalletSendForm& form, WalletSendSigner& signer,
                                     WalletSendRelay& relay, std::function<QCoro::Task<>()> reload)
    : m_context(context), m_form(form), m_signer(signer), m_relay(relay), m_reload(std::move(reload)) {}

// Setting the attempts to 0 and m_restored to false is what makes the next broadcast() count as
// fresh. m_broadcastRaw and m_notifiedRaw are left alone, because they are compared with the bytes
// and new bytes differ from them.
void WalletSendTracker::start(const WalletSignedTransfer& signedTransfer) {
    m_signed = Signed{signedTransfer.network, signedTransfer.family, signedTransfer.raw};
    m_attempts = 0;
    m_restored = false;
    m_pending = signedTransfer.record;
    m_saveFailed = false;
}

// Empties only what the page holds in memory; the store is not touched, so a later restore() can
// list the same records again.
void WalletSendTracker::forgetEarlier() {
    m_otherNetPending = QList<WalletPendingTx>{};
    m_unreadable = QString();
}

// The phase is part of the test because m_pending stays set after a finished transfer too. A
// record whose save failed does not count, as it may not be there after a restart.
bool WalletSendTracker::leavesSaved() const {
    return (m_broadcasting || m_context.phase().get() == WalletSendPhase::retry) && m_pending.get() && !m_saveFailed;
}

bool WalletSendTracker::restore() {
    WalletStore state = m_context.store();
    const QString netText = walletNetText(m_context.net());
    // An unreadable record of this net is looked for first and ends the restore, so no readable
    // record is offered while one is in the way.
    for (const QString& key : state.unreadablePending()) {
        // The bar belongs to the prefix: with a net text of "ab", the key "ab|x" matches but
        // "abc|x" does not.
        if (!key.startsWith(netText + QLatin1Char('|'))) continue;
        if (!m_context.networkOf(walletNetworkOfKey(key))) continue;
        m_unreadable = key;
        m_context.fail(zk::tr(QStringLiteral("wallet_send_pending_unreadable")));
        return true;
    }
    QList<WalletPendingTx> records = state.pending();
    // The oldest record is tried first, and equal times keep the store's order. Records saved at
    // 30, 10 and 20 are tried as 10, 20, 30; the first that fits is restored and the others wait
    // for a later call.
    std::stable_sort(records.begin(), records.end(),
                     [](const WalletPendingTx& a, const WalletPendingTx& b) { return a.savedAt < b.savedAt; });
    // Must come before the loop, which returns at the first record it restores and would leave the
    // list stale.
    listOtherNet(records);
    for (const WalletPendingTx& tx : records) {
        if (tx.net != netText || !m_context.networkOf(tx.network)) continue;
        // Such a record is passed over, so that "-" is not taken for signed bytes and sent by
        // broadcast().
        if (tx.raw == QLatin1String("-")) continue;
        m_signed = Signed{tx.network, tx.family, tx.raw};
        m_pending = tx;
        m_restored = true;
        // One send is assumed to have happened before the restart. broadcast() then counts this
        // try as 2, so a refusal is not read as proof that nothing went out.
        m_attempts = 1;
        m_saveFailed = false;
        m_sendError = QString();
        // retry() and checkExpired() send only from this phase, so setting it is what makes the
        // restored bytes sendable.
        m_context.setPhase(WalletSendPhase::retry);
        return true;
    }
    return false;
}

// Returns the text to show on failure, or nothing when the store took the record. It does not
// force the record to disk; broadcast() flushes separately.
std::optional<QString> WalletSendTracker::savePending(const WalletPendingTx& record) {
    try {
        m_context.store().setPending(record);
    } catch (const WalletPendingOccupied&) {
        m_context.log(QStringLiteral("wallet send: saving the pending transaction failed (the bucket holds another)"));
        return zk::tr(QStringLiteral("wallet_send_save_occupied"));
    } catch (const std::exception& e) {
        m_context.log(QStringLiteral("wallet send: saving the pending transaction failed: ") + QString::fromUtf8(e.what()));
        return zk::tr(QStringLiteral("wallet_send_save_failed"));
    }
    return std::nullopt;
}

// Leaves the store, m_restored and m_attempts as they are; callers that need those changed do it
// themselves.
void WalletSendTracker::drop() {
    m_signed.reset();
    m_signer.clear();
    m_pending = std::nullopt;
}

// Saves the record, flushes it, sends the bytes and then acts on the outcome. One run at a time: a
// call made while another is waiting returns at the first check.
QCoro::Task<> WalletSendTracker::broadcast() {
    QPointer<WalletSendTracker> self(this);
    if (!m_signed || !m_pending.get() || m_broadcasting) co_return;
    // Raised before the first co_await, or a second call could slip in during the flush and send
    // the same bytes in parallel. It is lowered on a relay refusal, on a failed save and once the
    // reply is in.
    m_broadcasting = true;
    // Copies, because dispose() or drop() may empty the members while this coroutine waits.
    const Signed held = *m_signed;
    const WalletPendingTx record = *m_pending.get();
    // Taken while the page is alive: the branch for a page that went still writes to the store and
    // cannot go through m_context.
    WalletStore state = m_context.store();
    // The guard applies to records with a reqid and only to bytes this tracker has not yet handed
    // over. On the first try m_broadcastRaw differs and the guard runs; on a retry of the same
    // bytes it is equal and the guard is skipped.
    if (!record.reqid.isEmpty() && held.raw != m_broadcastRaw && !relayMayBroadcast(record, held.raw)) {
        m_broadcasting = false;
        co_return;
    }
    m_context.setPhase(WalletSendPhase::sending);
    m_sendError = QString();

    // The caller waits beside the page: the transfer is reported once it is seen gone out, wherever.
    WalletSentReports* reports = m_context.deps().sentReports;
    const QString reportKey = WalletSentReports::keyOf(record.network, record.txid);
    // A restored transfer is left to the caller registered when it was saved, and bytes already
    // reported are not watched again. A retry registers under the same key, which merely replaces
    // the entry.
    if (reports && !m_restored.get() && m_context.preset() && m_context.preset()->onSent && held.raw != m_notifiedRaw)
        reports->watch(reportKey, m_context.preset()->onSent);
    // Built now because outcomeOf() reads m_context. It carries the record's own txid, which the
    // branch for a gone page replaces with the final one.
    const WalletTransferOutcome gone = outcomeOf(record, record.txid);
    // The record reaches the disk before the server sees the transaction.
    std::optional<QString> saveError = savePending(record);
    // A failed flush counts as a failed save and nothing is sent: a transaction the server took
    // without a record on disk could not be restored after a restart.
    if (!saveError) {
        try {
            auto flushing = state.flush();
            co_await flushing;
        } catch (const std::exception& e) {
            m_context.log(QStringLiteral("wallet send: flushing the pending transaction failed: ") + QString::fromUtf8(e.what()));
            saveError = zk::tr(QStringLiteral("wallet_send_save_failed"));
        }
    }
    // The page went during the flush, so the bytes are not sent; a saved record can be found by a
    // later restore().
    if (!self) co_return;
    if (saveError) {
        m_broadcasting = false;
        // The attempt count is not raised on this path, so the next try of a new transfer is still
        // fresh.
        m_saveFailed = true;
        if (!m_context.closed()) {
            m_sendError = *saveError;
            m_context.setPhase(WalletSendPhase::retry);
        }
        co_return;
    }
    // Noted before the call, not after it: even a call that throws may have delivered the bytes.
    m_broadcastRaw = held.raw;
    m_saveFailed = false;
    ++m_attempts;
    // A new transfer goes from 0 to 1 on its first send and is fresh; a second send makes it 2 and
    // is not. A restored one starts at 1 and is never fresh.
    const bool fresh = m_attempts < 2 && !m_restored.get();

    Result result;
    std::optional<QString> serverId;
    try {
        auto sending = m_context.deps().repository->broadcast(WalletSignedTx::checked(held.network, held.family, held.raw), m_context.net());
        const Reply<QString> reply = co_await sending;
        result = reply.result;
        serverId = reply.value;
    } catch (const std::exception& e) {
        if (self) m_context.log(QStringLiteral("wallet send: the broadcast call failed: ") + QString::fromUtf8(e.what()));
        // A throw becomes a default Result, so it passes through the same outcome rule as a reply
        // from the server.
        result = Result();
    }
    // Worked out from locals before self is tested, as both the gone page and the living one need
    // it.
    const WalletBroadcastOutcome outcome = walletBroadcastOutcomeOf(result, fresh, !record.reqid.isEmpty());
    if (!self) {
        // The page went while the server answered: a transfer it took leaves the pending
        // records as on the page, and is still reported, once.
        if (outcome != WalletBroadcastOutcome::done) co_return;
        // A record with a reqid stays pending here, since its request is marked sent through
        // m_relay, which went with the page.
        if (record.reqid.isEmpty()) {
            try {
                state.clearPending(record.key());
                state.addSentTo(record.family, record.to, record.net);
            } catch (const std::exception& e) {
                qInfo().noquote() << "wallet send: clearing the pending transaction failed:" << e.what();
            }
        }
        if (reports) {
            WalletTransferOutcome sent = gone;
            sent.txid = walletFinalTxid(record, serverId.value_or(QString()), {});
            try {
                reports->sighted(reportKey, sent);
            } catch (const std::exception& e) {
                qInfo().noquote() << "wallet send: the sent callback failed:" << e.what();
            }
        }
        co_return;
    }
    m_broadcasting = false;
    const QString text = walletSendReplyText(result);
    switch (outcome) {
    case WalletBroadcastOutcome::done: {
        // The final id may differ from record.txid. The page and the caller get the final id,
        // while the reports key keeps using record.txid, under which watch() stored the caller.
        const QString finalId = walletFinalTxid(record, serverId.value_or(QString()), [this](const QString& l) { m_context.log(l); });
        // Turns false when the store could not be updated; the caller is then not notified on this
        // pass and m_notifiedRaw stays unset, but the page still reaches done.
        bool ok = true;
        if (!record.reqid.isEmpty()) {
            ok = m_relay.markSent(record, finalId);
            if (ok) m_relay.flush();
        } else {
            try {
                state.clearPending(record.key());
            } catch (const std::exception& e) {
                m_context.log(QStringLiteral("wallet send: clearing the pending transaction failed: ") + QString::fromUtf8(e.what()));
                ok = false;
            }
        }
        m_relay.unlock();
        // The transfer has already gone out, so failing to remember the recipient must not keep
        // the page from its done phase.
        try {
            state.addSentTo(record.family, record.to, record.net);
        } catch (...) {
        }
        if (m_context.deps().refreshHome) m_context.deps().refreshHome();
        // Without reports a restored page has only its own preset, whose callback belongs to a
        // different transfer, so nobody is told. The bytes are noted before the call, so a
        // callback that throws is not run again for them.
        if (ok && (reports || !m_restored.get()) && held.raw != m_notifiedRaw) {
            m_notifiedRaw = held.raw;
            notifySent(record, finalId);
        }
        // The store, the lock and the home refresh are dealt with even when the page has closed;
        // only what it shows is skipped.
        if (!m_context.closed()) {
            m_txid = finalId;
            m_context.setPhase(WalletSendPhase::done);
        }
        co_return;
    }
    // A refusal of the first send means the bytes were not accepted before, so the record is
    // cleared without a tombstone, the waiting caller is forgotten and the user returns to the
    // form.
    case WalletBroadcastOutcome::rejectedFresh: {
        if (reports) reports->forget(reportKey);
        try {
            state.clearPending(record.key());
        } catch (const std::exception& e) {
            m_context.log(QStringLiteral("wallet send: clearing the pending transaction failed: ") + QString::fromUtf8(e.what()));
        }
        // Released before the closed check, so that a closed page gives up the lock as well.
        m_relay.unlock();
        if (m_context.closed()) co_return;
        drop();
        m_form.setFormError(text);
        m_context.setPhase(WalletSendPhase::form);
        co_return;
    }
    case WalletBroadcastOutcome::rejectedRelaySent: {
        // An earlier attempt may have reached the chain: never sign this request again here.
        try {
            // The mark has to be stored before the lock and the bytes are given up. If storing
            // fails, both are kept and the page offers the same bytes again.
            state.markRelayBroadcast(record.network, record.reqid, record.txid, m_context.now(), true);
        } catch (const std::exception& e) {
            m_context.log(QStringLiteral("wallet send: recording the refused request failed: ") + QString::fromUtf8(e.what()));
            if (!m_context.closed()) {
                m_sendError = text;
                m_context.setPhase(WalletSendPhase::retry);
            }
            co_return;
        }
        m_relay.unlock();
        drop();
        m_restored = false;
        if (!m_context.closed()) m_context.fail(text + QLatin1Char('\n') + zk::tr(QStringLiteral("wallet_relay_sent_unreported")));
        co_return;
    }
    // An earlier attempt may be the reason for this refusal, so the record and the bytes are kept,
    // and the page shows the reply's text followed by a hint on the next line.
    case WalletBroadcastOutcome::rejectedLikelyDone:
        if (!m_context.closed()) {
            m_sendError = text + QLatin1Char('\n') + zk::tr(QStringLiteral("wallet_send_likely_done"));
            m_context.setPhase(WalletSendPhase::retry);
        }
        co_return;
    case WalletBroadcastOutcome::networkGone:
        try {
            // Must succeed before anything is dropped: on failure the bytes stay held and the page
            // goes to retry.
            state.markPendingNetUnknown(record.key());
        } catch (const std::exception& e) {
            m_context.log(QStringLiteral("wallet send: moving the pending transaction of another network failed: ") +
                QString::fromUtf8(e.what()));
            if (!m_context.closed()) {
                m_sendError = text;
                m_context.setPhase(WalletSendPhase::retry);
            }
            co_return;
        }
        m_relay.unlock();
        if (m_context.closed()) co_return;
        drop();
        // Reset before the reload, not after it: a reload that restores another transfer sets both
        // values itself, and a later reset would undo them.
        m_restored = false;
        m_attempts = 0;
        co_await m_reload();
        co_return;
    case WalletBroadcastOutcome::expired: {
        try {
            state.retirePending(record, m_context.now());
        } catch (const std::exception& e) {
            m_context.log(QStringLiteral("wallet send: retiring the pending transaction failed: ") + QString::fromUtf8(e.what()));
        }
        m_relay.unlock();
        if (m_context.closed()) co_return;
        // Read before the reset below, because it decides whether the form is refilled from the
        // record.
        const bool wasRestored = m_restored.get();
        drop();
        m_restored = false;
        m_attempts = 0;
        if (wasRestored) {
            co_await m_reload();
            if (!self || m_context.closed()) co_return;
            // The reload may have ended in another phase, for example with the next pending record
            // restored. Then the form is left alone.
            if (m_context.phase().get() == WalletSendPhase::form) {
                for (const WalletSendAsset& a : m_form.assets().get()) {
                    // Both parts are compared, since one network can hold several tokens that
                    // differ only by contract.
                    if (a.network.key != record.network || a.token.contract != record.contract) continue;
                    m_form.select(a);
                    m_form.setAddress(record.to);
                    // The record keeps the amount as text in smallest units; text that does not
                    // parse is entered as 0.
                    m_form.setAmount(amountTrimmed(parseBigInt(record.amount).value_or(0), saturatedInt(record.decimals)));
                    break;
                }
            }
        } else {
            m_context.setPhase(WalletSendPhase::form);
        }
        // Set last, so that the message comes after the reload and the refilling of the form.
        m_form.setFormError(zk::tr(QStringLiteral("wallet_send_tx_expired")));
        co_return;
    }
    // Nothing was settled, so the record and the bytes stay for retry(). The server's own message
    // is shown when there is one, otherwise a general text.
    case WalletBroadcastOutcome::upstream:
        if (!m_context.closed()) {
            m_sendError = result.message().isEmpty() ? zk::tr(QStringLiteral("wallet_send_upstream")) : result.message();
            m_context.setPhase(WalletSendPhase::retry);
        }
        co_return;
    }
}

// The txid is passed in because the final id can differ from the record's. A record without a net
// is reported under the page's current net.
WalletTransferOutcome WalletSendTracker::outcomeOf(const WalletPendingTx& record, const QString& txid) const {
    return WalletTransferOutcome{record.net.isEmpty() ? walletNetText(m_context.net()) : record.net,
                                 record.family,
                                 record.network,
                                 record.symbol,
                                 saturatedInt(record.decimals),
                                 record.amount,
                                 record.contract,
                                 txid,
                                 record.to};
}

void WalletSendTracker::notifySent(const WalletPendingTx& record, const QString& txid) {
    const WalletTransferOutcome outcome = outcomeOf(record, txid);
    // A callback that throws is only logged: the transfer is out, and the caller of this method
    // still has to move the page to done.
    try {
        // A restored page reports to the caller of the page that saved the transfer.
        if (m_context.deps().sentReports) {
            // The result is ignored on purpose: when nobody waits, falling back to the preset
            // could report the same transfer twice.
            m_context.deps().sentReports->sighted(WalletSentReports::keyOf(record.network, record.txid), outcome);
            return;
        }
        if (!m_context.preset() || !m_context.preset()->onSent) return;
        m_context.preset()->onSent(outcome);
    } catch (const std::exception& e) {
        m_context.log(QStringLiteral("wallet send: the sent callback failed: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> WalletSendTracker::retry() {
    // m_signed is empty after dispose() or drop(), so a closed or cleared page cannot send again.
    if (m_context.phase().get() != WalletSendPhase::retry || m_broadcasting || !m_signed) co_return;
    co_await broadcast();
}

// Does not judge expiry itself: it sends the held bytes again, and the expired outcome of
// broadcast() does the retiring. Outside the retry phase nothing happens.
QCoro::Task<> WalletSendTracker::checkExpired() {
    if (!m_pending.get()) co_return;
    co_await retry();
}

QCoro::Task<> WalletSendTracker::clearByUser() {
    QPointer<WalletSendTracker> self(this);
    const std::optional<WalletPendingTx> record = m_pending.get();
    if (!record || m_broadcasting) co_return;
    // It may be on the chain already: the user says so first, and a tombstone keeps it.
    if (m_context.deps().confirm) {
        ConfirmDialogArgs args;
        args.title = zk::tr(QStringLiteral("wallet_send_pending_clear_title"));
        args.content = zk::tr(QStringLiteral("wallet_send_pending_clear_desc"));
        args.confirmText = zk::tr(QStringLiteral("wallet_clear_verb"));
        args.danger = true;
        auto asking = m_context.deps().confirm(std::move(args));
        const bool yes = co_await asking;
        // All is tested again because the dialog can stay open while the page changes. Comparing
        // raw makes sure the transfer being retired is the one the user was asked about.
        if (!self || m_context.closed() || !yes || m_broadcasting || !m_pending.get() || m_pending.get()->raw != record->raw) co_return;
    }
    // The store comes first: when retiring fails, the bytes and the record are still held and can
    // be sent again.
    try {
        m_context.store().retirePending(*record, m_context.now());
    } catch (const std::exception& e) {
        m_context.log(QStringLiteral("wallet send: retiring the pending transaction failed: ") + QString::fromUtf8(e.what()));
        m_sendError = zk::tr(QStringLiteral("wallet_send_save_failed"));
        co_return;
    }
    drop();
    m_restored = false;
    m_attempts = 0;
    co_await m_reload();
}

std::optional<QString> WalletSendTracker::txUrl() const {
    const std::optional<WalletPendingTx> record = m_pending.get();
    // m_txid is filled when a broadcast is done or an earlier transfer is found on chain; the
    // record only supplies the network for the link.
    if (!m_context.config().get() || !record || m_txid.get().isEmpty()) return std::nullopt;
    const std::optional<WalletNetwork> network = m_context.networkOf(record->network);
    if (!network) return std::nullopt;
    return walletTxUrl(*m_context.config().get(), *network, m_txid.get());
}

// Replaces the whole list. A record with an empty net counts as another net's too, as its text
// differs from the page's.
void WalletSendTracker::listOtherNet(const QList<WalletPendingTx>& records) {
    const QString netText = walletNetText(m_context.net());
    QList<WalletPendingTx> other;
    for (const WalletPendingTx& tx : records)
        if (tx.net != netText) other << tx;
    m_otherNetPending = other;
}

// The key is taken by value, since the caller's string may be gone by the time the dialog is
// answered.
QCoro::Task<> WalletSendTracker::clearOtherNet(QString key) {
    QPointer<WalletSendTracker> self(this);
    const QList<WalletPendingTx> listed = m_otherNetPending.get();
    const auto it = std::find_if(listed.begin(), listed.end(), [&](const WalletPendingTx& tx) {
        // A record is known by its stored key, or by one built from net and network when that is
        // empty. The removal below uses the same rule, so the entry confirmed is the entry taken
        // off the list.
        return (tx.storedKey.isEmpty() ? walletPendingKey(tx.net, tx.network) : tx.storedKey) == key;
    });
    if (it == listed.end() || !m_context.deps().confirm) co_return;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("wallet_send_pending_clear_title"));
    args.content = zk::tr(QStringLiteral("wallet_send_pending_clear_desc"));
    args.confirmText = zk::tr(QStringLiteral("wallet_clear_verb"));
    args.danger = true;
    auto asking = m_context.deps().confirm(std::move(args));
    const bool yes = co_await asking;
    if (!self || m_context.closed() || !yes) co_return;
    try {
        m_context.store().clearPending(key);
    } catch (const std::exception& e) {
        m_context.log(QStringLiteral("wallet send: clearing %1 failed: %2").arg(key, QString::fromUtf8(e.what())));
        co_return;  // the list stays as it was
    }
    // The list changes only after the store did, so an entry that failed to clear stays visible.
    m_otherNetPending.update([&](QList<WalletPendingTx>& list) {
        list.removeIf([&](const WalletPendingTx& tx) {
            return (tx.storedKey.isEmpty() ? walletPendingKey(tx.net, tx.network) : tx.storedKey) == key;
        });
    });
}

// True means on chain, false means the server does not know it, and empty means uncertain. False
// lets checkTombstone() delete a tombstone, so a failed call must never produce it.
QCoro::Task<std::optional<bool>> WalletSendTracker::onChain(QString network, QString txid) {
    QPointer<WalletSendTracker> self(this);
    Result reply = Result::fromError(QString());
    try {
        auto asking = m_context.deps().repository->txStatus(network, txid, m_context.net());
        reply = co_await asking;
    } catch (const std::exception& e) {
        if (self) m_context.log(QStringLiteral("wallet send: status of %1 failed: %2").arg(txid, QString::fromUtf8(e.what())));
        co_return std::nullopt;
    }
    // Anything but a plain answer counts as uncertain: the user decides.
    if (!reply.isSuccess() || !reply.value() || !reply.value()->is_object()) co_return std::nullopt;
    // {"state":"known"} gives true and {"state":"unknown"} false; a missing state, {"state":1} or
    // any other word gives an empty result.
    const auto state = reply.value()->find("state");
    if (state == reply.value()->end() || !state->is_string()) co_return std::nullopt;
    if (*state == "known") co_return true;
    if (*state == "unknown") co_return false;
    co_return std::nullopt;
}

// False stops the preparing: the page went, an earlier transfer was found, or an uncertain one is
// now shown. The loop runs on past the first uncertain stone, because a later one may turn out to
// be on chain and settles the matter at once.
QCoro::Task<bool> WalletSendTracker::checkTombstone(WalletSendAsset asset) {
    QPointer<WalletSendTracker> self(this);
    const QList<WalletTombstone> stones = m_context.store().tombstonesOf(asset.network.key, walletNetText(m_context.net()));
    std::optional<WalletTombstone> uncertain;
    for (const WalletTombstone& t : stones) {
        // Stays empty for a stone without a txid: there is nothing to ask about, so it counts as
        // uncertain.
        std::optional<bool> known;
        if (!t.txid.isEmpty()) {
            auto asking = onChain(t.network, t.txid);
            known = co_await asking;
        }
        if (!self || m_context.closed()) co_return false;
        // Compared with a full optional because plain "if (known)" would hold for false as well;
        // an empty one equals neither.
        if (known == std::optional<bool>(true)) {
            settlePrevFound(t);
            co_return false;
        }
        if (known == std::optional<bool>(false)) {
            try {
                m_context.store().removeTombstone(t.seq);
            } catch (const std::exception& e) {
                m_context.log(QStringLiteral("wallet send: dropping tombstone %1 failed: %2").arg(t.seq).arg(QString::fromUtf8(e.what())));
            }
            continue;
        }
        // Only the first uncertain stone is kept for showing. The user's permission covers
        // uncertainty only: an allowed stone that is now known on chain was settled above.
        if (!uncertain && !m_allowedTombstones.contains(t.seq)) uncertain = t;
    }
    if (uncertain) {
        m_tombstone = uncertain;
        co_return false;
    }
    co_return true;
}

void WalletSendTracker::settlePrevFound(const WalletTombstone& found) {
    // Seen on chain after its page cleared it: a caller still waiting hears of it now.
    if (m_context.deps().sentReports && !found.txid.isEmpty())
        m_context.deps().sentReports->sighted(WalletSentReports::keyOf(found.network, found.txid), outcomeOf(found.toPending(), found.txid));
    // Removing the stone keeps the next check from finding it again. A failure is only logged, and
    // the page still shows the transfer it found.
    try {
        WalletStore state = m_context.store();
        state.removeTombstone(found.seq);
        state.addSentTo(found.family, found.to, found.net);
    } catch (const std::exception& e) {
        m_context.log(QStringLiteral("wallet send: settling tombstone %1 failed: %2").arg(found.seq).arg(QString::fromUtf8(e.what())));
    }
    if (m_context.deps().refreshHome) m_context.deps().refreshHome();
    if (m_context.closed()) return;
    if (!found.reqid.isEmpty()) {
        // Another device's request went out with it; this page's transfer is still to be made.
        m_form.setNote(zk::tr(QStringLiteral("wallet_send_prev_found_other")));
        return;
    }
    // drop() empties m_pending, so it has to run before the found record is put there.
    drop();
    m_pending = found.toPending();
    m_txid = found.txid;
    m_prevFound = true;
    m_context.setPhase(WalletSendPhase::done);
}

QCoro::Task<bool> WalletSendTracker::continueDespiteTombstone() {
    QPointer<WalletSendTracker> self(this);
    const std::optional<WalletTombstone> shown = m_tombstone.get();
    if (!shown || m_context.preparing().get() || !m_context.deps().confirm) co_return false;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("wallet_send_prev_continue"));
    args.content = zk::tr(QStringLiteral("wallet_send_prev_continue_desc")) +
                   (shown->txid.isEmpty() ? QString() : QLatin1Char('\n') + shown->txid);
    auto asking = m_context.deps().confirm(std::move(args));
    const bool yes = co_await asking;
    if (!self || m_context.closed() || !yes) co_return false;
    const std::optional<WalletTombstone> still = m_tombstone.get();
    // Another tombstone may have taken its place while the dialog was open; the answer holds only
    // for the one that was shown.
    if (!still || still->seq != shown->seq) co_return false;
    try {
        m_context.store().markTombstoneOverride(shown->seq, m_context.now());
    } catch (const std::exception& e) {
        m_context.log(QStringLiteral("wallet send: marking tombstone %1 failed: %2").arg(shown->seq).arg(QString::fromUtf8(e.what())));
    }
    // Permission is given stone by stone. With 4 and 7 both uncertain, the first check shows 4;
    // once it is allowed, the next check passes it and shows 7. The set also carries the
    // permission when the store could not record it.
    m_allowedTombstones.insert(shown->seq);
    m_tombstone = std::nullopt;
    co_return true;
}

std::optional<QString> WalletSendTracker::tombstoneUrl() const {
    const std::optional<WalletTombstone> t = m_tombstone.get();
    // A tombstone can lack a txid, and then there is nothing to link to.
    if (!t || t->txid.isEmpty() || !m_context.config().get()) return std::nullopt;
    const std::optional<WalletNetwork> network = m_context.networkOf(t->network);
    if (!network) return std::nullopt;
    return walletTxUrl(*m_context.config().get(), *network, t->txid);
}

// Bytes pass when the request may still be signed, or when the store still holds this very
// transfer for a rebroadcast. Any other state refuses them and fails the page.
bool WalletSendTracker::relayMayBroadcast(const WalletPendingTx& record, const QString& raw) {
    const WalletRelayResume resume = walletRelayResumeOf(m_context.store(), record.reqid);
    if (resume == WalletRelayResume::canSign) return true;
    if (resume == WalletRelayResume::rebroadcast) {
        for (const WalletPendingTx& saved : m_context.store().pending()) {
            if (saved.key() != record.key() || saved.reqid != record.reqid) continue;
            // The same bytes or the same txid will do. The empty test matters: without it, two
            // records lacking a txid would match each other.
            if (saved.raw == raw || (!record.txid.isEmpty() && saved.txid == record.txid)) return true;
        }
    }
    // With the bytes dropped, retry() has nothing to send. The saved record in the store is not
    // touched here.
    drop();
    m_relay.unlock();
    if (!m_context.closed()) m_context.fail(WalletSendRelay::blockedText(resume));
    return false;
}

}  // namespace zk
