// The app's one connection to the IM WebSocket ("im/ws" on the API host). It
// opens and re-opens the connection (backoff with jitter), keeps it alive with
// a ping every 20 s, declares it stale after 40 s without any message, turns
// received data frames into event maps and sends event maps as data frames.
// It knows nothing of what the events mean: the IM service owns it, drives
// connect and close from the session's life and reads the events.
#pragma once

#include "core/clock.h"
#include "core/json.h"
#include "core/one_shot_timer.h"
#include "core/rx.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QWebSocket;

namespace zk {

class ImFrame;
class NetHooks;

enum class ImConnState { idle, connecting, online, offline };

// What the socket is built with.
struct ImSocketDeps {
    // Prepares every socket before it opens (TLS pinning: no plaintext and no
    // proxy to a pinned host, so the token never leaves that way). None: the
    // socket is opened as it is.
    NetHooks* net = nullptr;
    // The session token sent as the "token" header; "" when there is none.
    std::function<QString()> token;
    // Heartbeat, handshake limit, reconnect timers and the clock of "last received".
    TimeSource time;
    // The jitter added to each reconnect delay, 0 to 999 ms; default uniform random.
    std::function<int()> jitterMs;
};

class ImSocket : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kHeartbeatMs = 20'000;
    static constexpr qint64 kStaleMs = 2 * kHeartbeatMs;
    static constexpr qint64 kHandshakeMs = 10'000;
    static constexpr qint64 kMaxBackoffMs = 30'000;
    static constexpr int kMaxAttempt = 10;
    static constexpr int kJitterSpanMs = 1000;
    // The largest message (and WebSocket frame) taken in. The largest one the
    // server has reason to send is a "pull_result" page of sealed texts: a text
    // is at most 3000 code points (12,000 UTF-8 bytes), sealed with a key per
    // device of both accounts and its extra, so under 16 KiB; 1 MiB holds a page
    // of 64 of those. A longer one closes the connection (too much data), which
    // goes down with "message too large" and reconnects.
    static constexpr quint64 kMaxIncomingBytes = 1024 * 1024;

    explicit ImSocket(ImSocketDeps deps, QObject* parent = nullptr);
    ~ImSocket() override;

    // Opens the connection unless it is open or opening; completes when the
    // attempt has ended either way. Never throws. Without a token the state
    // becomes idle with "no token" and nothing is scheduled.
    QCoro::Task<> connect();
    // Ends the connection from this side and stops reconnecting; also ends an
    // attempt still waiting for its handshake (the state stays idle).
    void close();
    // close, then no event is delivered any more; the socket is not used after it.
    void dispose();

    // Sends an event map as one data frame; true when the connection took it.
    // Nothing is queued: false unless online.
    bool send(const Json& map);

    const Rx<ImConnState>& state() const { return m_state; }
    // Why the connection last went down; empty after a successful connect.
    const Rx<QString>& reason() const { return m_reason; }
    bool isOnline() const { return m_state.get() == ImConnState::online; }
    bool disposed() const { return m_disposed; }
    // Reconnect attempts since the last successful connect (0 to 10).
    int attempt() const { return m_attempt; }
    // When a message last arrived (or the connection opened), on the clock's steady time.
    qint64 lastReceivedMs() const { return m_lastReceived; }

    // True when the two times (ms) lie at least 40 s apart.
    static bool isStale(qint64 lastReceivedMs, qint64 nowMs);
    // ws(s)://host[:port]/api/v1/im/ws
    static QUrl socketUrl();
    // min(2^attempt, 30) s, without the jitter.
    static qint64 backoffMs(int attempt);

    // Calls fn with every received event while ctx lives. Events are delivered
    // from the event loop after the message that carried them was handled, in
    // order, to the listeners subscribed at that moment.
    QMetaObject::Connection subscribeEvents(QObject* ctx, std::function<void(const Json&)> fn);

Q_SIGNALS:
    void eventReceived(const zk::Json& event);

private:
    struct Attempt;
    struct ChannelDeleter {
        void operator()(QWebSocket* socket) const;
    };

    QCoro::Task<> openAttempt(QString token);
    void adopt(std::unique_ptr<QWebSocket, ChannelDeleter> channel);
    void onDown(const QString& reason);
    void scheduleReconnect();
    void startHeartbeat();
    void onHeartbeat();
    void onData(const QByteArray& bytes);
    bool sendFrame(const ImFrame& frame);
    void deliver(Json event);
    qint64 nowMs() const;

    ImSocketDeps m_deps;
    Rx<ImConnState> m_state{ImConnState::idle};
    Rx<QString> m_reason;
    std::unique_ptr<QWebSocket, ChannelDeleter> m_channel;
    std::unique_ptr<PeriodicTimer> m_heartbeat;
    std::unique_ptr<OneShotTimer> m_reconnect;
    std::weak_ptr<Attempt> m_pending;
    bool m_closedByUs = false;
    bool m_disposed = false;
    int m_attempt = 0;
    qint64 m_lastReceived = 0;
    // Moved by every connect and close: an attempt that finds it moved when its
    // handshake ends was overtaken (by close) and drops its channel.
    quint64 m_generation = 0;
};

}  // namespace zk
