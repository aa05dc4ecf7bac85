/*
 * Drives one wallet connection at a time, from pairing through signing to binding the address, and
 * reports progress as states. startWc opens a numbered attempt; attempt() fetches a challenge,
 * then goes through oneClick or plain, and both lead to bind, or to reconnectDone when a known
 * address is being reconnected. Any suspension may outlive the attempt or the flow itself, so
 * coroutines recheck the QPointer first and the attempt number second before they touch members or
 * emit. Sessions that end up unused are handed to detached tasks, which hold their own guarded
 * pointers and do not need the flow.
 */
#include "services/wallet/ext/ext_connect_flow.h"

#include "core/json.h"
#include "core/caught.h"
#include "core/net/net_failure.h"
#include "core/uncaught_error.h"
#include "models/common/json_read.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/wallet/ext/ext_errors.h"
#include "services/wallet/ext/ext_wallet_service.h"

#include <QRegularExpression>

namespace zk {

namespace ext_connect_flow_detail {

// Visitor for std::visit, which compiles only while every alternative of the state variant has an
// overload, so a new state needs a line here. The pairing URI and the error message are left out
// of the text.
struct StateName {
    QString operator()(const ExtCIdle&) const { return QStringLiteral("ExtCIdle"); }
    QString operator()(const ExtCPairing& s) const {
        return QStringLiteral("ExtCPairing(") + (s.wallet ? s.wallet->id : QStringLiteral("null")) + QLatin1Char(')');
    }
    QString operator()(const ExtCWaitSign&) const { return QStringLiteral("ExtCWaitSign"); }
    QString operator()(const ExtCBinding&) const { return QStringLiteral("ExtCBinding"); }
    QString operator()(const ExtCDone&) const { return QStringLiteral("ExtCDone"); }
    QString operator()(const ExtCError& s) const { return QStringLiteral("ExtCError(") + s.key + QLatin1Char(')'); }
    QString operator()(const ExtCTimeout&) const { return QStringLiteral("ExtCTimeout"); }
    QString operator()(const ExtCOcaRetry&) const { return QStringLiteral("ExtCOcaRetry"); }
};

QString jsonString(const Json& v) { return v.is_string() ? toQString(v.get<std::string>()) : QString(); }

const QStringList& authMethods() {
    static const QStringList m{QStringLiteral("personal_sign"), QStringLiteral("eth_sendTransaction"),
                               QStringLiteral("wallet_switchEthereumChain")};
    return m;
}

// "eip155:<chain>:<address>": the address in EIP-55 form and the chain (0 when unreadable).
bool splitAccount(const QString& account, QString& address, qint64& chain) {
    // On false both outputs stay untouched. An unreadable chain still counts as success with chain
    // 0, so callers must test the chain themselves. "eip155:137:0x..." gives 137 and the
    // normalized address.
    const QStringList parts = account.split(QLatin1Char(':'));
    if (parts.size() != 3 || parts[0] != QLatin1String("eip155")) return false;
    const std::optional<QString> norm = extNormAddress(parts[2]);
    if (!norm) return false;
    address = *norm;
    bool ok = false;
    chain = parts[1].toLongLong(&ok);
    if (!ok) chain = 0;
    return true;
}

// Arguments are taken by value because the task may run detached, after the caller's own variables
// are gone. A client that was destroyed meanwhile shows up as a null QPointer and there is nothing
// left to end.
QCoro::Task<> disconnectTopic(QPointer<ExtDapp> client, QString topic) {
    if (!client || topic.isEmpty()) co_return;
    try {
        auto ending = client->disconnect(topic);
        co_await ending;
    } catch (...) {
        // Dropped either way; the wallet may not have been told.
    }
}

// A session nobody bound is ended; one that holds a bound address stays, recorded.
QCoro::Task<> dropIfUnbound(QPointer<ExtWalletService> service, QPointer<ExtDapp> client, ExtSessionView session,
                            QString walletId) {
    if (!client || session.topic.isEmpty()) co_return;
    // Ending a session that serves a bound address would cut off a working binding, so it is
    // recorded instead. If the service is already gone this cannot be asked and the session is
    // ended.
    if (service && service->holdsBound(session.accounts)) {
        // A failed recording is swallowed, and the session is kept all the same.
        try {
            auto recording = service->recordTopic(session.topic, walletId, false, {});
            co_await recording;
        } catch (...) {
        }
        co_return;
    }
    auto ending = disconnectTopic(client, session.topic);
    co_await ending;
}

// For a pairing whose attempt was overtaken before the wallet answered. The wallet can still
// approve it later, and only then is there a topic to end, so the future has to be awaited rather
// than discarded.
QCoro::Task<> dropLateSession(QPointer<ExtWalletService> service, QPointer<ExtDapp> client,
                              QCoro::Task<ExtSessionView> future) {
    std::optional<ExtSessionView> session;
    try {
        session = co_await future;
    } catch (...) {
        // A rejected or failed pairing left no session behind.
        co_return;
    }
    auto dropping = dropIfUnbound(service, client, std::move(*session), {});
    co_await dropping;
}

// Same task as dropLateSession for the one-click path, where failure may also arrive as an outcome
// instead of an exception. The other outcome kinds carry a session that has to be dealt with.
QCoro::Task<> dropLateOutcome(QPointer<ExtWalletService> service, QPointer<ExtDapp> client,
                              QCoro::Task<ExtAuthOutcome> future) {
    std::optional<ExtAuthOutcome> outcome;
    try {
        outcome = co_await future;
    } catch (...) {
        co_return;
    }
    if (outcome->kind == ExtAuthOutcome::Kind::failed) co_return;
    auto dropping = dropIfUnbound(service, client, std::move(outcome->session), {});
    co_await dropping;
}

// Json::value throws on anything but an object. Returning null instead lets lookups be nested, as
// bindCacao does for "s" inside "s", with a missing level simply ending in null.
Json member(const Json& map, const char* key) { return map.is_object() ? map.value(key, Json()) : Json(); }

QString precheckText(const std::optional<SiwePrecheck>& p) { return p ? siwePrecheckName(*p) : QStringLiteral("none"); }

QString orKey(const QString& key, const char* fallback) { return key.isEmpty() ? QString::fromLatin1(fallback) : key; }

// Tells apart an address still bound, which the connected wallet did not offer, from one that is
// no longer in the account's list.
QString reconnectFailure(bool bound) {
    return bound ? QStringLiteral("wallet_ext_unauthorized") : QStringLiteral("wallet_ext_gone");
}

ExtAddress newRecord(const QString& address, const QString& walletId, int kind, qint64 verifyChain) {
    ExtAddress a;
    a.address = address;
    a.wallet = walletId;
    a.kind = kind;
    a.verifyChain = verifyChain;
    a.source = 1;
    a.visibility = 1;
    a.receive = false;
    return a;
}

}  // namespace ext_connect_flow_detail

QString extConnectStateText(const ExtConnectState& state) {
    return std::visit(ext_connect_flow_detail::StateName{}, state);
}

// A successful reply without a JSON object takes the same exit as a failed one. The failure leaves
// as ExtSinkFailure, which challenge() catches and turns into an error state.
QCoro::Task<std::optional<ExtNonce>> ExtBindSink::nonce() {
    if (!m_repo) throw ExtSinkFailure(QStringLiteral("network_unavailable"), {});
    auto asking = m_repo->extNonce();
    const Result r = co_await asking;
    if (r.isSuccess() && r.value() && r.value()->is_object()) co_return ExtNonce(*r.value());
    throw ExtSinkFailure(ext_connect_flow_detail::orKey(r.key(), "network_unavailable"), r.message());
}

// The address is part of the sink interface but is not forwarded; the repository gets the message,
// the signature and the wallet id. Failures come back as a result, not as an exception.
QCoro::Task<ExtSinkResult> ExtBindSink::submit(QString address, QString message, QString signature, QString walletId) {
    Q_UNUSED(address);
    if (!m_repo) co_return ExtSinkResult::failed(QStringLiteral("network_unavailable"), {});
    auto posting = m_repo->extBind(std::move(message), std::move(signature), std::move(walletId));
    const Result r = co_await posting;
    if (!r.isSuccess()) co_return ExtSinkResult::failed(r.key(), r.message());
    // bind() reads the reply with Json::value, which needs an object, so a success without a body
    // becomes {}.
    Json reply = Json::object();
    if (r.value()) reply = *r.value();
    co_return ExtSinkResult::success(std::move(reply));
}

// The service is the one mandatory dependency checked here. A caller may replace the sink and the
// timer factory; otherwise the repository-backed sink and real one-shot timers are used.
ExtConnectFlow::ExtConnectFlow(Deps deps, QObject* parent) : QObject(parent), m_deps(std::move(deps)) {
    if (!m_deps.service) throw std::logic_error("the connect flow needs the external-wallet service");
    if (!m_deps.sink) m_deps.sink = std::make_shared<ExtBindSink>(m_deps.repo);
    if (!m_deps.timers)
        m_deps.timers = [](qint64 delay, std::function<void()> fire) { return startOneShot(delay, std::move(fire)); };
}

ExtConnectFlow::~ExtConnectFlow() { dispose(); }

void ExtConnectFlow::log(const QString& line) const {
    if (m_deps.log) m_deps.log(line);
}

// The state is stored before the signal goes out, so a slot that looks at the last state sees the
// new one. After disposal nothing is emitted any more.
void ExtConnectFlow::emitState(ExtConnectState state) {
    if (m_disposed) return;
    m_last = state;
    Q_EMIT stateChanged(m_last);
}

void ExtConnectFlow::fail(int attempt, QString key, QString message) {
    // An overtaken attempt must not replace the state of the newer one, nor stop its timer.
    // Callers may therefore call fail without checking first, as long as the flow still exists.
    if (stale(attempt)) return;
    stopTimer();
    log(QStringLiteral("ext: connect error ") + key);
    emitState(ExtCError{std::move(key), {}, std::move(message)});
}

void ExtConnectFlow::stopTimer() { m_timer.reset(); }

// Limits the wait for the wallet. Storing the new timer replaces the previous one, so a single
// deadline is active at a time.
void ExtConnectFlow::startTimer(int attempt) {
    QPointer<ExtConnectFlow> self(this);
    m_timer = m_deps.timers(kWaitMs, [self, attempt] {
        if (!self || self->m_disposed || attempt != self->m_attempt) return;
        // Raising the number makes the coroutine still waiting on the wallet stale. If attempt 3
        // times out the counter becomes 4, and an approval that arrives later ends in the
        // late-session cleanup instead of a second state change.
        ++self->m_attempt;
        self->emitState(ExtCTimeout{});
        self->dropSignSession(std::nullopt);
    });
}

// Ends the session that is waiting for a signature. With a number given, only that attempt's
// session is touched, so a late coroutine cannot end the session of its successor; nullopt takes
// whichever is there.
void ExtConnectFlow::dropSignSession(std::optional<int> attempt) {
    if (!m_signSession || (attempt && m_signSession->attempt != *attempt)) return;
    // Copied out and cleared before the task starts, so a second call finds nothing and the same
    // session is not dropped twice.
    SignSession s = *m_signSession;
    m_signSession.reset();
    runDetached(ext_connect_flow_detail::dropIfUnbound(m_deps.service, s.client, s.session, idOf(s.session)),
                QStringLiteral("ext connect drop"));
}

// Leaves the previous attempt without session or timer and returns the number that its successor
// passes to each later step. It emits nothing; the next state comes from the new attempt.
int ExtConnectFlow::begin() {
    dropSignSession(std::nullopt);
    stopTimer();
    return ++m_attempt;
}

void ExtConnectFlow::cancel() {
    if (m_disposed) return;
    // Raised first, so a coroutine that resumes from here on already finds itself stale.
    ++m_attempt;
    dropSignSession(std::nullopt);
    stopTimer();
    emitState(ExtCIdle{});
}

void ExtConnectFlow::dispose() {
    if (m_disposed) return;
    // Cancelling has to come before the flag: cancel() returns at once when m_disposed is set,
    // which would leave the signing session open and skip the final idle state.
    cancel();
    m_disposed = true;
}

// Sorted ascending, unlike ExtWcConfig::chainIds, which follows the order of the configuration.
// Empty while no configuration is loaded.
QList<qint64> ExtConnectFlow::configChains() const {
    const std::optional<ExtWcConfig>& config = m_deps.service->config();
    QList<qint64> out = config ? config->chainIds() : QList<qint64>{};
    std::sort(out.begin(), out.end());
    return out;
}

// A reconnect has no challenge and falls back to the configured chains; otherwise the session is
// limited to the chains the challenge allows.
QList<qint64> ExtConnectFlow::pairingChains(const std::optional<ExtNonce>& nonce) const {
    return nonce ? nonce->chainIds() : configChains();
}

// The wallet the user picked wins over what the peer says about itself. A peer name that matches
// no curated wallet is foreign text and is shown only after sanitizing.
QString ExtConnectFlow::nameOf(const ExtSessionView& session) const {
    if (m_wallet) return m_wallet->name;
    if (const std::optional<CuratedWallet> w = m_deps.service->curatedByPeer(session.peerName)) return w->name;
    return sanitizeInjectedName(session.peerName);
}

// Follows the order of nameOf, but an unknown peer gives an empty id; its own name never serves as
// one.
QString ExtConnectFlow::idOf(const ExtSessionView& session) const {
    if (m_wallet) return m_wallet->id;
    if (const std::optional<CuratedWallet> w = m_deps.service->curatedByPeer(session.peerName)) return w->id;
    return {};
}

// Repeats the last startWc with the same address and wallet as a new attempt, which makes the
// earlier pairing stale.
QCoro::Task<> ExtConnectFlow::refreshQr() {
    auto starting = startWc(m_reconnect, m_wallet);
    co_await starting;
}

QCoro::Task<> ExtConnectFlow::startWc(std::optional<QString> address, std::optional<CuratedWallet> wallet) {
    // Must run before m_wallet is replaced: begin() may drop the previous attempt's signing
    // session, and idOf() labels that session with the wallet still stored in m_wallet.
    const int a = begin();
    m_wallet = std::move(wallet);
    m_reconnect = std::move(address);
    std::optional<QString> norm;
    if (m_reconnect) {
        norm = extNormAddress(*m_reconnect);
        // An address that does not normalize cannot match any binding, so this fails before the
        // client is started.
        if (!norm) {
            fail(a, QStringLiteral("wallet_ext_gone"));
            co_return;
        }
    }
    auto running = attempt(a, norm);
    co_await running;
}

// Opens the client, gets the challenge and picks the connection method. Failures while starting
// are first collected in key and refused, and reported only after the lifetime check, because the
// flow may have been destroyed during the wait.
QCoro::Task<> ExtConnectFlow::attempt(int a, std::optional<QString> reconnect) {
    QPointer<ExtConnectFlow> self(this);
    ExtWalletService* service = m_deps.service;
    ExtDapp* started = nullptr;
    QString key;
    bool refused = false;
    try {
        auto starting = service->ensureStarted(true);
        started = co_await starting;
    } catch (const StateError&) {
        refused = true;
    } catch (const ExtVaultBusy&) {
        key = QStringLiteral("wallet_wc_other_tab");
    } catch (const ExtVaultCorrupt&) {
        key = QStringLiteral("wallet_wc_storage_corrupt");
    } catch (const ExtVaultUnavailable&) {
        key = QStringLiteral("wallet_wc_storage_unavailable");
    } catch (const ExtUnavailable&) {
        key = QStringLiteral("wallet.unavailable");
    } catch (...) {
        key = QStringLiteral("wallet_ext_unsupported");
    }
    if (!self || stale(a)) co_return;
    // A StateError returns the flow to idle without showing an error.
    if (refused) {
        stopTimer();
        emitState(ExtCIdle{});
        co_return;
    }
    if (!key.isEmpty() || !started) {
        fail(a, ext_connect_flow_detail::orKey(key, "wallet_ext_unsupported"));
        co_return;
    }
    QPointer<ExtDapp> client(started);
    try {
        // The attempt goes on even if the curated list cannot be loaded.
        auto listing = service->curatedWallets();
        co_await listing;
    } catch (...) {
    }
    if (!self || stale(a)) co_return;

    std::optional<ExtNonce> nonce;
    // A reconnect signs nothing, so it needs no challenge. When challenge() returns none it has
    // already reported the reason, or the attempt is stale.
    if (!reconnect) {
        auto asking = challenge(a);
        nonce = co_await asking;
        if (!self || !nonce) co_return;
    }
    // A reconnect always takes the plain path. That is also what makes *nonce valid in the other
    // branch: without a reconnect address the challenge was obtained above.
    const bool plainOnly = reconnect || m_ocaOff || (m_wallet && service->ocaOff(m_wallet->id));
    // The client may have been destroyed while the challenge was being fetched.
    if (!client) {
        fail(a, extErrorKeyOf(std::make_exception_ptr(ExtClientClosed()), ExtPhase::connect));
        co_return;
    }
    std::exception_ptr error;
    try {
        if (plainOnly) {
            auto connecting = plain(a, client, nonce);
            co_await connecting;
        } else {
            auto connecting = oneClick(a, client, *nonce);
            co_await connecting;
        }
    } catch (...) {
        // Everything thrown by either path, ExtClientClosed included, is reported in one place.
        // fail() ignores it if the attempt has been overtaken.
        error = std::current_exception();
    }
    if (error && self) fail(a, extErrorKeyOf(error, ExtPhase::connect));
}

QCoro::Task<std::optional<ExtNonce>> ExtConnectFlow::challenge(int a) {
    QPointer<ExtConnectFlow> self(this);
    // The local shared_ptr keeps the sink alive during the request even if the flow is destroyed.
    std::shared_ptr<ExtConnectSink> sink = m_deps.sink;
    std::optional<ExtNonce> got;
    std::optional<std::pair<QString, QString>> failure;
    try {
        auto asking = sink->nonce();
        got = co_await asking;
    } catch (const ExtSinkFailure& e) {
        failure = std::make_pair(e.key(), e.message());
    }
    if (!self) co_return std::nullopt;
    if (failure) {
        fail(a, failure->first, failure->second);
        co_return std::nullopt;
    }
    if (stale(a)) co_return std::nullopt;
    if (!got) {
        fail(a, QStringLiteral("wallet.unavailable"));
        co_return std::nullopt;
    }
    // A challenge without chains or with a statement the sink does not accept is never shown to
    // the wallet. The non-empty chain list is a guarantee later steps build on: bind() calls
    // chains.first() without asking again.
    if (got->chainIds().isEmpty() || !sink->statementOk(got->statement())) {
        fail(a, QStringLiteral("wallet.siwe_invalid"));
        co_return std::nullopt;
    }
    co_return got;
}

// Pairs by URI and waits for a session; proof of the address follows as a separate step. There are
// two waits, one for the URI and one for the approval, and each leaves something different to
// clean up if the attempt goes stale meanwhile.
QCoro::Task<> ExtConnectFlow::plain(int a, ExtDapp* started, std::optional<ExtNonce> nonce) {
    namespace d = ext_connect_flow_detail;
    QPointer<ExtConnectFlow> self(this);
    QPointer<ExtWalletService> service(m_deps.service);
    QPointer<ExtDapp> client(started);
    const QList<qint64> chains = pairingChains(nonce);
    auto pairing = client->connect(chains);
    ExtPairing paired = co_await pairing;
    if (!self || stale(a)) {
        // No session exists yet, only the promise of one, so the future itself is passed on.
        runDetached(d::dropLateSession(service, client, std::move(paired.session)), QStringLiteral("ext connect late"));
        co_return;
    }
    emitState(ExtCPairing{paired.uri, m_wallet});
    // The deadline starts once the URI is available, so the time spent creating the pairing does
    // not count against the user.
    startTimer(a);
    auto waiting = std::move(paired.session);
    const ExtSessionView session = co_await waiting;
    if (!self || stale(a)) {
        runDetached(d::dropIfUnbound(service, client, session, {}), QStringLiteral("ext connect late"));
        co_return;
    }
    stopTimer();
    // Caught in attempt() and reported there as a connection error.
    if (!client) throw ExtClientClosed();
    if (m_reconnect) {
        auto finishing = reconnectDone(a, client, session);
        co_await finishing;
    } else {
        // m_reconnect changes only in startWc, which also starts a new attempt. Being empty here,
        // it was empty when attempt() ran, so the nonce is present.
        auto signing = siweOnSession(a, client, session, *nonce);
        co_await signing;
    }
}

// Asks for connection and signature in a single step. The wallet may return a signed cacao, which
// goes straight to bind, or only a session, which is then signed like one from the plain path.
QCoro::Task<> ExtConnectFlow::oneClick(int a, ExtDapp* started, ExtNonce nonce) {
    namespace d = ext_connect_flow_detail;
    QPointer<ExtConnectFlow> self(this);
    QPointer<ExtWalletService> service(m_deps.service);
    QPointer<ExtDapp> client(started);
    ExtAuthAsk ask;
    ask.chainIds = nonce.chainIds();
    ask.domain = nonce.domain();
    ask.uri = nonce.uri();
    ask.statement = nonce.statement();
    ask.nonce = nonce.nonce();
    ask.methods = d::authMethods();
    auto pairing = client->authenticate(ask);
    ExtAuthPairing paired = co_await pairing;
    if (!self || stale(a)) {
        runDetached(d::dropLateOutcome(service, client, std::move(paired.outcome)), QStringLiteral("ext connect late"));
        co_return;
    }
    emitState(ExtCPairing{paired.uri, m_wallet});
    startTimer(a);
    auto waiting = std::move(paired.outcome);
    const ExtAuthOutcome outcome = co_await waiting;
    if (!self || stale(a)) {
        // A failed outcome brings no session, so there is nothing to end.
        if (outcome.kind != ExtAuthOutcome::Kind::failed)
            runDetached(d::dropIfUnbound(service, client, outcome.session, {}), QStringLiteral("ext connect late"));
        co_return;
    }
    stopTimer();
    if (outcome.kind == ExtAuthOutcome::Kind::failed) {
        authFailed(a, outcome.error);
        co_return;
    }
    if (!client) throw ExtClientClosed();
    if (outcome.kind == ExtAuthOutcome::Kind::cacao) {
        auto binding = bindCacao(a, client, outcome.cacao, outcome.session, nonce);
        co_await binding;
    } else {
        auto signing = siweOnSession(a, client, outcome.session, nonce);
        co_await signing;
    }
}

QCoro::Task<> ExtConnectFlow::siweOnSession(int a, ExtDapp* started, ExtSessionView session, ExtNonce nonce) {
    namespace d = ext_connect_flow_detail;
    QPointer<ExtConnectFlow> self(this);
    QPointer<ExtDapp> client(started);
    const QList<qint64> chains = nonce.chainIds();
    QString address;
    qint64 chain = 0;
    // Takes the first account, in the wallet's order, on a chain the challenge allows. With chains
    // 1 and 137 and accounts on 56, 137 and 1, the one on 137 is chosen.
    for (const QString& account : session.accounts) {
        QString a1;
        qint64 c1 = 0;
        if (d::splitAccount(account, a1, c1) && chains.contains(c1)) {
            address = a1;
            chain = c1;
            break;
        }
    }
    if (address.isEmpty()) {
        runDetached(d::dropIfUnbound(m_deps.service, client, session, idOf(session)), QStringLiteral("ext connect drop"));
        fail(a, QStringLiteral("wallet_ext_unsupported"));
        co_return;
    }
    QString message;
    // A challenge whose fields make no valid message may throw or give an empty text; both end in
    // the same branch below.
    try {
        message = buildSiweMessage(ExtSiweFields::fromNonce(nonce.map(), address, chain));
    } catch (...) {
        message.clear();
    }
    if (message.isEmpty()) {
        runDetached(d::dropIfUnbound(m_deps.service, client, session, idOf(session)), QStringLiteral("ext connect drop"));
        fail(a, QStringLiteral("wallet.siwe_invalid"));
        co_return;
    }
    auto signing = signWc(a, client, session, chain, message, address);
    const std::optional<QString> signature = co_await signing;
    // signWc has already reported its failure and dealt with the session.
    if (!self || !signature || stale(a)) co_return;
    BindCtx ctx;
    ctx.message = message;
    ctx.signature = *signature;
    ctx.walletId = idOf(session);
    ctx.walletName = nameOf(session);
    ctx.address = address;
    ctx.chain = chain;
    ctx.chainIds = chains;
    ctx.topic = session.topic;
    ctx.client = client;
    ctx.session = session;
    // Passed on to onBound, which is told whether the binding came from the one-click path.
    ctx.oneClick = false;
    auto binding = bind(a, ctx, false);
    co_await binding;
}

// Requests a personal_sign over the session and returns the signature, or none after reporting the
// failure itself. While it waits, m_signSession owns the session.
QCoro::Task<std::optional<QString>> ExtConnectFlow::signWc(int a, ExtDapp* started, ExtSessionView session, qint64 chain,
                                                           QString message, QString address) {
    static const QRegularExpression hex(QRegularExpression::anchoredPattern(QStringLiteral("0x[0-9a-fA-F]+")));
    QPointer<ExtConnectFlow> self(this);
    QPointer<ExtDapp> client(started);
    if (!client) {
        fail(a, extErrorKeyOf(std::make_exception_ptr(ExtClientClosed()), ExtPhase::sign));
        co_return std::nullopt;
    }
    // Registered before the request, so that a timeout, a cancel or a new attempt can find the
    // session and end it while the wallet is still deciding.
    m_signSession = SignSession{client, a, session};
    const qint64 id = client->newRequestId();
    emitState(ExtCWaitSign{});
    startTimer(a);
    Json params = Json::array();
    for (const QString& p : personalSignParams(message, address)) params.push_back(toStd(p));
    // caught() delivers an exception as a value, so the check whether the flow still exists comes
    // before any error handling that touches members.
    auto asking = caught([&] { return client->request(session.topic, chain, QStringLiteral("personal_sign"), params, id); });
    Caught<Json> asked = co_await asking;
    if (!self) co_return std::nullopt;
    if (asked.error) {
        fail(a, extErrorKeyOf(asked.error, ExtPhase::sign));
        // Limited to this attempt: if a newer one is already signing, its session stays.
        dropSignSession(a);
        co_return std::nullopt;
    }
    if (stale(a)) {
        dropSignSession(a);
        co_return std::nullopt;
    }
    stopTimer();
    const Json answer = std::move(asked.value).value_or(Json());
    const QString text = ext_connect_flow_detail::jsonString(answer);
    // At least one hex digit must follow "0x"; the length is not checked. An answer that is not a
    // string, or is other text, counts as a wallet error.
    if (answer.is_string() && hex.match(text).hasMatch()) {
        // Released without ending it: from here the binding step decides what happens to the
        // session. If it stayed registered, the next begin() or cancel() would drop a session that
        // may have just been bound.
        if (m_signSession && m_signSession->attempt == a) m_signSession.reset();
        co_return text;
    }
    fail(a, QStringLiteral("wallet_ext_wallet_error"));
    dropSignSession(a);
    co_return std::nullopt;
}

QCoro::Task<> ExtConnectFlow::bindCacao(int a, ExtDapp* started, Json cacao, ExtSessionView session, ExtNonce nonce) {
    namespace d = ext_connect_flow_detail;
    QPointer<ExtDapp> client(started);
    const Json payload = d::member(cacao, "p");
    const QString iss = d::jsonString(d::member(payload, "iss"));
    const QStringList parts = iss.split(QLatin1Char(':'));
    // The issuer ends in chain and address: "did:pkh:eip155:1:0x..." splits into five parts, the
    // last being the address and the one before it chain 1. split() returns at least one part, so
    // last() is valid even when iss is missing.
    const std::optional<QString> address = extNormAddress(parts.last());
    qint64 chain = 0;
    if (parts.size() >= 2) {
        bool ok = false;
        chain = parts[parts.size() - 2].toLongLong(&ok);
        if (!ok) chain = 0;
    }
    if (!address) {
        fail(a, QStringLiteral("wallet.siwe_invalid"));
        co_return;
    }
    QString message;
    std::exception_ptr error;
    try {
        if (!client) throw ExtClientClosed();
        // The cacao carries fields, not the signed text. The client rebuilds the text from them,
        // because the sink takes message and signature together.
        message = client->formatAuthMessage(iss, payload);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        fail(a, extErrorKeyOf(error, ExtPhase::sign));
        co_return;
    }
    BindCtx ctx;
    ctx.message = message;
    // A missing signature becomes an empty string and is still submitted.
    ctx.signature = d::jsonString(d::member(d::member(cacao, "s"), "s"));
    ctx.walletId = idOf(session);
    ctx.walletName = nameOf(session);
    ctx.address = *address;
    ctx.chain = chain;
    ctx.chainIds = nonce.chainIds();
    ctx.topic = session.topic;
    ctx.client = client;
    ctx.session = session;
    ctx.oneClick = true;
    auto binding = bind(a, ctx, false);
    co_await binding;
}

// Submits the proof and settles the session's fate: kept when the server bound the address,
// otherwise dropped unless it serves another bound address. retried is true on the second pass
// after an expired challenge.
QCoro::Task<> ExtConnectFlow::bind(int a, BindCtx ctx, bool retried) {
    namespace d = ext_connect_flow_detail;
    QPointer<ExtConnectFlow> self(this);
    QPointer<ExtWalletService> service(m_deps.service);
    std::shared_ptr<ExtConnectSink> sink = m_deps.sink;
    emitState(ExtCBinding{});
    auto checking = extPrecheckOffMain(ctx.message, ctx.signature, ctx.address);
    const std::optional<SiwePrecheck> precheck = co_await checking;
    if (!self || stale(a)) co_return;
    // Only noted: the server judges the signature (a contract wallet's fails here and passes there).
    log(QStringLiteral("ext: precheck ") + d::precheckText(precheck));
    // Read before submitting, so the binding is recorded for the account that sent it even if the
    // account changes during the request.
    QString account;
    if (service) account = service->account();
    ExtSinkResult result;
    try {
        auto submitting = sink->submit(ctx.address, ctx.message, ctx.signature, ctx.walletId);
        result = co_await submitting;
    } catch (...) {
        // A sink that throws is treated like one that reports a network failure.
        result = ExtSinkResult::failed(QStringLiteral("network_unavailable"), {});
    }
    if (!self) {
        // The flow is gone, but the request has finished. A successful binding keeps its session;
        // in the other cases nobody needs it.
        if (!result.ok || !sink->binds())
            runDetached(d::dropIfUnbound(service, ctx.client, ctx.session, ctx.walletId), QStringLiteral("ext connect drop"));
        co_return;
    }
    // This sink only checks the proof. The session has served its purpose, and the record in the
    // done state is made up locally with kind 1.
    if (result.ok && !sink->binds()) {
        auto dropping = d::dropIfUnbound(service, ctx.client, ctx.session, ctx.walletId);
        co_await dropping;
        if (!self || stale(a)) co_return;
        emitState(ExtCDone{d::newRecord(ctx.address, ctx.walletId, 1, 0), ctx.chainIds, ctx.walletName});
        co_return;
    }
    if (!result.ok) {
        if (stale(a)) {
            runDetached(d::dropIfUnbound(service, ctx.client, ctx.session, ctx.walletId), QStringLiteral("ext connect drop"));
            co_return;
        }
        // An expired challenge is replaced once: a fresh one is fetched and signed over the same
        // session. This also applies after a one-click proof, whose second signature then comes
        // from personal_sign.
        if (result.key == QLatin1String("wallet.challenge_expired") && !retried) {
            auto asking = challenge(a);
            const std::optional<ExtNonce> fresh = co_await asking;
            if (!self || !fresh) co_return;
            const QList<qint64> chains = fresh->chainIds();
            // Stays on the chain signed before if the new challenge still allows it. With 137
            // before and now only 1 and 56, the message is built for 1.
            const qint64 chain = chains.contains(ctx.chain) ? ctx.chain : chains.first();
            QString message;
            try {
                message = buildSiweMessage(ExtSiweFields::fromNonce(fresh->map(), ctx.address, chain));
            } catch (...) {
                message.clear();
            }
            if (message.isEmpty()) {
                runDetached(d::dropIfUnbound(service, ctx.client, ctx.session, ctx.walletId), QStringLiteral("ext connect drop"));
                fail(a, QStringLiteral("wallet.siwe_invalid"));
                co_return;
            }
            auto signing = signWc(a, ctx.client, ctx.session, chain, message, ctx.address);
            const std::optional<QString> signature = co_await signing;
            if (!self || !signature || stale(a)) co_return;
            BindCtx next = ctx;
            next.message = message;
            next.signature = *signature;
            // Passing true ends the recursion after one level; a second expiry is reported like
            // any other failure.
            auto binding = bind(a, next, true);
            co_await binding;
            co_return;
        }
        runDetached(d::dropIfUnbound(service, ctx.client, ctx.session, ctx.walletId), QStringLiteral("ext connect drop"));
        fail(a, d::orKey(result.key, "network_unavailable"), result.message);
        co_return;
    }
    const Json& reply = result.reply;
    const std::optional<QString> replied = extNormAddress(reply.value("address", Json()));
    // The address the server says it bound takes precedence over the one that was signed with.
    const QString address = replied.value_or(ctx.address);
    const Json kindValue = reply.value("kind", Json());
    const Json verifyValue = reply.value("verify_chain", Json());
    const std::optional<qint64> kindRead = kindValue.is_number_integer() ? json_read::truncatedNumber(kindValue) : std::nullopt;
    // A kind past int's range is none the record knows: the default, never a wrapped one.
    const int kind = kindRead && *kindRead >= std::numeric_limits<int>::min() && *kindRead <= std::numeric_limits<int>::max()
                         ? static_cast<int>(*kindRead)
                         : 1;
    const qint64 verify = verifyValue.is_number_integer() ? verifyValue.get<qint64>() : 0;
    if (!service) co_return;
    // Reached even when the attempt has gone stale, since the server has already made the binding
    // and it must still be recorded. Only the state change below is withheld.
    auto recording = service->onBound(address, account, ctx.oneClick, ctx.topic, ctx.walletId);
    const std::optional<ExtAddress> bound = co_await recording;
    if (!self || stale(a)) co_return;
    const ExtAddress record = bound.value_or(d::newRecord(address, ctx.walletId, kind, verify));
    QList<qint64> chains = ctx.chainIds;
    // These kinds hold on one chain only: kind 2 with verify_chain 137 reports just 137 instead of
    // all the chains of the challenge.
    if (kind == 2 || kind == 3) chains = {verify};
    emitState(ExtCDone{record, chains, ctx.walletName});
}

// Accepts the session only if it contains the wanted address on a chain where its binding is
// usable. No signature is asked for, as the address is already bound.
QCoro::Task<> ExtConnectFlow::reconnectDone(int a, ExtDapp* started, ExtSessionView session) {
    namespace d = ext_connect_flow_detail;
    QPointer<ExtConnectFlow> self(this);
    QPointer<ExtDapp> client(started);
    ExtWalletService* service = m_deps.service;
    const QString wanted = extNormAddress(m_reconnect.value_or(QString())).value_or(QString());
    std::optional<ExtAddress> found = service->boundOf(wanted);
    // The local list may be out of date, so it is refreshed once before the address counts as
    // gone.
    if (!found) {
        auto listing = service->refreshList();
        co_await listing;
        if (!self || stale(a)) co_return;
        found = service->boundOf(wanted);
    }
    bool holds = false;
    for (const QString& account : session.accounts) {
        QString address;
        qint64 chain = 0;
        // Matching the address alone is not enough: a binding of kind 2 for chain 137 is not
        // satisfied by the same address on chain 1. Both sides are in EIP-55 form, so == is
        // sufficient.
        if (found && d::splitAccount(account, address, chain) && address == wanted && found->usableOn(chain)) {
            holds = true;
            break;
        }
    }
    if (found && holds) {
        auto recording = service->recordTopic(session.topic, idOf(session), false, wanted);
        co_await recording;
        if (!self || stale(a)) co_return;
        QList<qint64> chains = configChains();
        if (found->kind == 2 || found->kind == 3) chains = {found->verifyChain};
        emitState(ExtCDone{*found, chains, nameOf(session)});
        co_return;
    }
    // The session does not offer the wanted address in a usable form, so it is ended and the
    // reason depends on whether the binding was found.
    runDetached(d::disconnectTopic(client, session.topic), QStringLiteral("ext connect drop"));
    fail(a, d::reconnectFailure(found.has_value()));
}

// Rethrows the stored error to sort it by type. Wallet RPC errors are judged by their code, others
// go through extErrorKeyOf.
void ExtConnectFlow::authFailed(int a, std::exception_ptr error) {
    static const QList<int> rejections{4001, 5000, 5001, 5002, 5003, 12001};
    try {
        if (error) std::rethrow_exception(error);
        fail(a, extErrorKeyOf(error, ExtPhase::connect));
    } catch (const ExtWalletRpcError& e) {
        const int code = e.code().value_or(0);
        // This code turns one-click off, for the chosen wallet through the service and for this
        // flow through m_ocaOff. No new attempt starts here; the retry state is emitted, and the
        // next startWc takes the plain path.
        if (code == 11004) {
            if (m_wallet) runDetached(m_deps.service->markOcaOff(m_wallet->id), QStringLiteral("ext oca off"));
            m_ocaOff = true;
            if (!stale(a)) emitState(ExtCOcaRetry{});
            return;
        }
        // The listed codes are shown as a refused connection, the rest are mapped by extErrorKey.
        // An error without a code counts as 0.
        fail(a, rejections.contains(code) ? QStringLiteral("wallet_ext_reject_connect") : extErrorKey(code, ExtPhase::connect));
    } catch (...) {
        fail(a, extErrorKeyOf(error, ExtPhase::connect));
    }
}

}  // namespace zk
