// The send page's part in sign requests of another device: the request fixes
// network, token, recipient and amount; only the page that owns the request
// may claim and sign it; the local records decide whether it may still be
// signed here; the user may reject it from the form.
#include "features/wallet_send/wallet_send_controller.h"

#include "core/text/amount_format.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/wallet_send/wallet_relay_nav.h"
#include "features/wallet_send/wallet_relay_rules.h"
#include "platform/wallet_core/wallet_address.h"
#include "repositories/wallet/wallet_repository.h"
#include "services/wallet/wallet_relay_completer.h"
#include "services/wallet/wallet_store.h"

#include <QPointer>

namespace zk {

// The arguments are taken by value because they must live in the coroutine while the dialog is
// open. Without a confirm function the answer is no, so a dangerous action cannot go ahead
// unasked.
QCoro::Task<bool> walletAskDanger(std::function<QCoro::Task<bool>(ConfirmDialogArgs)> confirm, QString titleKey,
                                  QString descKey, QString verbKey) {
    if (!confirm) co_return false;
    ConfirmDialogArgs args;
    args.title = zk::tr(titleKey);
    args.content = zk::tr(descKey);
    args.confirmText = zk::tr(verbKey);
    args.danger = true;
    auto asking = confirm(std::move(args));
    const bool yes = co_await asking;
    co_return yes;
}

namespace wallet_send_relay_detail {

// In EVM addresses the letter case carries only a checksum, so 0xAB and 0xab name the same
// contract. Elsewhere case is part of the address and the texts must be equal.
bool sameContract(const QString& family, const QString& a, const QString& b) {
    return family == QLatin1String("evm") ? a.compare(b, Qt::CaseInsensitive) == 0 : a == b;
}

}  // namespace wallet_send_relay_detail

// Returns a reference, so the case without a preset needs an object that outlives the call; the
// static empty optional is that object.
const std::optional<WalletRelayRequest>& WalletSendController::relayRequest() const {
    static const std::optional<WalletRelayRequest> none;
    return m_preset ? m_preset->request : none;
}

// A sign request's own peer goes before the preset's, even when it is empty.
QString WalletSendController::peerSn() const {
    if (relayRequest()) return relayRequest()->peer;
    return m_preset ? m_preset->peer : QString();
}

// Busy means that a different page holds the request. A request that nobody owns, or that this
// page owns, is not busy.
bool WalletSendController::relayBusy() const {
    if (!relayRequest() || !m_deps.relayNav) return false;
    QObject* owner = m_deps.relayNav->ownerOf(relayRequest()->reqid);
    return owner && owner != this;
}

// Without a request there is nothing to claim and the answer is true. With a request but no
// relayNav, ownership cannot be established, so the answer is false.
bool WalletSendController::lockRelay() {
    if (!relayRequest()) return true;
    if (!m_deps.relayNav) return false;
    return m_deps.relayNav->lock(relayRequest()->reqid, this);
}

void WalletSendController::unlockRelay() {
    if (relayRequest() && m_deps.relayNav) m_deps.relayNav->unlock(relayRequest()->reqid, this);
}

// Worked out from the store on each call and not cached, because another page or an earlier run
// may have changed the records since the last look.
WalletRelayResume WalletSendController::relayResumeNow() const {
    return walletRelayResumeOf(store(), relayRequest() ? relayRequest()->reqid : QString());
}

QString WalletSendController::relayBlockedText(WalletRelayResume resume) {
    switch (resume) {
    case WalletRelayResume::sentUnreported: return zk::tr(QStringLiteral("wallet_relay_sent_unreported"));
    case WalletRelayResume::invalid: return zk::tr(QStringLiteral("wallet_relay_mismatch"));
    case WalletRelayResume::rebroadcast: return zk::tr(QStringLiteral("wallet_relay_other_net"));
    // Callers deal with canSign before they come here, so this text is for the remaining states,
    // such as resendComplete.
    default: return zk::tr(QStringLiteral("wallet_relay_sent"));
    }
}

// Decides from the local records whether the page may go on to sign. Every state but canSign ends
// in fail() with the matching text.
bool WalletSendController::relayGate() {
    if (!relayRequest()) return true;
    const WalletRelayResume resume = relayResumeNow();
    // Set before the early return, so a rebroadcast flag from an earlier call is cleared when the
    // request can be signed again.
    m_relayRebroadcast = resume == WalletRelayResume::rebroadcast;
    if (resume == WalletRelayResume::canSign) return true;
    // Reporting is started again, but the page is still blocked: what is owed here is the report,
    // not another signature.
    if (resume == WalletRelayResume::resendComplete) flushRelay();
    fail(relayBlockedText(resume));
    return false;
}

// Narrows the page's assets to the one the request names. Nullopt means the page must not go on,
// either after fail() has set a text or silently when the page is gone or the ticket is stale. It
// needs a request and a loaded config, as both are dereferenced at the start.
QCoro::Task<std::optional<QList<WalletSendAsset>>> WalletSendController::applyRelay(quint64 ticket,
                                                                                   QList<WalletSendAsset> assets) {
    namespace d = wallet_send_relay_detail;
    QPointer<WalletSendController> self(this);
    // A copy, since the request is still used after the wait for the peer's address.
    const WalletRelayRequest request = *relayRequest();
    const WalletConfig& config = *m_config.get();
    const std::optional<WalletNetwork> network = config.byKey(request.network);
    std::optional<WalletToken> token;
    if (network && network->family == request.family) {
        // The native coin is tried first, then the tokens; the test on token inside the loop keeps
        // the first match.
        if (d::sameContract(request.family, network->native.contract, request.contract)) token = network->native;
        for (const WalletToken& t : network->tokens)
            if (!token && d::sameContract(request.family, t.contract, request.contract)) token = t;
    }
    // A matching contract is not enough. The decimals fix what the amount is worth: 1500000
    // smallest units are 1.5 at 6 decimals but 0.0000000000015 at 18, so a difference here would
    // have the user approve another sum than the one requested.
    if (!token || token->symbol != request.symbol || token->decimals != request.decimals) {
        fail(zk::tr(QStringLiteral("wallet_relay_mismatch")));
        co_return std::nullopt;
    }
    if (!m_own.contains(request.family)) {
        fail(zk::tr(QStringLiteral("wallet_send_none")));
        co_return std::nullopt;
    }
    // A result from the check is an objection to the recipient, so any result at all refuses the
    // request.
    if (wallet::WalletAddressCheck::check(request.family, request.to, token->contract, m_own.value(request.family),
                                          config.isTestnet())) {
        fail(zk::tr(QStringLiteral("wallet_relay_mismatch")));
        co_return std::nullopt;
    }
    if (!request.peer.isEmpty()) {
        auto checking = peerStillIs(request.family, request.to);
        const bool same = co_await checking;
        // A stale ticket ends without a text, so that an outdated run does not put its error over
        // the state of a newer one.
        if (!self || stale(ticket)) co_return std::nullopt;
        if (!same) {
            fail(zk::tr(QStringLiteral("wallet_relay_peer_changed")));
            co_return std::nullopt;
        }
    }
    QList<WalletSendAsset> kept;
    // Both network and contract are compared, because the same contract address can exist on more
    // than one network.
    for (const WalletSendAsset& a : assets)
        if (a.network.key == network->key && d::sameContract(request.family, a.token.contract, token->contract)) kept << a;
    if (kept.isEmpty()) {
        fail(zk::tr(QStringLiteral("wallet_send_none")));
        co_return std::nullopt;
    }
    co_return kept;
}

// Puts the request's recipient and amount into the form. The amount is formatted with the
// request's own decimals, which applyRelay compares with the configured token.
void WalletSendController::applyRelayLocks() {
    if (!relayRequest()) return;
    m_address = relayRequest()->to;
    m_amount = AmountFormat::trimmed(relayRequest()->amount, int(relayRequest()->decimals));
}

// Asks for the peer's present address and compares it with the recipient. Whatever is not a clear
// match, such as a failed reply, an odd shape or no entry for the family, counts as changed. No
// member is touched after the wait, so no guard on the controller is needed.
QCoro::Task<bool> WalletSendController::peerStillIs(QString family, QString recipient) {
    auto asking = m_deps.repository->addressOf(peerSn(), net(), family);
    const Result reply = co_await asking;
    const std::optional<Json>& value = reply.value();
    const Json* list = nullptr;
    if (value && value->is_array()) list = &*value;
    // The list may come bare or inside an object under "addresses"; list points into reply, which
    // stays alive in the coroutine until the end.
    if (value && value->is_object() && value->contains("addresses")) list = &(*value)["addresses"];
    if (!reply.isSuccess() || !list || !list->is_array()) co_return false;
    for (const Json& e : *list) {
        if (!e.is_object() || !e.contains("chain") || !e["chain"].is_string() || !e.contains("address") ||
            !e["address"].is_string())
            continue;
        if (QString::fromStdString(e["chain"].get<std::string>()) != family) continue;
        // The first well-formed entry of the family decides; later ones for the same family are
        // not looked at.
        co_return wallet::WalletAddressCheck::sameAddress(family, QString::fromStdString(e["address"].get<std::string>()),
                                                          recipient);
    }
    co_return false;
}

// Looks at the records again for a transaction that is already signed, since they may have changed
// after relayGate. In the rebroadcast state only the transaction already on record may go out: the
// saved raw must be the same, or the txid must match. A newly signed one would be a second payment
// for the same request, so it is dropped and the claim is released.
bool WalletSendController::relayMayBroadcast(const WalletPendingTx& record, const QString& raw) {
    const WalletRelayResume resume = walletRelayResumeOf(store(), record.reqid);
    if (resume == WalletRelayResume::canSign) return true;
    if (resume == WalletRelayResume::rebroadcast) {
        for (const WalletPendingTx& saved : store().pending()) {
            if (saved.key() != record.key() || saved.reqid != record.reqid) continue;
            // An empty txid proves nothing, as two records without one would compare equal; then
            // only the raw data counts.
            if (saved.raw == raw || (!record.txid.isEmpty() && saved.txid == record.txid)) return true;
        }
    }
    dropSigned();
    unlockRelay();
    if (!isClosed()) fail(relayBlockedText(resume));
    return false;
}

// Returns false instead of throwing, so the caller learns that the broadcast is not on record and
// can still carry on.
bool WalletSendController::markRelaySent(const WalletPendingTx& record, const QString& txid) {
    try {
        store().markRelayBroadcast(record.network, record.reqid, txid, now());
        return true;
    } catch (const std::exception& e) {
        log(QStringLiteral("wallet send: recording the sent request failed: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

namespace wallet_send_relay_detail {
// Kept outside the controller because the report may outlast the page: it holds only a guarded
// completer, the sn and a log function.
QCoro::Task<> flushLogged(QPointer<WalletRelayCompleter> completer, QString sn, std::function<void(const QString&)> log) {
    if (!completer) co_return;
    try {
        auto flushing = completer->flush(std::move(sn));
        co_await flushing;
    } catch (const std::exception& e) {
        if (log) log(QStringLiteral("wallet send: reporting the sent requests failed: ") + QString::fromUtf8(e.what()));
    }
}
}  // namespace wallet_send_relay_detail

void WalletSendController::flushRelay() {
    if (!m_deps.completer || m_sn.isEmpty()) return;
    // The log callback goes through this guard, since the controller may be gone by the time a
    // failure is logged.
    QPointer<WalletSendController> self(this);
    runDetached(wallet_send_relay_detail::flushLogged(m_deps.completer, m_sn,
                                                      [self](const QString& l) { if (self) self->log(l); }),
                QStringLiteral("wallet relay flush"));
}

// Rejecting is offered only while nothing has been signed or sent for the request here: the page
// is on its form, no local transfer is pending and the records still say canSign.
bool WalletSendController::canRejectRelay() const {
    if (!relayRequest() || m_phase.get() != WalletSendPhase::form || m_relayRejecting.get()) return false;
    const WalletStore state = store();
    if (walletLocalPending(state)) return false;
    return relayResumeNow() == WalletRelayResume::canSign;
}

void WalletSendController::requestRejectRelay() { launch(rejectRelay()); }

QCoro::Task<> WalletSendController::rejectRelay() {
    QPointer<WalletSendController> self(this);
    if (!relayRequest() || !canRejectRelay() || m_preparing.get() || m_confirming.get() || m_broadcasting) co_return;
    // Held while the question is open, so that actions which test m_preparing, such as
    // continueDespiteTombstone, do not start beside it.
    m_preparing = true;
    const auto done = [&] {
        if (self) m_preparing = false;
    };
    auto asking = walletAskDanger(m_deps.confirm, QStringLiteral("wallet_relay_reject_title"), QStringLiteral("wallet_relay_reject_desc"),
                                  QStringLiteral("wallet_relay_reject_verb"));
    const bool confirmed = co_await asking;
    if (!self || isClosed()) co_return;
    m_preparing = false;
    // The records are examined again because they may have changed during the question; a request
    // signed meanwhile must not be rejected.
    if (!confirmed || !canRejectRelay()) co_return;
    m_preparing = true;
    m_relayRejecting = true;
    Result answer;
    try {
        auto rejecting = m_deps.repository->signReject(relayRequest()->reqid);
        answer = co_await rejecting;
    } catch (const std::exception&) {
        answer = Result();
    }
    if (!self || isClosed()) co_return;
    done();
    const QString key = answer.key();
    // An expired request, or one whose state no longer allows a rejection, has nothing left to
    // reject, so it ends like a success: the claim is released and the page closes.
    if (answer.isSuccess() || key == QLatin1String("wallet.sign_request_expired") ||
        key == QLatin1String("wallet.sign_request_state")) {
        unlockRelay();
        closeSelf();
        co_return;
    }
    if (key == QLatin1String("system.domain_closed")) {
        if (m_deps.say)
            m_deps.say(answer.message().isEmpty() ? zk::tr(QStringLiteral("feature_domain_off_desc")) : answer.message(),
                       MessageType::fail);
        co_return;
    }
    // Separates a definite refusal from an unknown outcome. A named error outside the system
    // group, or the rate limit, shows the message it came with. An empty key,
    // wallet.upstream_failed and the other system errors fall through, because the rejection may
    // have gone in all the same.
    if ((!key.isEmpty() && key != QLatin1String("wallet.upstream_failed") && !key.startsWith(QLatin1String("system."))) ||
        key == QLatin1String("system.rate_limit")) {
        if (!answer.message().isEmpty() && m_deps.say) m_deps.say(answer.message(), MessageType::fail);
        co_return;
    }
    m_rejectError = zk::tr(QStringLiteral("wallet_relay_reject_unknown"));
}

// Closing by route comes first; closePage is the fallback when there is no relayNav or it did not
// close the route.
void WalletSendController::closeSelf() {
    if (m_deps.relayNav && m_deps.relayNav->closeRoute(m_routeId)) return;
    if (m_deps.closePage) m_deps.closePage();
}

}  // namespace zk
