// The send page's earlier transfers: pending records of the other net (listed,
// cleared one at a time after a question) and cleared transfers that may still
// have reached the chain (tombstones), asked about before a new transfer of the
// same network so that one payment is not sent twice.
#include "features/wallet_send/wallet_send_controller.h"
#include "features/wallet_send/wallet_sent_reports.h"

#include "core/translator.h"
#include "repositories/wallet/wallet_repository.h"
#include "services/wallet/wallet_store.h"

#include <QPointer>

namespace zk {

// Replaces the whole list on each call, so a record that has left the store also leaves the page.
// The comparison is on the text form of the net, the form in which the records carry it.
void WalletSendController::listOtherNet(const QList<WalletPendingTx>& records) {
    const QString netText = walletNetText(net());
    QList<WalletPendingTx> other;
    for (const WalletPendingTx& tx : records)
        if (tx.net != netText) other << tx;
    m_otherNetPending = other;
}

// The key names a record either by its storedKey or, where that is empty, by the key built from
// its net and network. The lookup here and the removal at the end must use the same rule, or a
// record could be cleared in the store and stay on the page.
QCoro::Task<> WalletSendController::clearOtherNetPending(QString key) {
    QPointer<WalletSendController> self(this);
    const QList<WalletPendingTx> listed = m_otherNetPending.get();
    const auto it = std::find_if(listed.begin(), listed.end(), [&](const WalletPendingTx& tx) {
        return (tx.storedKey.isEmpty() ? walletPendingKey(tx.net, tx.network) : tx.storedKey) == key;
    });
    // An unknown key, or a page without a way to ask, ends here: nothing is cleared without a
    // question.
    if (it == listed.end() || !m_deps.confirm) co_return;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("wallet_send_pending_clear_title"));
    args.content = zk::tr(QStringLiteral("wallet_send_pending_clear_desc"));
    args.confirmText = zk::tr(QStringLiteral("wallet_clear_verb"));
    args.danger = true;
    auto asking = m_deps.confirm(std::move(args));
    const bool yes = co_await asking;
    // self is tested first because isClosed() reads the controller, which may have been destroyed
    // while the dialog was open.
    if (!self || isClosed() || !yes) co_return;
    try {
        store().clearPending(key);
    } catch (const std::exception& e) {
        log(QStringLiteral("wallet send: clearing %1 failed: %2").arg(key, QString::fromUtf8(e.what())));
        co_return;  // the list stays as it was
    }
    // The list is changed only after the store has accepted the removal. It is the current list
    // that is edited, not the copy taken before the question, so changes made meanwhile survive.
    m_otherNetPending.update([&](QList<WalletPendingTx>& list) {
        list.removeIf([&](const WalletPendingTx& tx) {
            return (tx.storedKey.isEmpty() ? walletPendingKey(tx.net, tx.network) : tx.storedKey) == key;
        });
    });
}

// Gives three outcomes: true for a transaction the chain knows, false for one it does not, and
// nullopt when nobody can tell. {"state":"known"} gives true, while a failed call, a missing state
// or any other word such as "pending" gives nullopt. Callers must keep false and nullopt apart,
// since checkTombstone drops the record on false.
QCoro::Task<std::optional<bool>> WalletSendController::onChain(QString network, QString txid) {
    QPointer<WalletSendController> self(this);
    Result reply = Result::fromError(QString());
    try {
        auto asking = m_deps.repository->txStatus(network, txid, net());
        reply = co_await asking;
    } catch (const std::exception& e) {
        if (self) log(QStringLiteral("wallet send: status of %1 failed: %2").arg(txid, QString::fromUtf8(e.what())));
        co_return std::nullopt;
    }
    // Anything but a plain answer counts as uncertain: the user decides.
    if (!reply.isSuccess() || !reply.value() || !reply.value()->is_object()) co_return std::nullopt;
    const auto state = reply.value()->find("state");
    if (state == reply.value()->end() || !state->is_string()) co_return std::nullopt;
    if (*state == "known") co_return true;
    if (*state == "unknown") co_return false;
    co_return std::nullopt;
}

// True means no earlier transfer stands in the way. False means that one was found and settled,
// that one needs the user's decision, or that the page has gone. An uncertain record is set aside
// instead of ending the loop, so a later one found on chain still wins: with A uncertain and B
// known, B is settled and A is not shown; with B unknown, B is dropped and A is shown.
QCoro::Task<bool> WalletSendController::checkTombstone(WalletSendAsset asset) {
    QPointer<WalletSendController> self(this);
    const QList<WalletTombstone> stones = store().tombstonesOf(asset.network.key, walletNetText(net()));
    std::optional<WalletTombstone> uncertain;
    for (const WalletTombstone& t : stones) {
        std::optional<bool> known;
        // Without a txid there is nothing to look up, so known stays empty and the record counts
        // as uncertain.
        if (!t.txid.isEmpty()) {
            auto asking = onChain(t.network, t.txid);
            known = co_await asking;
        }
        if (!self || isClosed()) co_return false;
        // The comparison is with a full optional because a plain test of known would also pass for
        // a contained false.
        if (known == std::optional<bool>(true)) {
            settlePrevFound(t);
            co_return false;
        }
        if (known == std::optional<bool>(false)) {
            try {
                store().removeTombstone(t.seq);
            } catch (const std::exception& e) {
                // A failed removal is only logged, as the chain's answer already shows that this
                // record need not hold up the new transfer.
                log(QStringLiteral("wallet send: dropping tombstone %1 failed: %2").arg(t.seq).arg(QString::fromUtf8(e.what())));
            }
            continue;
        }
        // Only the first uncertain record is kept, and those the user has already agreed to pass
        // over are skipped. Several open ones are therefore put to the user one after another, one
        // per run.
        if (!uncertain && !m_allowedTombstones.contains(t.seq)) uncertain = t;
    }
    if (uncertain) {
        m_tombstone = uncertain;
        co_return false;
    }
    co_return true;
}

// Runs the steps that matter beyond this page first: the waiting caller is told, the store is
// updated and the home page refreshed even if this page is closed. Only then is the page's own
// state touched.
void WalletSendController::settlePrevFound(const WalletTombstone& found) {
    // Seen on chain after its page cleared it: a caller still waiting hears of it now.
    if (m_deps.sentReports && !found.txid.isEmpty())
        m_deps.sentReports->sighted(WalletSentReports::keyOf(found.network, found.txid), outcomeOf(found.toPending(), found.txid));
    try {
        WalletStore state = store();
        state.removeTombstone(found.seq);
        state.addSentTo(found.family, found.to, found.net);
    } catch (const std::exception& e) {
        log(QStringLiteral("wallet send: settling tombstone %1 failed: %2").arg(found.seq).arg(QString::fromUtf8(e.what())));
    }
    if (m_deps.refreshHome) m_deps.refreshHome();
    if (isClosed()) return;
    if (!found.reqid.isEmpty()) {
        // Another device's request went out with it; this page's transfer is still to be made.
        m_note = zk::tr(QStringLiteral("wallet_send_prev_found_other"));
        // The phase and the plan stay as they are; checkTombstone still returns false, so this
        // attempt stops with the note.
        return;
    }
    // The new transfer is given up before the found one takes its place, so the done phase shows
    // the earlier record and txid and no plan of the new one remains.
    dropSigned();
    m_plan = std::nullopt;
    m_pending = found.toPending();
    m_txid = found.txid;
    m_prevFound = true;
    m_phase = WalletSendPhase::done;
}

// Returns true only when the user has agreed to the very record that was on show. It does not
// start the transfer; continueAndNext does that.
QCoro::Task<bool> WalletSendController::continueDespiteTombstone() {
    QPointer<WalletSendController> self(this);
    const std::optional<WalletTombstone> shown = m_tombstone.get();
    if (!shown || m_preparing.get() || !m_deps.confirm) co_return false;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("wallet_send_prev_continue"));
    args.content = zk::tr(QStringLiteral("wallet_send_prev_continue_desc")) +
                   (shown->txid.isEmpty() ? QString() : QLatin1Char('\n') + shown->txid);
    auto asking = m_deps.confirm(std::move(args));
    const bool yes = co_await asking;
    if (!self || isClosed() || !yes) co_return false;
    // The shown record may have changed during the question. Consent to one seq does not cover
    // another, so the answer is discarded if they differ.
    const std::optional<WalletTombstone> still = m_tombstone.get();
    if (!still || still->seq != shown->seq) co_return false;
    try {
        store().markTombstoneOverride(shown->seq, now());
    } catch (const std::exception& e) {
        log(QStringLiteral("wallet send: marking tombstone %1 failed: %2").arg(shown->seq).arg(QString::fromUtf8(e.what())));
    }
    // checkTombstone reads this set, so the same record does not stop the page a second time, even
    // when the mark in the store could not be written.
    m_allowedTombstones.insert(shown->seq);
    m_tombstone = std::nullopt;
    co_return true;
}

QCoro::Task<> WalletSendController::continueAndNext() {
    QPointer<WalletSendController> self(this);
    auto asking = continueDespiteTombstone();
    const bool go = co_await asking;
    if (!self || !go) co_return;
    auto preparing = next();
    co_await preparing;
}

// Gives a link only when the shown record has a txid, the config is loaded and its network is
// known; otherwise nullopt, so the page has nothing to link to.
std::optional<QString> WalletSendController::tombstoneUrl() const {
    const std::optional<WalletTombstone> t = m_tombstone.get();
    if (!t || t->txid.isEmpty() || !m_config.get()) return std::nullopt;
    const std::optional<WalletNetwork> network = networkOf(t->network);
    if (!network) return std::nullopt;
    return walletTxUrl(*m_config.get(), *network, t->txid);
}

}  // namespace zk
