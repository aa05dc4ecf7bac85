/*
 * Drives the page that connects an external wallet or asks it for a signature. onInit builds the
 * flow and listens to it, load starts the service and then the first QR attempt, and onState turns
 * each flow state into the values the page shows. m_attempt and m_paired remember whether a QR
 * attempt is running and whether it got as far as a code, which decides how a failure is handled.
 * The coroutines check self and m_closed after waiting, before they touch members again. A sign-in
 * proof comes in through the relay and waits in m_proof until someone asks for it.
 */
#include "features/wallet/ext/ext_connect_controller.h"

#include "core/net/net_failure.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "layout/page_chrome.h"
#include "layout/shell_controller.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/wallet/ext/ext_errors.h"

#include <QDebug>
#include <QPointer>

#include <utility>

namespace zk {

namespace ext_connect_controller_detail {

// The sign-in sink as the flow sees it: what it submits goes on to the sink,
// and a proof the sink took is handed on in the same call. Awaiting the sink's
// proof instead would keep a frame waiting for good when the page is left
// without one.
class ProofRelay : public ExtConnectSink {
public:
    ProofRelay(std::shared_ptr<ExtLoginSink> sink, std::function<void(const QString&)> proofed)
        : m_sink(std::move(sink)), m_proofed(std::move(proofed)) {}

    QCoro::Task<std::optional<ExtNonce>> nonce() override { return m_sink->nonce(); }
    bool statementOk(const QString& statement) const override { return m_sink->statementOk(statement); }
    bool binds() const override { return m_sink->binds(); }
    QCoro::Task<ExtSinkResult> submit(QString address, QString message, QString signature, QString walletId) override {
        // Copies: the relay may go while the sink answers.
        const std::shared_ptr<ExtLoginSink> sink = m_sink;
        const std::function<void(const QString&)> proofed = m_proofed;
        auto submitting = sink->submit(std::move(address), std::move(message), std::move(signature), std::move(walletId));
        ExtSinkResult result = co_await submitting;
        if (sink->done()) {
            // Taken already: the read ends without waiting.
            auto reading = sink->proof();
            const QString proof = co_await reading;
            // Called before the result is returned, so the controller has the proof by the time
            // the flow learns that the submit succeeded.
            if (proofed) proofed(proof);
        }
        co_return result;
    }

private:
    std::shared_ptr<ExtLoginSink> m_sink;
    std::function<void(const QString&)> m_proofed;
};

}  // namespace ext_connect_controller_detail

ExtConnectController::ExtConnectController(ExtConnectDeps deps, ExtConnectArgs args, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_args(std::move(args)) {
    if (!m_deps.service || !m_deps.repo) throw std::logic_error("the connect page needs the external-wallet service");
    // Only a sign-in sink is wrapped; another kind goes to the flow unchanged. The swap has to
    // happen before onInit, which copies m_args.sink into the flow's dependencies.
    if (auto login = std::dynamic_pointer_cast<ExtLoginSink>(m_args.sink)) {
        // The relay is shared with the flow and its running tasks, so it may call back after the
        // controller has gone.
        QPointer<ExtConnectController> self(this);
        m_args.sink = std::make_shared<ext_connect_controller_detail::ProofRelay>(std::move(login), [self](const QString& proof) {
            if (self) self->proofed(proof);
        });
    }
}

ExtConnectController::~ExtConnectController() {
    m_closed = true;
    // Covers a controller destroyed without onClose. After a normal close this is the second
    // dispose, so the flow has to tolerate being disposed twice.
    if (m_flow) m_flow->dispose();
}

void ExtConnectController::onInit() {
    BaseController::onInit();
    // A sign-only page leaves m_chrome unset, so it changes neither the shell's title nor its
    // actions.
    if (!signOnly() && m_deps.shell) m_chrome = m_deps.shell->pageChrome();
    if (m_chrome) m_chrome->setActions({});
    retranslate();
    m_hostState.set(m_deps.service->hostState().get());
    m_deps.service->hostState().changes(this, [this](ExtHostState s) {
        if (!m_closed) m_hostState.set(s);
    });
    ExtConnectFlow::Deps flow;
    flow.service = m_deps.service;
    flow.repo = m_deps.repo;
    flow.sink = m_args.sink;
    flow.timers = m_deps.timers;
    flow.log = [](const QString& line) { qInfo().noquote() << line; };
    m_flow = std::make_unique<ExtConnectFlow>(std::move(flow));
    // Connected before load is launched, so the first states of the first attempt already reach
    // onState.
    connect(m_flow.get(), &ExtConnectFlow::stateChanged, this, [this](const ExtConnectState& s) { onState(s); });
    if (!signOnly()) launch(loadConfig());
    launch(load());
}

void ExtConnectController::onClose() {
    m_closed = true;
    if (m_flow) {
        // Disconnected first, so that states the flow emits while it is being disposed do not
        // reach a closing page.
        disconnect(m_flow.get(), nullptr, this, nullptr);
        m_flow->dispose();
    }
    BaseController::onClose();
}

void ExtConnectController::retranslate() {
    if (signOnly()) return;
    if (m_chrome) m_chrome->setTitle(zk::tr(QStringLiteral("wallet_ext_connect")));
    updateTitle(zk::tr(QStringLiteral("wallet_ext_connect")));
}

QCoro::Task<> ExtConnectController::loadConfig() {
    QPointer<ExtConnectController> self(this);
    auto asking = m_deps.repo->config(WalletNet::mainnet);
    const Reply<WalletConfig> reply = co_await asking;
    if (!self || m_closed) co_return;
    // A failed reply, or a config that does not serve mainnet, is dropped without a message;
    // networkName then falls back to the chain id.
    if (reply.value && reply.value->servesNet(WalletNet::mainnet)) m_config.set(reply.value);
}

// In sign-only mode a finished signature still counts as in progress, which keeps load from
// starting a new code over the result.
bool ExtConnectController::inProgress() const {
    const ExtConnectState& s = m_state.get();
    return std::holds_alternative<ExtCWaitSign>(s) || std::holds_alternative<ExtCBinding>(s) ||
           (signOnly() && std::holds_alternative<ExtCDone>(s));
}

// The flow's state goes before the flag: a live code or a timeout is shown even if m_qrFailed is
// set, and the flag only chooses between failed and spinner in the other states.
ExtQrSlot ExtConnectController::qrSlot() const {
    if (std::holds_alternative<ExtCPairing>(m_state.get())) return ExtQrSlot::qr;
    if (std::holds_alternative<ExtCTimeout>(m_state.get())) return ExtQrSlot::timeout;
    return m_qrFailed.get() ? ExtQrSlot::failed : ExtQrSlot::spinner;
}

QString ExtConnectController::pairingUri() const {
    const auto* p = std::get_if<ExtCPairing>(&m_state.get());
    return p ? p->uri : QString();
}

std::optional<WalletNetwork> ExtConnectController::networkOf(qint64 chainId) const {
    if (const std::optional<WalletConfig>& c = m_config.get()) {
        for (const WalletNetwork& n : c->networks)
            if (n.family == QLatin1String("evm") && n.chainId == chainId) return n;
    }
    return std::nullopt;
}

// Without a config, or when the network has no name in it, chain 137 is shown as "eip155:137".
QString ExtConnectController::networkName(qint64 chainId) const {
    const std::optional<WalletNetwork> n = networkOf(chainId);
    if (n && !n->name.isEmpty()) return n->name;
    return QStringLiteral("eip155:") + QString::number(chainId);
}

// Sorts start-up failures into two kinds: those the host state already shows stay quiet, the rest
// set the error text. Neither kind goes on to a QR attempt.
QCoro::Task<> ExtConnectController::load() {
    QPointer<ExtConnectController> self(this);
    bool quiet = false;
    bool failed = false;
    try {
        auto starting = m_deps.service->ensureStarted(true);
        co_await starting;
    } catch (const ExtVaultBusy&) {
        quiet = true;
    } catch (const ExtVaultCorrupt&) {
        quiet = true;
    } catch (const ExtVaultUnavailable&) {
        quiet = true;
    } catch (const StateError&) {
        quiet = true;
    } catch (...) {
        failed = true;
    }
    if (!self || m_closed) co_return;
    if (quiet) co_return;  // the host state shows it
    if (failed) {
        m_errorText.set(extText(QString(), ExtTextArgs{{}, {}, true}));
        co_return;
    }
    // load also runs after the records are cleared, when a code may be up or a signature pending;
    // neither is replaced.
    if (!inProgress() && !std::holds_alternative<ExtCPairing>(m_state.get())) startQr(true);
}

void ExtConnectController::clearNotices() {
    m_errorText.set(std::nullopt);
    m_ocaNotice.set(false);
    m_qrFailed.set(false);
    m_qrErrorText.set(std::nullopt);
}

// An automatic restart keeps the error text and the notice, so the user can still read why the
// last attempt ended; a manual one clears them. The members are set before startWc because a QCoro
// task begins running at the call and may report a state at once.
void ExtConnectController::startQr(bool automatic) {
    if (!automatic) clearNotices();
    m_qrFailed.set(false);
    m_attempt = Attempt::qr;
    m_paired = false;
    runDetached(m_flow->startWc(m_args.address), QStringLiteral("ext connect"));
}

void ExtConnectController::refreshQr() {
    if (m_closed) return;
    clearNotices();
    m_attempt = Attempt::qr;
    m_paired = false;
    runDetached(m_flow->refreshQr(), QStringLiteral("ext connect"));
}

void ExtConnectController::cancel() {
    if (m_flow) m_flow->cancel();
}

// Decides what follows a failed attempt. A QR attempt that never reached pairing shows the failed
// slot and waits for the user, since restarting by itself could loop for as long as the cause
// lasts. If a code had been up, or the attempt was of another kind, a fresh code is started. Both
// values are read first because startQr overwrites them.
void ExtConnectController::afterFailure() {
    const Attempt was = m_attempt;
    const bool paired = m_paired;
    m_attempt = Attempt::none;
    if (m_closed) return;
    if (was != Attempt::qr || paired) startQr(true);
    else m_qrFailed.set(true);
}

void ExtConnectController::onState(const ExtConnectState& state) {
    if (m_closed) return;
    if (std::holds_alternative<ExtCOcaRetry>(state)) {
        // Set before afterFailure, here and in the branches below: the restart may report a newer
        // state at once, which a later set would overwrite with the old one.
        m_state.set(state);
        m_ocaNotice.set(true);
        afterFailure();
    } else if (const auto* e = std::get_if<ExtCError>(&state)) {
        const QString text = extText(e->key, ExtTextArgs{e->params, e->message, true});
        if (m_attempt == Attempt::qr && !m_paired) {
            // Cleared so that an idle state following the error is not handled as a second
            // failure. The text goes to the QR slot, not to the page's general error.
            m_attempt = Attempt::none;
            m_qrErrorText.set(text);
            m_qrFailed.set(true);
            m_state.set(state);
        } else {
            // Errors with this key prefix leave the general error text as it was, but still lead
            // to a new attempt.
            if (!e->key.startsWith(QLatin1String("wallet_wc_"))) m_errorText.set(text);
            m_state.set(state);
            afterFailure();
        }
    } else if (const auto* done = std::get_if<ExtCDone>(&state)) {
        // Looked up by the wallet id first, then by the name the peer gave; if neither matches,
        // the page has no logo.
        std::optional<CuratedWallet> w = m_deps.service->curatedOf(done->address.wallet);
        if (!w) w = m_deps.service->curatedByPeer(done->walletName);
        m_logo = w ? std::optional<QString>(w->logo) : std::nullopt;
        m_attempt = Attempt::none;
        m_state.set(state);
    } else if (std::holds_alternative<ExtCPairing>(state)) {
        m_paired = true;
        m_state.set(state);
    } else if (std::holds_alternative<ExtCIdle>(state)) {
        m_state.set(state);
        // Idle counts as a failure only while an attempt is open. After a finished connection or a
        // handled error m_attempt is none, and no new code is started.
        if (m_attempt != Attempt::none) afterFailure();
    } else {
        // The wallet took up the fresh code: an earlier attempt's failure no longer applies
        // (the one-click notice stays, it tells why a message is asked for).
        if (std::holds_alternative<ExtCWaitSign>(state) || std::holds_alternative<ExtCBinding>(state)) m_errorText.set(std::nullopt);
        m_state.set(state);
    }
}

QCoro::Task<> ExtConnectController::clearRecordsTask() {
    QPointer<ExtConnectController> self(this);
    if (!m_deps.confirm) co_return;
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("wallet_wc_clear_records_title"));
    args.content = zk::tr(QStringLiteral("wallet_wc_clear_records_desc"));
    args.confirmText = zk::tr(QStringLiteral("wallet_clear_verb"));
    args.danger = true;
    auto asking = m_deps.confirm(std::move(args));
    const bool yes = co_await asking;
    if (!self || m_closed || !yes) co_return;
    bool failed = false;
    try {
        auto clearing = m_deps.service->clearRecords();
        co_await clearing;
    } catch (...) {
        failed = true;
    }
    if (!self || m_closed) co_return;
    if (failed) {
        if (m_deps.say) m_deps.say(zk::tr(QStringLiteral("wallet_wc_clear_failed")), MessageType::fail);
        co_return;
    }
    // Goes through load again, which starts the service anew if needed and then brings up a fresh
    // code.
    auto loading = load();
    co_await loading;
}

void ExtConnectController::finish() {
    if (m_deps.leave) m_deps.leave();
}

// Works in either order: a proof that came earlier is delivered at once, otherwise the callback
// waits for it. A callback registered after a delivery is answered with the same stored proof.
void ExtConnectController::whenProofed(std::function<void(QString proof)> done) {
    m_onProof = std::move(done);
    if (m_proof) proofed(*m_proof);
}

void ExtConnectController::proofed(const QString& proof) {
    if (isClosed()) return;
    // The first proof only, as the sink keeps it.
    if (!m_proof) m_proof = proof;
    if (!m_onProof) return;
    // Once: the callback may close the page.
    const std::function<void(QString)> done = std::exchange(m_onProof, {});
    done(*m_proof);
}


}  // namespace zk
