/*
 * Ties a send page to a sign request. The page registers and takes a lock through the shared nav
 * object, which arbitrates between pages open for the same request, while the local store tells
 * through resumeNow whether signing is still possible. gate and applyRelay fail the page with a
 * message when the request cannot go on, claim and markSent record progress on the server and
 * locally, and reject ends the request. Without a request, lock and gate let an ordinary send
 * pass.
 */
#include "features/wallet/send/wallet_send_relay.h"

#include "core/json.h"
#include "core/text/amount_format.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/wallet/send/wallet_relay_nav.h"
#include "platform/wallet_core/wallet_address.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/wallet/state/wallet_relay_completer.h"
#include "services/wallet/state/wallet_store.h"

#include <QPointer>

namespace zk {

namespace wallet_send_relay_detail {

// EVM contracts are hex, where letter case carries only a checksum, so case is ignored. Addresses
// of the other families are case-sensitive and must match exactly.
bool sameContract(const QString& family, const QString& a, const QString& b) {
    return family == QLatin1String("evm") ? a.compare(b, Qt::CaseInsensitive) == 0 : a == b;
}

// Runs detached, so the arguments are taken by value and outlive the caller. Exceptions end here
// as a log line because nobody awaits the result.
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

WalletSendRelay::WalletSendRelay(WalletSendContext& context) : m_context(context) {}

void WalletSendRelay::attach() {
    const std::optional<WalletRelayRequest>& request = m_context.relayRequest();
    QPointer<WalletRelayNav> nav = m_context.deps().relayNav;
    if (!request || !nav) return;
    QPointer<WalletSendRelay> self(this);
    // Both callbacks capture guarded pointers, so the nav object may still call them after this
    // object is destroyed: the first then does nothing and the second returns no route.
    nav->registerSend(
        request->reqid, m_context.page(), [self, nav] { if (self && nav) nav->bringToFront(self->m_context.routeId()); },
        [self]() -> std::optional<int> { return self ? self->m_context.routeId() : std::nullopt; });
}

void WalletSendRelay::detach() {
    // The lock is released while the page is still registered; only then does the page leave the
    // list.
    unlock();
    if (m_context.relayRequest() && m_context.deps().relayNav)
        m_context.deps().relayNav->unregisterSend(m_context.relayRequest()->reqid, m_context.page());
}

bool WalletSendRelay::busy() const {
    const std::optional<WalletRelayRequest>& request = m_context.relayRequest();
    if (!request || !m_context.deps().relayNav) return false;
    QObject* owner = m_context.deps().relayNav->ownerOf(request->reqid);
    // No owner, or this page as the owner, is not busy.
    return owner && owner != m_context.page();
}

bool WalletSendRelay::lock() {
    const std::optional<WalletRelayRequest>& request = m_context.relayRequest();
    if (!request) return true;
    // A request without a nav object cannot be arbitrated, so the lock is refused instead of
    // granted.
    if (!m_context.deps().relayNav) return false;
    return m_context.deps().relayNav->lock(request->reqid, m_context.page());
}

void WalletSendRelay::unlock() {
    const std::optional<WalletRelayRequest>& request = m_context.relayRequest();
    if (request && m_context.deps().relayNav) m_context.deps().relayNav->unlock(request->reqid, m_context.page());
}

// Read afresh from the store on each call, so a record written since the last call changes the
// answer.
WalletRelayResume WalletSendRelay::resumeNow() const {
    const std::optional<WalletRelayRequest>& request = m_context.relayRequest();
    return walletRelayResumeOf(m_context.store(), request ? request->reqid : QString());
}

QString WalletSendRelay::blockedText(WalletRelayResume resume) {
    switch (resume) {
    case WalletRelayResume::sentUnreported: return zk::tr(QStringLiteral("wallet_relay_sent_unreported"));
    case WalletRelayResume::invalid: return zk::tr(QStringLiteral("wallet_relay_mismatch"));
    case WalletRelayResume::rebroadcast: return zk::tr(QStringLiteral("wallet_relay_other_net"));
    default: return zk::tr(QStringLiteral("wallet_relay_sent"));
    }
}

bool WalletSendRelay::gate() {
    if (!m_context.relayRequest()) return true;
    const WalletRelayResume resume = resumeNow();
    // Set before the early return, so a later pass that finds canSign also clears an earlier true.
    m_rebroadcast = resume == WalletRelayResume::rebroadcast;
    if (resume == WalletRelayResume::canSign) return true;
    // The transfer is already out in this state, so the report to the server is started again, yet
    // the page still fails below and nothing new is signed.
    if (resume == WalletRelayResume::resendComplete) flush();
    m_context.fail(blockedText(resume));
    return false;
}

// Checks run from local to remote: token, own address, recipient, then the peer's registration. An
// empty result after a failed check comes with a message; after a stale ticket it comes without
// one, because a newer load owns the page.
QCoro::Task<std::optional<QList<WalletSendAsset>>> WalletSendRelay::applyRelay(quint64 ticket, QList<WalletSendAsset> assets) {
    namespace d = wallet_send_relay_detail;
    QPointer<WalletSendRelay> self(this);
    // A copy, because the request is read again after the wait below.
    const WalletRelayRequest request = *m_context.relayRequest();
    const WalletConfig& config = *m_context.config().get();
    const std::optional<WalletNetwork> network = config.byKey(request.network);
    std::optional<WalletToken> token;
    if (network && network->family == request.family) {
        if (d::sameContract(request.family, network->native.contract, request.contract)) token = network->native;
        // The native coin is tried first, and the first match wins.
        for (const WalletToken& t : network->tokens)
            if (!token && d::sameContract(request.family, t.contract, request.contract)) token = t;
    }
    // Decimals must agree because they give an integer amount its meaning: 1000000 is 1 at 6
    // decimals but 0.01 at 8.
    if (!token || token->symbol != request.symbol || token->decimals != request.decimals) {
        m_context.fail(zk::tr(QStringLiteral("wallet_relay_mismatch")));
        co_return std::nullopt;
    }
    if (!m_context.own().contains(request.family)) {
        m_context.fail(zk::tr(QStringLiteral("wallet_send_none")));
        co_return std::nullopt;
    }
    if (wallet::WalletAddressCheck::check(request.family, request.to, token->contract, m_context.fromOf(request.family),
                                          config.isTestnet())) {
        m_context.fail(zk::tr(QStringLiteral("wallet_relay_mismatch")));
        co_return std::nullopt;
    }
    if (!request.peer.isEmpty()) {
        auto checking = peerStillIs(request.family, request.to);
        const bool same = co_await checking;
        // self comes first in this test: m_context is reached through this object, which may have
        // been destroyed during the wait.
        if (!self || m_context.stale(ticket)) co_return std::nullopt;
        if (!same) {
            m_context.fail(zk::tr(QStringLiteral("wallet_relay_peer_changed")));
            co_return std::nullopt;
        }
    }
    QList<WalletSendAsset> kept;
    for (const WalletSendAsset& a : assets)
        if (a.network.key == network->key && d::sameContract(request.family, a.token.contract, token->contract)) kept << a;
    if (kept.isEmpty()) {
        m_context.fail(zk::tr(QStringLiteral("wallet_send_none")));
        co_return std::nullopt;
    }
    co_return kept;
}

// Accepts either a bare array or an object holding it under "addresses". A failed reply, another
// shape or a family without an entry gives false, so doubt counts as a changed address.
QCoro::Task<bool> WalletSendRelay::peerStillIs(QString family, QString recipient) {
    auto asking = m_context.deps().repository->addressOf(m_context.peerSn(), m_context.net(), family);
    const Result reply = co_await asking;
    const std::optional<Json>& value = reply.value();
    const Json* list = nullptr;
    if (value && value->is_array()) list = &*value;
    if (value && value->is_object() && value->contains("addresses")) list = &(*value)["addresses"];
    if (!reply.isSuccess() || !list || !list->is_array()) co_return false;
    for (const Json& e : *list) {
        if (!e.is_object() || !e.contains("chain") || !e["chain"].is_string() || !e.contains("address") ||
            !e["address"].is_string())
            continue;
        if (toQString(e["chain"].get<std::string>()) != family) continue;
        // The first well-formed entry of the family decides; a second one for the same family is
        // not looked at.
        co_return wallet::WalletAddressCheck::sameAddress(family, toQString(e["address"].get<std::string>()),
                                                          recipient);
    }
    co_return false;
}

// An empty optional means success. On failure the server's own message is preferred to the general
// text.
QCoro::Task<std::optional<QString>> WalletSendRelay::claim() {
    auto claiming = m_context.deps().repository->signClaim(m_context.relayRequest()->reqid);
    const Reply<WalletRelayRequest> claimed = co_await claiming;
    if (claimed.result.isSuccess()) co_return std::nullopt;
    co_return claimed.result.message().isEmpty() ? zk::tr(QStringLiteral("wallet_relay_claim_failed")) : claimed.result.message();
}

// A store that throws becomes false, so the caller learns that the record is missing without
// having to catch.
bool WalletSendRelay::markSent(const WalletPendingTx& record, const QString& txid) {
    try {
        m_context.store().markRelayBroadcast(record.network, record.reqid, txid, m_context.now());
        return true;
    } catch (const std::exception& e) {
        m_context.log(QStringLiteral("wallet send: recording the sent request failed: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void WalletSendRelay::flush() {
    if (!m_context.deps().completer || m_context.sn().isEmpty()) return;
    QPointer<WalletSendRelay> self(this);
    runDetached(wallet_send_relay_detail::flushLogged(m_context.deps().completer, m_context.sn(),
                                                      [self](const QString& l) { if (self) self->m_context.log(l); }),
                QStringLiteral("wallet relay flush"));
}

// Rejecting is open only in the form phase, with no local transfer pending and with the store
// still allowing a signature; otherwise a transfer already made here could be rejected afterwards.
bool WalletSendRelay::canReject() const {
    if (!m_context.relayRequest() || m_context.phase().get() != WalletSendPhase::form || m_rejecting.get()) return false;
    const WalletStore state = m_context.store();
    if (walletLocalPending(state)) return false;
    return resumeNow() == WalletRelayResume::canSign;
}

// Asks the user, then the server. The preparing flag is held during both waits, which keeps a
// second call out through the check at the top.
QCoro::Task<> WalletSendRelay::reject() {
    QPointer<WalletSendRelay> self(this);
    if (!m_context.relayRequest() || !canReject() || m_context.preparing().get() || m_context.confirming().get()) co_return;
    m_context.setPreparing(true);
    const auto done = [&] {
        if (self) m_context.setPreparing(false);
    };
    auto asking = walletAskDanger(m_context.deps().confirm, QStringLiteral("wallet_relay_reject_title"),
                                  QStringLiteral("wallet_relay_reject_desc"), QStringLiteral("wallet_relay_reject_verb"));
    const bool confirmed = co_await asking;
    if (!self || m_context.closed()) co_return;
    m_context.setPreparing(false);
    // Asked again because the store or the phase may have changed while the dialog was open.
    if (!confirmed || !canReject()) co_return;
    m_context.setPreparing(true);
    m_rejecting = true;
    Result answer;
    try {
        auto rejecting = m_context.deps().repository->signReject(m_context.relayRequest()->reqid);
        answer = co_await rejecting;
    } catch (const std::exception&) {
        // An exception leaves a default Result, which passes through the same branches as a server
        // reply.
        answer = Result();
    }
    if (!self || m_context.closed()) co_return;
    done();
    const QString key = answer.key();
    const auto say = [this](const QString& text) {
        if (m_context.deps().say) m_context.deps().say(text, MessageType::fail);
    };
    // An expired request or one in another state can no longer be signed, so it closes the page
    // just as a successful rejection does.
    if (answer.isSuccess() || key == QLatin1String("wallet.sign_request_expired") ||
        key == QLatin1String("wallet.sign_request_state")) {
        unlock();
        closeSelf();
        co_return;
    }
    if (key == QLatin1String("system.domain_closed")) {
        say(answer.message().isEmpty() ? zk::tr(QStringLiteral("feature_domain_off_desc")) : answer.message());
        co_return;
    }
    // A named refusal is a definite answer, so only its message is shown. Empty keys, upstream
    // failures and system errors leave the outcome unknown and fall through to m_rejectError. The
    // rate limit also starts with "system." and would fall through too, so it is named separately.
    if ((!key.isEmpty() && key != QLatin1String("wallet.upstream_failed") && !key.startsWith(QLatin1String("system."))) ||
        key == QLatin1String("system.rate_limit")) {
        if (!answer.message().isEmpty()) say(answer.message());
        co_return;
    }
    m_rejectError = zk::tr(QStringLiteral("wallet_relay_reject_unknown"));
}

void WalletSendRelay::closeSelf() {
    // Closing by route id hits this page even when another lies on top; closePage is the fallback
    // when that fails.
    if (m_context.deps().relayNav && m_context.deps().relayNav->closeRoute(m_context.routeId())) return;
    if (m_context.deps().closePage) m_context.deps().closePage();
}

}  // namespace zk
