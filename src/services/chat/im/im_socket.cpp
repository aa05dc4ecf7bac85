/*
 * Runs one WebSocket connection through its life: connect() starts a coroutine attempt, adopt()
 * takes the socket over once the handshake has succeeded, onData() handles what arrives, and
 * onDown() ends it and arms the next try. m_state, m_reason and m_channel describe the connection
 * together, and a lost one becomes offline or, after close(), idle. An attempt waits across the
 * event loop, so m_generation tells it on waking whether it still counts. Received events leave
 * through the event loop, not from inside the socket's handler.
 */
#include "services/chat/im/im_socket.h"

#include "core/net/constants.h"
#include "core/net/helper_util.h"
#include "core/net_hooks.h"
#include "core/waker.h"
#include "services/chat/im/im_frame.h"

#include <QDebug>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QWebSocket>

#include <algorithm>
#include <exception>

namespace zk {

namespace im_socket_detail {

// A refused pin check is named before Qt's own text. The text must not come out empty, as
// Attempt::settled() takes an empty error for no error.
QString errorText(const QWebSocket* socket) {
    if (const auto pin = NetHooks::pinFailureOf(socket)) return QString::fromUtf8(pin->what());
    const QString text = socket->errorString();
    return text.isEmpty() ? QStringLiteral("unknown error") : text;
}

}  // namespace im_socket_detail

// One connect attempt: the socket until its handshake ends, and what ended it.
struct ImSocket::Attempt {
    // The attempt owns the socket and the timer, whose handlers hold a plain pointer to it, and
    // the coroutine frame owns the attempt; m_pending merely watches it.
    std::unique_ptr<QWebSocket, ChannelDeleter> socket;
    std::unique_ptr<OneShotTimer> limit;
    Waker wake;
    QList<QByteArray> early;  // messages that came before the attempt was adopted
    QString error;
    bool opened = false;
    bool ended = false;  // disconnected before it was adopted
    bool timedOut = false;
    bool cancelled = false;

    bool settled() const { return opened || ended || timedOut || cancelled || !error.isEmpty(); }
};

void ImSocket::ChannelDeleter::operator()(QWebSocket* socket) const {
    if (!socket) return;
    // This is QObject's disconnect: it cuts the signal handlers, so the close() below cannot come
    // back as another onDown().
    socket->disconnect();
    if (socket->state() != QAbstractSocket::UnconnectedState) socket->close();
    // The deleter can run inside one of the socket's own signals, where deleting it at once would
    // pull it from under the running handler.
    socket->deleteLater();
}

ImSocket::ImSocket(ImSocketDeps deps, QObject* parent) : QObject(parent), m_deps(std::move(deps)) {
    if (!m_deps.time.clock) m_deps.time.clock = &Clock::system();
    m_lastReceived = nowMs();
}

ImSocket::~ImSocket() {
    m_disposed = true;
    ++m_generation;
    m_reconnect.reset();
    m_heartbeat.reset();
    // A connect still waiting for its handshake resumes, finds the socket gone
    // and drops its channel.
    if (auto a = m_pending.lock()) {
        a->cancelled = true;
        a->wake.notify();
    }
    m_channel.reset();
}

bool ImSocket::isStale(qint64 lastReceivedMs, qint64 nowMs) { return nowMs - lastReceivedMs >= kStaleMs; }

QUrl ImSocket::socketUrl() {
    return HelperUtil::buildApiUri(Constants::wsScheme(), QStringLiteral("im/ws"), false);
}

qint64 ImSocket::backoffMs(int attempt) {
    // Attempt 1 gives 2 s, attempt 4 gives 16 s, attempt 5 would give 32 s and is cut to 30 s; a
    // negative attempt counts as 0 and gives 1 s.
    const int n = std::clamp(attempt, 0, kMaxAttempt);
    return std::min<qint64>(qint64(1) << n, kMaxBackoffMs / 1000) * 1000;
}

qint64 ImSocket::nowMs() const { return m_deps.time.clock->monotonicMs(); }

QMetaObject::Connection ImSocket::subscribeEvents(QObject* ctx, std::function<void(const Json&)> fn) {
    return QObject::connect(this, &ImSocket::eventReceived, ctx, std::move(fn));
}

QCoro::Task<> ImSocket::connect() {
    if (m_disposed) co_return;
    // This also covers a reconnect timer that fires after another caller has connected: it finds
    // the state taken and does nothing.
    if (m_state.get() == ImConnState::connecting || m_state.get() == ImConnState::online) co_return;
    const QString token = m_deps.token ? m_deps.token() : QString();
    if (token.isEmpty()) {
        m_reason.set(QStringLiteral("no token"));
        m_state.set(ImConnState::idle);
        co_return;
    }
    // Lifts an earlier close(), so a failure of this attempt schedules a retry again.
    m_closedByUs = false;
    m_state.set(ImConnState::connecting);
    auto task = openAttempt(token);
    co_await task;
}

QCoro::Task<> ImSocket::openAttempt(QString token) {
    const quint64 generation = ++m_generation;
    QPointer<ImSocket> self(this);
    auto attempt = std::make_shared<Attempt>();
    m_pending = attempt;
    Attempt* a = attempt.get();
    try {
        const QUrl url = socketUrl();
        attempt->socket.reset(new QWebSocket());
        QWebSocket* ws = attempt->socket.get();
        ws->setMaxAllowedIncomingMessageSize(kMaxIncomingBytes);
        ws->setMaxAllowedIncomingFrameSize(kMaxIncomingBytes);
        QObject::connect(ws, &QWebSocket::connected, ws, [a] {
            a->opened = true;
            a->wake.notify();
        });
        QObject::connect(ws, &QWebSocket::disconnected, ws, [a] {
            a->ended = true;
            a->wake.notify();
        });
        QObject::connect(ws, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), ws,
                         [a, ws](QAbstractSocket::SocketError) {
                             if (a->error.isEmpty()) a->error = im_socket_detail::errorText(ws);
                             a->wake.notify();
                         });
        // Kept until openAttempt() has adopted the socket, since answering a ping needs m_channel.
        QObject::connect(ws, &QWebSocket::binaryMessageReceived, ws, [a](const QByteArray& m) { a->early << m; });
        QObject::connect(ws, &QWebSocket::textMessageReceived, ws, [a](const QString& m) { a->early << m.toUtf8(); });
        // The pin checks go on the socket before anything is sent: a refused
        // address throws here, before the request that carries the token.
        if (m_deps.net) m_deps.net->prepareWebSocket(ws, url);
        QNetworkRequest request(url);
        request.setRawHeader(QByteArrayLiteral("token"), token.toUtf8());
        attempt->limit = m_deps.time.oneShot(kHandshakeMs, [a] {
            a->timedOut = true;
            a->wake.notify();
        });
        ws->open(request);
    } catch (const std::exception& e) {
        // The exception becomes the attempt's error, so the wait below ends at once and the
        // failure goes the same way as a refused handshake.
        if (attempt->error.isEmpty()) attempt->error = QString::fromUtf8(e.what());
    }
    while (!attempt->settled()) co_await attempt->wake.next();
    attempt->limit.reset();

    // close (or the socket's end) overtook this attempt: it leaves no trace.
    if (!self || self->m_generation != generation) co_return;
    m_pending.reset();
    if (!attempt->opened) {
        const QString why = attempt->timedOut ? QStringLiteral("handshake not answered within %1 s").arg(kHandshakeMs / 1000)
                            : !attempt->error.isEmpty() ? attempt->error
                                                        : QStringLiteral("closed while connecting");
        onDown(QStringLiteral("connect failed: ") + why);
        co_return;
    }
    // The peer may have gone before adoption; the handlers adopt() puts on come too late to hear
    // that signal, so the fact is kept here and acted on after the early messages.
    const bool ended = attempt->ended;
    const QList<QByteArray> early = std::move(attempt->early);
    adopt(std::move(attempt->socket));
    for (const QByteArray& message : early) {
        // Handling the message before this one may have dropped the channel, or this object may be
        // gone; the remaining messages are then left.
        if (!self || !m_channel) co_return;
        onData(message);
    }
    if (self && ended && m_channel) onDown(QStringLiteral("closed by peer"));
}

void ImSocket::adopt(std::unique_ptr<QWebSocket, ChannelDeleter> channel) {
    QWebSocket* ws = channel.get();
    // Cuts the attempt's handlers, which point into an Attempt that ends with the coroutine.
    ws->disconnect();
    m_channel = std::move(channel);
    QObject::connect(ws, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray& m) { onData(m); });
    QObject::connect(ws, &QWebSocket::textMessageReceived, this, [this](const QString& m) { onData(m.toUtf8()); });
    QObject::connect(ws, &QWebSocket::disconnected, this, [this, ws] {
        // Qt ends a connection whose message or frame is over the cap with this code.
        if (ws->closeCode() == QWebSocketProtocol::CloseCodeTooMuchData) {
            qWarning().noquote() << "IM socket: a message over" << kMaxIncomingBytes << "bytes, reconnecting";
            onDown(QStringLiteral("message too large"));
            return;
        }
        onDown(QStringLiteral("closed by peer"));
    });
    QObject::connect(ws, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                     [this, ws](QAbstractSocket::SocketError code) {
                         // A peer that just goes away ends the stream; disconnected follows.
                         if (code == QAbstractSocket::RemoteHostClosedError) return;
                         onDown(QStringLiteral("stream error: ") + im_socket_detail::errorText(ws));
                     });
    m_reason.set(QString());
    // The backoff starts over: the next loss waits 2 s plus jitter, not the delay it had grown to.
    m_attempt = 0;
    m_lastReceived = nowMs();
    startHeartbeat();
    // Set last, so that whoever reacts to online finds the channel and the heartbeat in place and
    // can send.
    m_state.set(ImConnState::online);
}

void ImSocket::onDown(const QString& reason) {
    // Set before the state, so that a listener of the state reads the reason that belongs to it.
    m_reason.set(reason);
    m_heartbeat.reset();
    m_channel.reset();
    if (m_closedByUs) {
        m_state.set(ImConnState::idle);
        return;
    }
    scheduleReconnect();
    m_state.set(ImConnState::offline);
}

void ImSocket::scheduleReconnect() {
    if (m_closedByUs || m_disposed) return;
    m_reconnect.reset();
    m_attempt = std::min(m_attempt + 1, kMaxAttempt);
    const int drawn = m_deps.jitterMs ? m_deps.jitterMs() : int(QRandomGenerator::global()->bounded(kJitterSpanMs));
    // Keeps a supplied jitter within 0 to 999 ms; a first retry then falls 2,000 to 2,999 ms after
    // the loss.
    const int jitter = std::clamp(drawn, 0, kJitterSpanMs - 1);
    m_reconnect = m_deps.time.oneShot(backoffMs(m_attempt) + jitter, [this] { connect(); });
}

void ImSocket::close() {
    // Must come before onDown(), which reads it to choose idle over a reconnect.
    m_closedByUs = true;
    m_reconnect.reset();
    // The waiting attempt wakes to a moved number and drops its socket without touching the state.
    ++m_generation;
    if (auto a = m_pending.lock()) {
        a->cancelled = true;
        a->wake.notify();
    }
    m_pending.reset();
    onDown(QStringLiteral("closed by us"));
    m_state.set(ImConnState::idle);
}

void ImSocket::dispose() {
    close();
    // Events already queued by deliver() look at this flag when their turn comes and are dropped.
    m_disposed = true;
}

void ImSocket::startHeartbeat() {
    m_heartbeat.reset();
    m_heartbeat = m_deps.time.periodic(kHeartbeatMs, [this] { onHeartbeat(); });
}

void ImSocket::onHeartbeat() {
    if (m_state.get() != ImConnState::online) return;
    // Staleness is looked at once per tick: with the last message 1 s after opening, the ticks at
    // 20 s and 40 s pass (19 s and 39 s of silence) and the one at 60 s ends the connection.
    if (isStale(m_lastReceived, nowMs())) {
        onDown(QStringLiteral("pong timeout"));
        return;
    }
    // Every 20 s, whatever else went out.
    sendFrame(ImFrame::ping());
}

void ImSocket::onData(const QByteArray& bytes) {
    m_lastReceived = nowMs();
    const QList<ImFrame> frames = ImFrame::decodeAll(bytes);
    for (const ImFrame& frame : frames) {
        switch (frame.type()) {
        case ImFrame::kData: {
            Json event = frame.json();
            if (!event.empty()) deliver(std::move(event));
            break;
        }
        case ImFrame::kPing:
            sendFrame(ImFrame::pong());
            break;
        case ImFrame::kClose:
            onDown(QStringLiteral("closed by server"));
            return;
        default:
            break;  // pongs and types without meaning only refresh "last received"
        }
    }
}

void ImSocket::deliver(Json event) {
    // Listeners run from the loop, after this message was handled.
    QMetaObject::invokeMethod(
        this,
        [this, event = std::move(event)] {
            if (!m_disposed) Q_EMIT eventReceived(event);
        },
        Qt::QueuedConnection);
}

bool ImSocket::send(const Json& map) {
    if (!isOnline()) return false;
    std::optional<ImFrame> frame;
    try {
        frame = ImFrame::data(map);
    } catch (const std::exception&) {
        return false;  // a map JSON cannot carry (texts that are not UTF-8): nothing to send
    }
    return sendFrame(*frame);
}

bool ImSocket::sendFrame(const ImFrame& frame) {
    if (!m_channel) return false;
    const QByteArray bytes = frame.encode();
    const qint64 sent = m_channel->sendBinaryMessage(bytes);
    if (sent != bytes.size()) {
        // Read before onDown(), which drops the channel this text comes from.
        const QString text = m_channel->errorString();
        onDown(QStringLiteral("send failed: ") + (text.isEmpty() ? QStringLiteral("the connection took no bytes") : text));
        return false;
    }
    return true;
}

}  // namespace zk
