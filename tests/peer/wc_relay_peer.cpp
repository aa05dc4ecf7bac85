/*
 * Vets each connection from the auth and projectId values in its URL and gives every accepted one
 * a heap Client that lives until its socket disconnects. Frames are JSON-RPC: a publish goes
 * straight to the topic's other live subscribers or else into m_mailbox, which a later subscribe
 * drains for that topic. Both paths end in deliver(), where the delay and duplicate switches act.
 * listen() has to come first, since the audience a token must name contains the bound port.
 */
#include "peer/wc_relay_peer.h"

#include "core/json.h"
#include "crypto/wc_crypto.h"

#include <QDateTime>
#include <QHostAddress>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>

namespace zk::peer {

WcRelayPeer::WcRelayPeer(QObject* parent) : QObject(parent) {
    m_server = new QWebSocketServer(QStringLiteral("wc-relay"), QWebSocketServer::NonSecureMode, this);
    connect(m_server, &QWebSocketServer::newConnection, this, &WcRelayPeer::onNewConnection);
}

WcRelayPeer::~WcRelayPeer() {
    for (Client* c : m_clients) {
        // abort() emits disconnected, and that handler removes and deletes the Client. Cutting the
        // connection to this object first keeps m_clients stable during the loop and avoids a
        // double delete.
        c->socket->disconnect(this);
        c->socket->abort();
        delete c;
    }
}

bool WcRelayPeer::listen(quint16 port) { return m_server->listen(QHostAddress::LocalHost, port); }
quint16 WcRelayPeer::port() const { return m_server->serverPort(); }
QString WcRelayPeer::url() const { return QStringLiteral("ws://127.0.0.1:%1").arg(port()); }
qint64 WcRelayPeer::now() const { return m_now ? m_now() : QDateTime::currentSecsSinceEpoch(); }

int WcRelayPeer::stored() const {
    int n = 0;
    // An expired message can sit in the list until the next subscribe purges it, so the count
    // filters by time.
    for (const auto& m : m_mailbox) n += m.expiresAt > now() ? 1 : 0;
    return n;
}

// An empty result means accepted. The signature comes first because there are no claims to read
// until it verifies. A token whose exp equals now() is already expired: exp 1000 at time 1000 is
// refused.
QString WcRelayPeer::checkJwt(const QString& jwt) const {
    auto claims = wcVerifyRelayJwt(jwt);
    if (!claims) return QStringLiteral("signature");
    if (claims->aud != url()) return QStringLiteral("audience");
    if (claims->exp <= now()) return QStringLiteral("expired");
    return {};
}

void WcRelayPeer::onNewConnection() {
    while (QWebSocket* s = m_server->nextPendingConnection()) {
        const QUrlQuery q(s->requestUrl());
        QString why = m_refuseAll ? QStringLiteral("refused") : checkJwt(q.queryItemValue(QStringLiteral("auth")));
        if (why.isEmpty() && q.queryItemValue(QStringLiteral("projectId")).isEmpty()) why = QStringLiteral("project");
        if (!why.isEmpty()) {
            ++m_refusedJwts;
            Q_EMIT clientRefused(why);
            s->close(QWebSocketProtocol::CloseCodePolicyViolated, why);
            s->deleteLater();
            continue;
        }
        // The same token has just passed checkJwt(), so the result can be dereferenced untested.
        const QString issuer = wcVerifyRelayJwt(q.queryItemValue(QStringLiteral("auth")))->iss;
        m_issuers << issuer;
        auto* c = new Client{s, {}, issuer};
        m_clients << c;
        connect(s, &QWebSocket::textMessageReceived, this, [this, s](const QString& t) { onText(s, t); });
        // This frees the Client, so no pointer to it may be kept past a disconnect. The socket is
        // still emitting here, hence deleteLater().
        connect(s, &QWebSocket::disconnected, this, [this, c] {
            m_clients.removeAll(c);
            c->socket->deleteLater();
            delete c;
        });
        Q_EMIT clientConnected();
    }
}

void WcRelayPeer::dropAll() {
    // abort() runs the disconnected handler, which edits m_clients, so the loop walks a copy.
    const auto clients = m_clients;
    for (Client* c : clients) c->socket->abort();
}

void WcRelayPeer::sendToAll(const QString& text) {
    for (Client* c : m_clients) c->socket->sendTextMessage(text);
}

void WcRelayPeer::releaseDelayed() {
    m_delay = false;
    const auto held = std::exchange(m_delayed, {});
    // A socket may have closed while its text was held. Its address is looked up among the live
    // clients before use, and texts for closed ones are dropped.
    for (const auto& [socket, text] : held) {
        for (Client* c : m_clients) {
            if (c->socket == socket) socket->sendTextMessage(text);
        }
    }
}

void WcRelayPeer::deliver(Client* to, const Stored& m) {
    Json data = Json::object();
    data["topic"] = m.topic.toStdString();
    data["message"] = m.message.toStdString();
    data["publishedAt"] = m.publishedAt;
    data["tag"] = m.tag;
    Json params = Json::object();
    params["id"] = "sub";
    params["data"] = data;
    Json f = Json::object();
    f["id"] = m_nextId++;
    f["jsonrpc"] = "2.0";
    f["method"] = "irn_subscription";
    f["params"] = params;
    // The text is built once, so a duplicate carries the same JSON-RPC id as the first copy. The
    // delivered signal comes once per message, even when two copies go out or the text is only
    // held.
    const QString text = QString::fromUtf8(jsonBytes(f));
    const int copies = m_duplicate ? 2 : 1;
    for (int i = 0; i < copies; ++i) {
        if (m_delay)
            m_delayed.append({to->socket, text});
        else
            to->socket->sendTextMessage(text);
    }
    Q_EMIT delivered(m.topic);
}

void WcRelayPeer::onText(QWebSocket* socket, const QString& text) {
    Client* me = nullptr;
    for (Client* c : m_clients) {
        if (c->socket == socket) me = c;
    }
    auto parsed = parseJson(text.toUtf8());
    if (!me || !parsed || !parsed->is_object()) return;
    const Json f = *parsed;
    if (!f.contains("method")) return;  // a client's acknowledgement of a delivery
    const std::string method = f.value("method", "");
    const Json params = f.value("params", Json::object());
    Json answer = Json::object();
    answer["id"] = f.value("id", Json());
    answer["jsonrpc"] = "2.0";
    const QString topic = QString::fromStdString(params.value("topic", ""));
    if (method == "irn_subscribe") {
        me->topics.insert(topic);
        answer["result"] = (QStringLiteral("sub-") + topic.left(8)).toStdString();
        socket->sendTextMessage(QString::fromUtf8(jsonBytes(answer)));
        // What waited for this subscriber goes out now and leaves the mailbox.
        const qint64 t = now();
        // A message with expiresAt 1300 can go out at 1299 and is purged at 1300, whatever its
        // topic. One from the subscriber's own issuer stays for somebody else.
        for (auto it = m_mailbox.begin(); it != m_mailbox.end();) {
            if (it->topic == topic && it->expiresAt > t && it->issuer != me->issuer) {
                deliver(me, *it);
                it = m_mailbox.erase(it);
            } else if (it->expiresAt <= t) {
                it = m_mailbox.erase(it);
            } else {
                ++it;
            }
        }
        return;
    }
    if (method == "irn_unsubscribe") {
        me->topics.remove(topic);
        m_unsubscribed.append(topic);
        answer["result"] = true;
        socket->sendTextMessage(QString::fromUtf8(jsonBytes(answer)));
        return;
    }
    if (method == "irn_publish") {
        // The switch covers a single publish, which is neither counted nor stored.
        if (m_refuseNextPublish) {
            m_refuseNextPublish = false;
            answer["error"] = Json{{"code", -32000}, {"message", "publish refused"}};
            socket->sendTextMessage(QString::fromUtf8(jsonBytes(answer)));
            return;
        }
        ++m_publishes;
        Stored m;
        m.topic = topic;
        m.message = QString::fromStdString(params.value("message", ""));
        // publishedAt is in milliseconds, while expiresAt stays in seconds like now().
        m.publishedAt = now() * 1000;
        m.expiresAt = now() + params.value("ttl", 300);
        m.tag = params.value("tag", 0);
        m.issuer = me->issuer;
        answer["result"] = true;
        socket->sendTextMessage(QString::fromUtf8(jsonBytes(answer)));
        Q_EMIT published(topic, m.tag);
        bool sent = false;
        // An echo does not set sent: with no other subscriber the message is still stored for one
        // that comes later.
        if (m_echo && me->topics.contains(topic)) deliver(me, m);
        for (Client* c : m_clients) {
            if (c != me && c->topics.contains(topic)) {
                deliver(c, m);
                sent = true;
            }
        }
        if (!sent) m_mailbox.append(m);
        return;
    }
    answer["error"] = Json{{"code", -32601}, {"message", "Method not found"}};
    socket->sendTextMessage(QString::fromUtf8(jsonBytes(answer)));
}

}  // namespace zk::peer
