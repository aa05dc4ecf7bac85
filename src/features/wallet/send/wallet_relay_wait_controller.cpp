/*
 * Follows one sign request until it reaches a final outcome. The loop asks signWatch for news and
 * passes replies through handle to apply or expired, which set the outcome; cancel and refreshNow
 * use the same path, so a late reply cannot overturn a settled outcome. The loop runs only while
 * the page is shown, in front and under the same account, and setShown or onAppState launches it
 * again. The configuration is loaded separately and serves only the transaction link.
 */
#include "features/wallet/send/wallet_relay_wait_controller.h"

#include "core/translator.h"
#include "core/util/int_range.h"
#include "layout/page_chrome.h"
#include "layout/shell_controller.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/wallet/state/wallet_store.h"

#include <QPointer>

namespace zk {

namespace wallet_relay_wait_detail {

// The order states are applied in; a state before the last applied one is old news.
int rank(WalletRelayState s) { return static_cast<int>(s); }

}  // namespace wallet_relay_wait_detail

WalletRelayWaitController::WalletRelayWaitController(WalletRelayDeps deps, std::optional<WalletRelayWaitArgs> args,
                                                     QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_waker(this), m_configWaker(this) {
    if (!m_deps.repository || !m_deps.stores) throw std::logic_error("the wait page needs the wallet repository and stores");
    if (args) {
        m_reqid = args->reqid;
        m_pushed = args->pushed;
        m_preset = args->preset;
        // The route counts as having given a state only above 0. State 1 is pending, and its time
        // is noted at once so that expired can judge it even if no reply arrives first.
        m_stateGiven = args->state > 0;
        m_lastState = args->state;
        m_givenNet = args->net;
        if (args->state == 1) {
            m_lastApplied = WalletRelayState::pending;
            markPending();
        }
    }
}

WalletRelayWaitController::~WalletRelayWaitController() = default;

// Chosen on first use and then kept: the route's net, else the preset's, else the one the account
// is viewing. onInit calls this early, so a later change of view does not move the page to another
// net.
WalletNet WalletRelayWaitController::net() const {
    if (!m_net) {
        if (m_givenNet)
            m_net = *m_givenNet;
        else if (m_preset && m_preset->net)
            m_net = *m_preset->net;
        else
            m_net = m_deps.stores->viewNetOf(currentSn());
    }
    return *m_net;
}

// Notes the moment on two clocks, because expired compares both spans.
void WalletRelayWaitController::markPending() {
    m_pendingSince = m_deps.time.clock->nowMs();
    m_pendingWatch = m_deps.time.clock->monotonicMs();
}

void WalletRelayWaitController::onInit() {
    BaseController::onInit();
    (void)net();
    updateTitle(zk::tr(QStringLiteral("wallet_relay_wait_title")));
    if (m_deps.shell) m_chrome = m_deps.shell->pageChrome();
    if (m_chrome) {
        m_chrome->enterPage();
        m_chrome->setTitle(zk::tr(QStringLiteral("wallet_relay_wait_title")));
    }
    // Without an id there is nothing to watch, so the page goes straight to unknown, and neither
    // the loop nor the configuration load starts.
    if (m_reqid.isEmpty()) {
        m_outcome = WalletRelayWaitOutcome::unknown;
        m_message = zk::tr(QStringLiteral("wallet_load_failed"));
        return;
    }
    m_sessionSn = currentSn();
    if (m_deps.lifecycle)
        connect(m_deps.lifecycle, &AppLifecycle::stateChanged, this,
                [this](AppLifecycle::State state) { onAppState(state); });
    launch(loadConfig());
    launch(loop());
}

void WalletRelayWaitController::onClose() {
    if (m_deps.lifecycle) disconnect(m_deps.lifecycle, nullptr, this, nullptr);
    wake();
    m_timer.reset();
    BaseController::onClose();
}

// Hiding does not stop the loop at once; it ends at its next check. If the page returns before
// that, the old loop carries on and the new one leaves at m_looping. m_sessionSn is renewed first,
// or a loop after an account change would drop its reply and end.
void WalletRelayWaitController::setShown(bool shown) {
    const bool again = shown && !m_shown;
    m_shown = shown;
    if (again && !isClosed() && !m_reqid.isEmpty()) {
        m_sessionSn = currentSn();
        launch(loop());
    }
}

void WalletRelayWaitController::onAppState(AppLifecycle::State s) {
    using S = AppLifecycle::State;
    if (s == S::hidden || s == S::paused || s == S::detached) {
        m_foreground = false;
        if (m_timer) wake();  // a loop waiting out a back-off ends now rather than watch in the background
    } else if (s == S::resumed && !m_foreground) {
        m_foreground = true;
        if (!isClosed() && !m_reqid.isEmpty()) {
            m_sessionSn = currentSn();
            launch(loop());
        }
    }
}

void WalletRelayWaitController::wake() {
    m_timer.reset();
    m_waker.notify();
}

// claimed is not final, because the request can still end as done or rejected.
bool WalletRelayWaitController::terminal() const {
    return m_outcome.get() != WalletRelayWaitOutcome::waiting && m_outcome.get() != WalletRelayWaitOutcome::claimed;
}

// done and unknown are left out: the first has been sent, and for the second the page has not
// established how the request ended.
bool WalletRelayWaitController::canAgain() const {
    const WalletRelayWaitOutcome o = m_outcome.get();
    return o == WalletRelayWaitOutcome::rejected || o == WalletRelayWaitOutcome::cancelled ||
           o == WalletRelayWaitOutcome::expired;
}

QCoro::Task<> WalletRelayWaitController::loop() {
    QPointer<WalletRelayWaitController> self(this);
    if (m_looping) co_return;
    m_looping = true;
    // Clears m_looping on every way out, exceptions included; otherwise no later loop could start.
    // The QPointer covers a controller destroyed during a wait.
    struct Clear {
        QPointer<WalletRelayWaitController> self;
        ~Clear() {
            if (self) self->m_looping = false;
        }
    } clear{self};
    while (!isClosed()) {
        if (!m_shown || !m_foreground || terminal()) co_return;
        auto watching = m_deps.repository->signWatch(m_reqid, m_lastState);
        const Reply<WalletRelayRequest> reply = co_await watching;
        if (!self || isClosed()) co_return;
        if (currentSn() != m_sessionSn) co_return;
        // After a handled reply the loop asks again without a pause of its own, and the check at
        // the top ends it if the outcome is final.
        if (handle(reply)) {
            m_backoff.reset();
            continue;
        }
        if (terminal()) co_return;
        // The waits are kFirstWaitMs, then twice that, then four times, up to kLongestWaitMs.
        // m_backoff is a member, so a loop launched again after a pause goes on from the last
        // wait; only a handled reply resets it.
        qint64 wait = m_backoff ? *m_backoff * 2 : kFirstWaitMs;
        if (wait > kLongestWaitMs) wait = kLongestWaitMs;
        m_backoff = wait;
        Waker* waker = &m_waker;
        m_timer = m_deps.time.oneShot(wait, [waker] { waker->notify(); });
        // Ends by the timer or by wake, which onClose, a move to the background and a successful
        // cancel call. The conditions at the top then decide whether to go on.
        co_await m_waker.next();
        if (!self) co_return;
        m_timer.reset();
    }
}

// True means no back-off is needed, which includes a closed page or a settled outcome, where the
// reply is ignored. A failure or a reply for another reqid leaves the outcome as it was and only
// sets the unsure text.
bool WalletRelayWaitController::handle(const Reply<WalletRelayRequest>& reply) {
    if (isClosed() || terminal()) return true;
    if (!reply.result.isSuccess() && reply.result.key() == QLatin1String("wallet.sign_request_expired")) {
        expired();
        return true;
    }
    if (reply.result.isSuccess() && reply.value && reply.value->reqid == m_reqid) {
        apply(*reply.value);
        return true;
    }
    m_message = zk::tr(QStringLiteral("wallet_relay_unsure"));
    return false;
}

void WalletRelayWaitController::apply(const WalletRelayRequest& request) {
    namespace d = wallet_relay_wait_detail;
    // The watch and refreshNow can answer out of order: once claimed has been applied, a late
    // pending is dropped. An equal state is applied again and renews the request's data.
    if (m_lastApplied && d::rank(request.state) < d::rank(*m_lastApplied)) return;
    m_request = request;
    m_message = QString();
    m_lastState = static_cast<int>(request.state);
    m_lastApplied = request.state;
    switch (request.state) {
    case WalletRelayState::pending:
        // Each pending reply renews the time, so expired measures from the last one and not from
        // the first.
        markPending();
        m_outcome = WalletRelayWaitOutcome::waiting;
        break;
    case WalletRelayState::claimed: m_outcome = WalletRelayWaitOutcome::claimed; break;
    case WalletRelayState::done:
        m_outcome = WalletRelayWaitOutcome::done;
        notifyDone(request);
        break;
    case WalletRelayState::rejected: m_outcome = WalletRelayWaitOutcome::rejected; break;
    case WalletRelayState::cancelled: m_outcome = WalletRelayWaitOutcome::cancelled; break;
    }
}

// Reports expired only if the request was pending a short while ago; otherwise it may have been
// claimed or finished unseen, and the outcome is unknown.
void WalletRelayWaitController::expired() {
    m_message = QString();
    bool trusted = false;
    if (m_stateGiven && m_lastApplied == WalletRelayState::pending && m_pendingSince && m_pendingWatch) {
        const qint64 watched = m_deps.time.clock->monotonicMs() - *m_pendingWatch;
        const qint64 clocked = m_deps.time.clock->nowMs() - *m_pendingSince;
        // Takes the longer span, since the wall clock can be set back and a monotonic clock may
        // stand still during sleep. With 5000 ms on one and 65000 on the other, 65000 is compared.
        trusted = std::max(watched, clocked) <= kExpiryTrustMs;
    }
    m_outcome = trusted ? WalletRelayWaitOutcome::expired : WalletRelayWaitOutcome::unknown;
}

void WalletRelayWaitController::notifyDone(const WalletRelayRequest& request) {
    if (m_notified) return;
    // Set before the callback runs, so a callback that throws or leads back here is not called
    // twice.
    m_notified = true;
    if (!m_preset || !m_preset->onSent) return;
    WalletTransferOutcome outcome{walletNetText(request.net), request.family, request.network, request.symbol,
                                  saturatedInt(request.decimals),     request.amount, request.contract, request.txid,
                                  request.to};
    try {
        m_preset->onSent(outcome);
    } catch (const std::exception& e) {
        if (m_deps.log) m_deps.log(QStringLiteral("wallet relay: the sent callback failed: ") + QString::fromUtf8(e.what()));
    }
}

// Tries three times, waiting 1000 ms after the first failure and 2000 after the second, then gives
// up silently; txUrl simply stays without a link. A successful reply for another net is not stored
// and not retried.
QCoro::Task<> WalletRelayWaitController::loadConfig() {
    QPointer<WalletRelayWaitController> self(this);
    for (int attempt = 0; attempt < 3 && !isClosed(); ++attempt) {
        Reply<WalletConfig> reply;
        bool failed = false;
        try {
            auto loading = m_deps.repository->config(net());
            reply = co_await loading;
        } catch (...) {
            failed = true;
        }
        if (!self || isClosed()) co_return;
        if (!failed && reply.result.isSuccess()) {
            if (reply.value && reply.value->servesNet(net())) m_config = reply.value;
            co_return;
        }
        if (attempt == 2) co_return;
        // Has its own waker, so a wake meant for the watch loop does not cut this pause short. The
        // timer is held in a local for as long as the wait lasts.
        Waker* waker = &m_configWaker;
        auto timer = m_deps.time.oneShot(1000 * (attempt + 1), [waker] { waker->notify(); });
        co_await m_configWaker.next();
        if (!self) co_return;
    }
}

void WalletRelayWaitController::again() {
    if (!canAgain() || !m_deps.openCreate) return;
    WalletSendPreset preset = m_preset.value_or(WalletSendPreset{});
    preset.onSent = m_preset ? m_preset->onSent : nullptr;
    preset.net = net();
    m_deps.openCreate(std::move(preset));
}

void WalletRelayWaitController::requestCancel() { launch(cancel()); }

QCoro::Task<> WalletRelayWaitController::cancel() {
    QPointer<WalletRelayWaitController> self(this);
    if (m_outcome.get() != WalletRelayWaitOutcome::waiting || m_cancelling.get() || m_reqid.isEmpty()) co_return;
    m_cancelling = true;
    auto asking = walletAskDanger(m_deps.confirm, QStringLiteral("wallet_relay_cancel_title"), QStringLiteral("wallet_relay_cancel_desc"),
                                  QStringLiteral("wallet_relay_cancel"));
    const bool confirmed = co_await asking;
    if (!self) co_return;
    // The loop keeps running behind the dialog, so the request may have been claimed or finished
    // by the time the user confirms.
    if (!confirmed || isClosed() || m_outcome.get() != WalletRelayWaitOutcome::waiting) {
        m_cancelling = false;
        co_return;
    }
    auto cancelling = m_deps.repository->signCancel(m_reqid);
    const Result answer = co_await cancelling;
    if (!self) co_return;
    if (isClosed()) {
        m_cancelling = false;
        co_return;
    }
    if (answer.isSuccess()) {
        // Set from the answer without waiting for the watch to report it. wake then ends a loop
        // that is sitting out a back-off.
        m_outcome = WalletRelayWaitOutcome::cancelled;
        m_message = QString();
        wake();
    } else if (answer.key() == QLatin1String("wallet.sign_request_state")) {
        // Someone else moved the request on, so its real state is fetched first. The text must
        // come after that, because apply clears m_message.
        auto refreshing = refreshNow();
        co_await refreshing;
        if (!self) co_return;
        if (!isClosed()) m_message = zk::tr(QStringLiteral("wallet_relay_cancel_taken"));
    } else if (answer.key() == QLatin1String("wallet.sign_request_expired")) {
        expired();
    } else {
        m_message = answer.message().isEmpty() ? zk::tr(QStringLiteral("wallet_relay_unsure")) : answer.message();
    }
    m_cancelling = false;
}

QCoro::Task<> WalletRelayWaitController::refreshNow() {
    QPointer<WalletRelayWaitController> self(this);
    if (isClosed() || m_reqid.isEmpty()) co_return;
    auto getting = m_deps.repository->signGet(m_reqid);
    const Reply<WalletRelayRequest> reply = co_await getting;
    if (!self || isClosed()) co_return;
    handle(reply);
}

std::optional<QString> WalletRelayWaitController::txUrl() const {
    const std::optional<WalletConfig>& config = m_config.get();
    const std::optional<WalletRelayRequest>& request = m_request.get();
    // A link needs the configuration and the request to be on the same net, or the txid would be
    // looked up on the wrong explorer.
    if (!config || !request || config->net() != request->net || request->txid.isEmpty()) return std::nullopt;
    const std::optional<WalletNetwork> network = config->byKey(request->network);
    if (!network) return std::nullopt;
    return walletTxUrl(*config, *network, request->txid);
}

void WalletRelayWaitController::finish() {
    if (m_deps.back) m_deps.back();
}

void WalletRelayWaitController::openTx() {
    if (const std::optional<QString> url = txUrl(); url && m_deps.openUrl) m_deps.openUrl(*url);
}

}  // namespace zk
