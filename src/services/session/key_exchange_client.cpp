/*
 * Runs the session key exchange over a web socket and hands the negotiated transport to the
 * session store. keyExchange lets callers share one flight; limitedExchange races the run against
 * a time limit, and driveRun reports the run's end to it. doKeyExchange opens the socket, sends
 * the request and waits for the close, while the frame handlers do the work and close the socket
 * when they finish. The epoch and the generation noted at the start decide whether a run may still
 * adopt its result.
 */
#include "services/session/key_exchange_client.h"

#include "core/net/constants.h"
#include "core/net/helper_util.h"
#include "core/net/http_provider.h"
#include "core/net/net_failure.h"
#include "core/net/network_util.h"
#include "core/net_hooks.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/waker.h"
#include "models/account/common/device_info_text.h"
#include "platform/keys/key_bytes.h"
#include "services/session/hs_frame.h"

#include <QTimer>
#include <QWebSocket>

#include <qcoro/qcorosignal.h>

namespace zk {

namespace key_exchange_detail {

struct SocketDeleter {
    void operator()(QWebSocket* socket) const {
        if (!socket) return;
        // Disconnected first, so that the abort raises no handler of a run being torn down. The
        // deletion is deferred because the last reference to the run can be dropped inside one of
        // the socket's own signals.
        socket->disconnect();
        socket->abort();
        socket->deleteLater();
    }
};

}  // namespace key_exchange_detail

void KexTransport::wipe() { keybytes::wipe(sessionKey); }

QString kexResultName(KeyExchangeResult result) {
    switch (result) {
    case KeyExchangeResult::success: return QStringLiteral("success");
    case KeyExchangeResult::rejected: return QStringLiteral("rejected");
    case KeyExchangeResult::failed: return QStringLiteral("failed");
    case KeyExchangeResult::localError: return QStringLiteral("localError");
    case KeyExchangeResult::stale: return QStringLiteral("stale");
    }
    return {};
}

QString kexOutcomeText(const KexOutcome& outcome) {
    return QStringLiteral("KexOutcome(") + kexResultName(outcome.result) + QStringLiteral(", ") +
           (outcome.failure ? outcome.failure->toString() : QStringLiteral("null")) + QLatin1Char(')');
}

// One run of the exchange. Frame handlers keep it alive while they wait.
struct KeyExchangeClient::Run {
    KexHooks hooks;
    KeyExchangeResult result = KeyExchangeResult::failed;
    std::optional<NetFailure> failure;
    bool done = false;
    // The step a failure is booked under; answerKeFrame moves it on through a pointer.
    NetStage stage = NetStage::keConnect;
    DeviceInfo device;
    std::unique_ptr<QWebSocket, key_exchange_detail::SocketDeleter> socket;
    bool opened = false;
    // The first error before the socket opened; doKeyExchange throws it once its wait ends.
    std::exception_ptr connectError;
    // The negotiated values until adoption; created when the KE frame arrives.
    std::optional<KexTransport> temp;
    // Set by the first complete KE frame; later ones are ignored.
    bool keTaken = false;
    bool adopted = false;
    // The client's epoch and generation when the run began; isStale compares them with the current
    // ones.
    quint64 e0 = 0;
    quint64 g0 = 0;
    FlightSignal changed;  // any change of the socket's state

    ~Run() {
        if (temp) temp->wipe();
    }

    // A socket that is still closing does not count as closed, so the waits last until the
    // disconnect is complete. Before the socket is created this is true.
    bool closed() const { return !socket || socket->state() == QAbstractSocket::UnconnectedState; }
    void close() {
        if (socket && socket->state() != QAbstractSocket::UnconnectedState) socket->close();
    }
    void notice(const QString& text) const {
        if (text.isEmpty()) return;
        if (hooks.showFailure) {
            hooks.showFailure(text);
        } else {
            SnackbarUtil::say(text, MessageType::fail);
        }
    }
    // The first recorded failure wins; nothing once the run has answered.
    void failWith(NetStage at, std::exception_ptr error, bool fromPeer = false) {
        if (done || failure) return;
        failure = recordNetFailure(at, error, {}, fromPeer);
        // A failure of local kind becomes localError, so callers can tell it from one of the
        // network or the server.
        result = failure->kind == NetFailKind::local ? KeyExchangeResult::localError : KeyExchangeResult::failed;
    }
};

// Shared by limitedExchange and driveRun, so whichever of them ends last still finds it alive.
struct KeyExchangeClient::Race {
    FlightSignal signal;
    bool finished = false;
    KexOutcome outcome;
};

namespace key_exchange_detail {

// Waits until cond holds, at most limit; false when the time ran out. A
// socket reports several changes in one turn (an error, then the disconnect):
// the waker resumes this loop once for all of them.
QCoro::Task<bool> waitUntil(FlightSignal* changed, std::function<bool()> cond, std::chrono::milliseconds limit) {
    // Without time to wait, the condition is tested once and the coroutine does not suspend.
    if (limit.count() <= 0) co_return cond();
    Waker wake;
    QTimer clock;
    clock.setSingleShot(true);
    clock.setTimerType(Qt::PreciseTimer);
    QObject::connect(changed, &FlightSignal::done, &wake, &Waker::notify);
    QObject::connect(&clock, &QTimer::timeout, &wake, &Waker::notify);
    clock.start(limit);
    // The condition is tested before the clock, so a change that arrives together with the timeout
    // still counts as met. The single-shot timer turns inactive when it fires, which is how the
    // loop knows the time is up.
    while (!cond()) {
        if (!clock.isActive()) co_return false;
        co_await wake.next();
    }
    co_return true;
}

std::exception_ptr socketErrorOf(QWebSocket* socket, QAbstractSocket::SocketError error) {
    // A recorded pin failure takes precedence over the socket's own error code, since
    // doKeyExchange treats it differently from other errors.
    if (const auto pin = NetHooks::pinFailureOf(socket)) return std::make_exception_ptr(*pin);
    const QString message = socket->errorString();
    switch (error) {
    case QAbstractSocket::SslHandshakeFailedError:
        return std::make_exception_ptr(TlsError(TlsError::Type::handshake, message));
    case QAbstractSocket::SslInvalidUserDataError:
    case QAbstractSocket::SslInternalError:
        return std::make_exception_ptr(TlsError(TlsError::Type::other, message));
    case QAbstractSocket::HostNotFoundError:
        return std::make_exception_ptr(SocketError(message, QStringLiteral("dns")));
    case QAbstractSocket::SocketTimeoutError:
        return std::make_exception_ptr(NetTimeoutError(message));
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::NetworkError:
        return std::make_exception_ptr(SocketError(message));
    default:
        return std::make_exception_ptr(WebSocketProtocolError(message));
    }
}

}  // namespace key_exchange_detail

KeyExchangeClient::KeyExchangeClient(KexSessionStore* store, QObject* parent) : QObject(parent), m_store(store) {}

KeyExchangeClient::~KeyExchangeClient() = default;

// Raising the generation makes a running exchange stale without touching its socket: a run begun
// at 7 finds 8 and adopts nothing.
void KeyExchangeClient::invalidateKex() {
    ++m_kexGen;
    // Forget the running exchange: it finds itself stale; new callers start afresh.
    m_flight = SingleFlight<KexOutcome>();
}

// Answers the epoch before the step: at 4 it returns 4 and leaves 5, so runs begun under 4 become
// stale.
quint64 KeyExchangeClient::advanceEpoch() { return m_epoch++; }

QUrl KeyExchangeClient::socketUrl() {
    const QMap<QString, QString> query{{QStringLiteral("dt"), QStringLiteral("3")}};
    return QUrl(HelperUtil::buildApiUrl(Constants::wsScheme(), QStringLiteral("KE"), query));
}

// Does not let an exception out: whatever the flight throws is recorded and answered as
// localError.
QCoro::Task<KexOutcome> KeyExchangeClient::keyExchange() {
    std::function<QCoro::Task<KexOutcome>()> start = [this] { return limitedExchange(); };
    try {
        auto task = m_flight.run(start);
        KexOutcome out = co_await task;
        co_return out;
    } catch (...) {
        co_return KexOutcome{KeyExchangeResult::localError, recordNetFailure(NetStage::prep, std::current_exception())};
    }
}

QCoro::Task<KexOutcome> KeyExchangeClient::limitedExchange() {
    QPointer<KeyExchangeClient> self(this);
    const quint64 g0 = m_kexGen;
    const auto limit = m_hooks.timeout;
    auto race = std::make_shared<Race>();
    auto driver = driveRun(self, race);
    // The task starts at once and may have finished before this line; waiting then would miss the
    // signal and last the whole limit.
    if (!race->finished) {
        auto waited = qCoro(&race->signal, &FlightSignal::done, limit);
        co_await waited;
    }
    if (race->finished) co_return std::as_const(race->outcome);
    // The client was destroyed or the exchange invalidated during the wait, so this is not
    // recorded as a timeout.
    if (!self || self->m_kexGen != g0) co_return KexOutcome{KeyExchangeResult::stale, std::nullopt};
    // The run goes on but can no longer adopt anything.
    ++self->m_kexGen;
    co_return KexOutcome{KeyExchangeResult::failed, recordKexTimeout()};
}

QCoro::Task<> KeyExchangeClient::driveRun(QPointer<KeyExchangeClient> self, std::shared_ptr<Race> race) {
    KexOutcome out{KeyExchangeResult::stale, std::nullopt};
    if (self) {
        try {
            auto task = self->doKeyExchange();
            out = co_await task;
        } catch (...) {
            out = KexOutcome{KeyExchangeResult::localError, recordNetFailure(NetStage::prep, std::current_exception())};
        }
    }
    // The outcome and the flag are set before the signal, because the waiter reads both as soon as
    // it resumes.
    race->outcome = out;
    race->finished = true;
    Q_EMIT race->signal.done();
}

QCoro::Task<KexOutcome> KeyExchangeClient::doKeyExchange() {
    QPointer<KeyExchangeClient> self(this);
    auto run = std::make_shared<Run>();
    run->hooks = m_hooks;
    // Noted before the first wait, so that a login change or an invalidation during the network
    // check already makes the run stale.
    run->e0 = m_epoch;
    run->g0 = m_kexGen;

    auto netTask = run->hooks.hasNetwork ? run->hooks.hasNetwork() : NetworkUtil::hasNetwork();
    const bool network = co_await netTask;
    if (!network) {
        run->notice(zk::tr(QStringLiteral("network_unavailable")));
        run->done = true;
        co_return KexOutcome{KeyExchangeResult::rejected, std::nullopt};
    }

    std::exception_ptr error;
    try {
        if (!run->hooks.deviceInfo) throw StateError("no device description source");
        auto deviceTask = run->hooks.deviceInfo();
        run->device = co_await deviceTask;

        const QUrl url = socketUrl();
        run->socket.reset(new QWebSocket());
        QWebSocket* socket = run->socket.get();
        // The run owns the socket and the socket owns these handlers. A shared pointer in them
        // would form a cycle and the run would not be freed.
        std::weak_ptr<Run> weak = run;
        QObject::connect(socket, &QWebSocket::connected, socket, [weak] {
            if (auto r = weak.lock()) {
                r->opened = true;
                Q_EMIT r->changed.done();
            }
        });
        QObject::connect(socket, &QWebSocket::disconnected, socket, [weak] {
            if (auto r = weak.lock()) Q_EMIT r->changed.done();
        });
        QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), socket, [weak, socket](QAbstractSocket::SocketError code) {
            auto r = weak.lock();
            if (!r) return;
            if (!r->opened) {
                if (!r->connectError) r->connectError = key_exchange_detail::socketErrorOf(socket, code);
            } else if (code != QAbstractSocket::RemoteHostClosedError) {
                // A peer that just goes away ends the run as a close; anything else is a stream error.
                r->failWith(r->stage, key_exchange_detail::socketErrorOf(socket, code));
                r->close();
            }
            Q_EMIT r->changed.done();
        });
        QObject::connect(socket, &QWebSocket::binaryMessageReceived, socket, [self, weak](const QByteArray& message) {
            // The handler's task is not awaited here; it holds the run by shared pointer while it
            // waits.
            if (auto r = weak.lock()) onBinary(self, r, message);
        });
        QObject::connect(socket, &QWebSocket::textMessageReceived, socket, [weak](const QString& message) {
            if (auto r = weak.lock()) onText(r, message);
        });

        if (run->hooks.net) run->hooks.net->prepareWebSocket(socket, url);
        socket->open(url);
        Run* raw = run.get();
        // The raw pointer is enough, as this coroutine holds the run until the wait returns.
        std::function<bool()> readyOrFailed = [raw] { return raw->opened || raw->connectError || raw->closed(); };
        auto connectWait = key_exchange_detail::waitUntil(&run->changed, readyOrFailed, run->hooks.connectTimeout);
        const bool settled = co_await connectWait;
        // The most specific cause goes first: the socket's error, a pin failure, the timeout, then
        // a close without any error. A socket that opened passes even if it has closed again
        // since.
        if (!run->opened) {
            if (run->connectError) std::rethrow_exception(run->connectError);
            if (const auto pin = NetHooks::pinFailureOf(socket)) throw *pin;
            if (!settled) throw NetTimeoutError(QStringLiteral("key-exchange socket not ready in time"));
            throw SocketError(QStringLiteral("key-exchange socket closed while connecting"));
        }

        socket->sendBinaryMessage(QByteArrayLiteral("KE"));
        std::function<bool()> isClosed = [raw] { return raw->closed(); };
        // From here the handlers carry the exchange. Each final path in them closes the socket,
        // which ends this wait; otherwise closeWait does.
        auto closeWait = key_exchange_detail::waitUntil(&run->changed, isClosed, run->hooks.closeWait);
        co_await closeWait;

        // Still at the initial result with nothing recorded means the server closed without an
        // answer or the wait ran out. After the overall time limit the generation has moved on and
        // the timeout is already recorded, so nothing is added.
        if (run->result == KeyExchangeResult::failed && !run->failure && self && self->m_kexGen == run->g0) {
            run->failure = recordKexClosed();
        }
    } catch (...) {
        error = std::current_exception();
    }
    // A pin failure that showTlsPinFailure has handled ends as rejected, with no failure attached;
    // other errors are recorded under the connect stage.
    if (error && !showTlsPinFailure(error)) {
        run->failWith(NetStage::keConnect, error);
    } else if (error) {
        run->result = KeyExchangeResult::rejected;
    }

    // Closes the run to late events: text and binary messages are dropped, failWith records
    // nothing and isStale answers true.
    run->done = true;
    KexOutcome outcome{run->result, run->failure};
    if (outcome.result == KeyExchangeResult::success || outcome.result == KeyExchangeResult::stale) outcome.failure.reset();

    if (run->temp) run->temp->wipe();
    // The outcome is already fixed; this gives the closing handshake up to closingWait before
    // SocketDeleter aborts the socket.
    if (run->socket && !run->closed()) {
        run->close();
        Run* raw = run.get();
        std::function<bool()> isClosed = [raw] { return raw->closed(); };
        auto closing = key_exchange_detail::waitUntil(&run->changed, isClosed, run->hooks.closingWait);
        co_await closing;
    }
    co_return outcome;
}

// A text message ends the run as rejected whatever it says. "ERR|busy" shows "busy"; text without
// that prefix shows nothing.
void KeyExchangeClient::onText(const std::shared_ptr<Run>& run, const QString& text) {
    if (run->done) return;
    if (text.startsWith(QLatin1String("ERR|"))) run->notice(text.mid(4));
    run->result = KeyExchangeResult::rejected;
    run->close();
}

bool KeyExchangeClient::isStale(const QPointer<KeyExchangeClient>& self, const Run& run) {
    // The pointer is tested before the client's counters are read, as the client may be gone while
    // the run lives on.
    return run.done || !self || self->m_epoch != run.e0 || self->m_kexGen != run.g0;
}

// The parameters are taken by value so that they outlive the signal that delivered the message.
// Frames with another prefix are ignored.
QCoro::Task<> KeyExchangeClient::onBinary(QPointer<KeyExchangeClient> self, std::shared_ptr<Run> run, QByteArray bytes) {
    if (run->done || bytes.size() < 2) co_return;
    if (bytes.startsWith("KE")) {
        auto task = onKeFrame(self, run, bytes);
        co_await task;
    } else if (bytes.startsWith("HS")) {
        auto task = onHsFrame(self, run, bytes);
        co_await task;
    }
}

QCoro::Task<> KeyExchangeClient::onKeFrame(QPointer<KeyExchangeClient> self, std::shared_ptr<Run> run, QByteArray bytes) {
    if (run->keTaken) co_return;
    run->stage = NetStage::keConnect;
    try {
        const auto frame = parseKeFrame(bytes);
        if (!frame) co_return;  // too short for what it states: not taken
        run->keTaken = true;
        run->temp.emplace();
        run->temp->handshakeSignAlgoId = frame->handshakeSignAlgoId;
        run->temp->kexAlgoId = frame->kexAlgoId;
        KexSignatureCheck check;
        if (run->hooks.verify) {
            // A replaced check takes the signature as Base64 text.
            check = [verify = run->hooks.verify](QByteArray signedPart, QByteArray signature) {
                return verify(std::move(signedPart), keybytes::toBase64(signature));
            };
        }
        auto answerTask = answerKeFrame(*frame, deviceIdAndType(run->device).toUtf8(), std::move(check),
                                        run->hooks.exchanger, &run->stage);
        std::optional<KexAnswer> answer = co_await answerTask;
        if (!answer) {
            // A failure recorded during the wait, or a run that has already answered, keeps its
            // own result and shows no second notice.
            if (!run->done && !run->failure) {
                run->failure = recordKexVerifyFalse();
                run->result = KeyExchangeResult::rejected;
                run->notice(zk::tr(QStringLiteral("network_pin_failed")));
            }
            run->close();
            co_return;
        }
        // A non-empty key is what lets onHsFrame accept the server's HS frame.
        run->temp->sessionKey = std::move(answer->sessionKey);
        run->temp->cryptoAlgoId = frame->cryptoAlgoId;
        run->temp->passAlgoId = frame->passAlgoId;
        run->temp->hashAlgoId = frame->hashAlgoId;
        // The run ended while the answer was being computed. Its wipe came before this key was
        // stored, so the key is wiped here and nothing is sent.
        if (run->done) {
            run->temp->wipe();
            co_return;
        }
        // Sent last, when the transport already holds the key and ids that the server's reply will
        // need.
        run->socket->sendBinaryMessage(answer->hsFrame);
    } catch (...) {
        // The step under way, as answerKeFrame left it.
        run->failWith(run->stage, std::current_exception());
        run->close();
    }
}

QCoro::Task<> KeyExchangeClient::onHsFrame(QPointer<KeyExchangeClient> self, std::shared_ptr<Run> run, QByteArray bytes) {
    if (!run->temp || run->temp->sessionKey.isEmpty()) co_return;  // before the KE frame
    const auto frame = parseHsFrame(bytes);
    if (!frame) co_return;
    run->stage = NetStage::hsParse;
    bool fromPeer = false;
    try {
        // No wait lies between this check and the adoption below, so the session cannot change in
        // between on this thread.
        if (isStale(self, *run)) {
            if (!run->done) run->result = KeyExchangeResult::stale;
            run->close();
            co_return;
        }
        // An error while opening a payload is booked as the peer's. The mark is cleared before
        // adoption, so an error from the store is not.
        fromPeer = !frame->payload.isEmpty();
        QString token = acceptHsFrame(*frame, run->temp->sessionKey);
        fromPeer = false;
        run->temp->token = std::move(token);
        if (self->m_store) self->m_store->adoptTransport(*run->temp);
        // Wiped after the store has been given the transport; the other order would hand over a
        // cleared key.
        run->temp->wipe();
        run->adopted = true;
        // Set before the close, because doKeyExchange reads the result once the socket is closed.
        run->result = KeyExchangeResult::success;
        run->close();
    } catch (...) {
        run->failWith(NetStage::hsParse, std::current_exception(), fromPeer);
        run->close();
    }
}

}  // namespace zk
