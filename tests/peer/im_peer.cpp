/*
 * Plays the message server over WebSocket: it upgrades accepted sockets, splits incoming messages
 * into frames, and relays chats, receipts and typing events between the connections of the
 * accounts. A socket passes from handleConnection through serve to onNewConnection, with its
 * session parked in m_upgrading under the peer port in between. Incoming frames are recorded by
 * onMessage and handled by act, at once or, while held, when release is called. Tests can also
 * push events, oddly cut messages and control frames straight to an account's connections. In the
 * lookups behind those pushes an empty sn means every connection.
 */
#include "peer/im_peer.h"

#include "core/wire_codec.h"
#include "peer/test_peer.h"

#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>
#include <QtEndian>

namespace zk::peer {

namespace im_peer_detail {

// A frame starts with 'Q', 'L', 1 and the type byte; the payload length stands big-endian at bytes
// 25 to 28, and the rest of the 32 bytes is sent as zero.
constexpr qsizetype kHeader = 32;
// Server ids start with six digits, so that ids of one run compare by length alike.
constexpr qint64 kFirstServerId = 100000;

QByteArray headerValue(const QByteArray& head, const QByteArray& name) {
    const QList<QByteArray> lines = head.split('\n');
    // Starts at 1 to pass over the request line, which may hold a colon of its own. trimmed also
    // removes the '\r' left by splitting at '\n'.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            return line.mid(colon + 1).trimmed();
        }
    }
    return {};
}

// Names control frames for the type filter of framesReceived; data frames go by the "type" in
// their map instead.
const char* controlName(quint8 type) {
    switch (type) {
    case 2: return "ping";
    case 3: return "pong";
    case 4: return "close";
    default: return "";
    }
}

QString mapText(const Json& map, const char* key) {
    if (!map.is_object()) return {};
    const auto it = map.find(key);
    return it == map.end() ? QString() : jsonText(*it);
}

}  // namespace im_peer_detail

using namespace im_peer_detail;

// The record can outlive its socket: the disconnect handler sets socket to null, and connsOf
// leaves such records out.
struct ImPeer::Conn {
    QWebSocket* socket = nullptr;
    int id = 0;
    PeerSession session;
};

QString ImPeerFrame::eventType() const { return mapText(map, "type"); }

// The counter starts one below the first id because onChat increments before use, so the first
// message gets 100000.
ImPeer::ImPeer(QObject* parent) : QObject(parent), m_lastId(kFirstServerId - 1) {
    m_server = new QWebSocketServer(QStringLiteral("zemko-im-peer"), QWebSocketServer::NonSecureMode, this);
    connect(m_server, &QWebSocketServer::newConnection, this, &ImPeer::onNewConnection);
}

ImPeer::~ImPeer() {
    for (const auto& c : m_conns) {
        if (c->socket) {
            // Detached first, because abort can emit disconnected, and that handler would remove
            // entries from m_conns while this loop walks it.
            c->socket->disconnect(this);
            c->socket->abort();
        }
    }
    for (const Waiting& w : m_silent) {
        w.socket->disconnect(this);
        w.socket->abort();
    }
}

void ImPeer::install(TestPeer& peer) {
    peer.attachImPeer(this);
    // The sealed "/im/" endpoints join here.
}

QByteArray ImPeer::frame(quint8 type, const QByteArray& payload) {
    QByteArray out(kHeader, '\0');
    out[0] = 'Q';
    out[1] = 'L';
    out[2] = 1;
    out[3] = static_cast<char>(type);
    // A payload of 300 bytes puts 00 00 01 2C at bytes 25 to 28 and makes a frame of 332 bytes.
    qToBigEndian<quint32>(static_cast<quint32>(payload.size()), out.data() + 25);
    return out + payload;
}

QByteArray ImPeer::dataFrame(const Json& map, const QList<QByteArray>& blobs) {
    return frame(0, WireCodec::encode(map, blobs));
}

void ImPeer::handleConnection(QTcpSocket* socket, const QByteArray& head, std::shared_ptr<PeerSessionTable> sessions) {
    socket->setParent(this);
    const QByteArray token = headerValue(head, "token");
    // Recorded before any decision, so tokens of refused and of waiting upgrades are listed as
    // well.
    m_upgradeTokens << token;
    if (m_silentHandshake) {
        // The request head is kept with the socket, as the token is read from it again when the
        // handshake is answered.
        m_silent << Waiting{socket, head, sessions};
        // A client that gives up while waiting must leave the list, or answerHandshakes would
        // serve a deleted socket.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_silent.removeIf([socket](const Waiting& w) { return w.socket == socket; });
            socket->deleteLater();
        });
        return;
    }
    serve(socket, token, sessions);
}

void ImPeer::answerHandshakes() {
    m_silentHandshake = false;
    // The list is emptied before any socket is served, so nothing that happens during serve can
    // alter the list being walked.
    const QList<Waiting> waiting = std::exchange(m_silent, {});
    for (const Waiting& w : waiting) {
        // Drops the waiting-time handler, which would otherwise still delete the socket after
        // serve has passed it on.
        w.socket->disconnect(this);
        serve(w.socket, headerValue(w.head, "token"), w.sessions);
    }
}

// The session is judged here and not on arrival, so a session that ended during a silent handshake
// is refused once the handshake is answered.
void ImPeer::serve(QTcpSocket* socket, const QByteArray& token, const std::shared_ptr<PeerSessionTable>& sessions) {
    if (sessions->refusal(QString::fromUtf8(token))) {
        ++m_refused;
        socket->write("HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    // The QWebSocket that comes out of the upgrade carries no session, so the peer port links the
    // two. The entry has to be there before the server takes the socket, as onNewConnection aborts
    // a connection it cannot match.
    m_upgrading.insert(socket->peerPort(), *sessions->find(QString::fromUtf8(token)));
    m_server->handleConnection(socket);
}

void ImPeer::onNewConnection() {
    while (QWebSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        const auto session = m_upgrading.constFind(socket->peerPort());
        if (session == m_upgrading.constEnd()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto conn = std::make_shared<Conn>();
        conn->socket = socket;
        conn->id = ++m_nextId;
        // Copied before the remove below, which ends the iterator.
        conn->session = session.value();
        m_upgrading.remove(socket->peerPort());
        m_conns << conn;
        // The closures hold the record weakly, so m_conns alone decides how long a connection is
        // known.
        std::weak_ptr<Conn> weak = conn;
        connect(socket, &QWebSocket::binaryMessageReceived, this, [this, weak](const QByteArray& message) {
            if (auto c = weak.lock()) onMessage(c, message);
        });
        connect(socket, &QWebSocket::disconnected, this, [this, weak] {
            auto c = weak.lock();
            if (!c) return;
            // Out of the list first, then the pointer is cleared. deleteLater is used because the
            // socket is still emitting this signal.
            m_conns.removeAll(c);
            c->socket->deleteLater();
            c->socket = nullptr;
            Q_EMIT disconnected(c->session.sn);
        });
        Q_EMIT connected(conn->session.sn);
    }
}

// One message may carry several frames. With payloads of 10 and 20 bytes, offset goes 0, 42, 94. A
// wrong start or a length beyond the message ends the loop, and the remaining bytes are ignored.
void ImPeer::onMessage(const std::shared_ptr<Conn>& conn, const QByteArray& message) {
    qsizetype offset = 0;
    while (offset + kHeader <= message.size()) {
        const char* p = message.constData() + offset;
        if (p[0] != 'Q' || p[1] != 'L' || p[2] != 1) break;
        const quint32 n = qFromBigEndian<quint32>(p + 25);
        // Summed in 64 bits, so a length near 4 GiB cannot wrap round and pass the check.
        if (quint64(offset) + kHeader + n > quint64(message.size())) break;
        ImPeerFrame f;
        f.sn = conn->session.sn;
        f.connection = conn->id;
        f.type = static_cast<quint8>(p[3]);
        if (f.type == 0) {
            const auto envelope = WireCodec::decode(message.mid(offset + kHeader, n));
            // A payload that does not decode is still recorded, with an empty map; its event type
            // is then empty and act does nothing with it.
            f.map = envelope ? envelope->map : Json::object();
            if (envelope) {
                for (const ByteSlice& blob : envelope->blobs) f.blobs << blob.toByteArray();
            }
        }
        offset += kHeader + n;
        m_received << f;
        if (m_held) {
            m_heldFrames << f;
        } else {
            act(f);
        }
        Q_EMIT frameReceived(f);
    }
}

// Frames are handled in the order they came and are not recorded a second time. A sender may have
// disconnected by now: its chat is still relayed, but nobody gets the ack.
void ImPeer::release() {
    m_held = false;
    const QList<ImPeerFrame> frames = std::exchange(m_heldFrames, {});
    for (const ImPeerFrame& f : frames) act(f);
}

std::shared_ptr<ImPeer::Conn> ImPeer::connById(int id) const {
    for (const auto& c : m_conns) {
        if (c->id == id) return c;
    }
    return nullptr;
}

void ImPeer::act(const ImPeerFrame& f) {
    const auto conn = connById(f.connection);
    if (f.type == 2) {
        if (m_answerPings && conn) conn->socket->sendBinaryMessage(frame(3));
        return;
    }
    if (f.type != 0) return;
    const QString type = f.eventType();
    const Json& map = f.map;
    // Falls back to an empty object, because value() throws on JSON that is not an object.
    const Json params = map.contains("params") && map["params"].is_object() ? map["params"] : Json::object();
    if (type == "chat" || type == "group_chat") {
        onChat(conn, f, type == "group_chat");
    } else if (type == "read" || type == "delivered") {
        // The conversation type is 1 for a direct chat, also when it is missing or no integer, and
        // 2 for a group. In a direct chat id names the other account; in a group it names the
        // group, whose members other than the reader are told.
        const Json convValue = params.value("convtype", Json(1));
        const int convType = convValue.is_number_integer() ? convValue.get<int>() : 1;
        const QString id = mapText(params, "id");
        // The sender is taken from the session, not from what the frame says.
        Json event = {{"type", type.toStdString()}, {"from", f.sn.toStdString()}};
        Json outParams = {{"convtype", convType}};
        if (type == "read") {
            event["seq"] = params.value("seq", Json(0));
        } else {
            outParams["msgid"] = params.value("msgid", Json(""));
        }
        if (convType == 2) outParams["id"] = id.toStdString();
        event["params"] = outParams;
        if (convType == 2) {
            for (const QString& member : m_groups.value(id)) {
                if (member != f.sn) relay(member, event, {});
            }
        } else {
            relay(id, event, {});
        }
    } else if (type == "typing" || type == "keys_stale") {
        Json event = {{"type", type.toStdString()}, {"from", f.sn.toStdString()}};
        if (map.contains("group_id")) event["group_id"] = map["group_id"];
        relay(mapText(map, "to"), event, {});
    }
}

QString ImPeer::onChat(const std::shared_ptr<Conn>& from, const ImPeerFrame& f, bool group) {
    const Json& map = f.map;
    const QString cid = mapText(map, "cid");
    // Each queued code uses up one chat, also one from sendAs. This comes before the counters, so
    // a rejected chat leaves no gap in seq or ids.
    if (!m_rejections.isEmpty()) {
        const QString code = m_rejections.takeFirst();
        if (from) {
            from->socket->sendBinaryMessage(
                dataFrame({{"type", "error"}, {"params", {{"cid", cid.toStdString()}, {"code", code.toStdString()}}}}));
        }
        return {};
    }
    const QString to = mapText(map, group ? "group_id" : "to");
    // Both directions of a direct chat share one key and so one seq counter, which starts at 1.
    // Message ids, by contrast, run across all conversations.
    const QString key = group ? QStringLiteral("2:") + to : directKey(f.sn, to);
    const qint64 seq = ++m_seq[key];
    const QString id = QString::number(++m_lastId);
    Json push = {{"type", "push"}, {"id", id.toStdString()}, {"from", f.sn.toStdString()}};
    push[group ? "group_id" : "to"] = to.toStdString();
    push["kind"] = map.value("kind", Json(1));
    push["seq"] = seq;
    for (const char* k : {"extra", "replyto", "at", "atall", "cid"}) {
        if (map.contains(k)) push[k] = map[k];
    }
    // The sealed body goes on as it came.
    const QList<QByteArray> blobs = f.blobs.isEmpty() ? QList<QByteArray>{} : QList{f.blobs.first()};
    if (group) {
        // If the sender is a member, its other connections get the push too; only the one that
        // sent the chat is left out.
        for (const QString& member : m_groups.value(to)) relay(member, push, blobs, f.connection);
    } else {
        // A chat to oneself skips this relay, or the other devices would get the message twice.
        if (to != f.sn) relay(to, push, blobs);
        relay(f.sn, push, blobs, f.connection);  // the sender's other devices
    }
    if (from) {
        from->socket->sendBinaryMessage(dataFrame(
            {{"type", "ack"}, {"seq", seq}, {"params", {{"message_id", id.toStdString()}, {"cid", cid.toStdString()}}}}));
    }
    Q_EMIT chatRelayed(f, id, seq);
    return id;
}

void ImPeer::relay(const QString& sn, const Json& event, const QList<QByteArray>& blobs, int exceptConnection) {
    // Needed because connsOf reads an empty sn as everyone: an event without a recipient would
    // otherwise be broadcast.
    if (sn.isEmpty()) return;
    const QByteArray message = dataFrame(event, blobs);
    for (const auto& c : connsOf(sn)) {
        if (c->id != exceptConnection) c->socket->sendBinaryMessage(message);
    }
}

// Returns a copy of the list, so callers such as drop can go on walking it while disconnects
// shorten m_conns.
QList<std::shared_ptr<ImPeer::Conn>> ImPeer::connsOf(const QString& sn) const {
    QList<std::shared_ptr<Conn>> out;
    for (const auto& c : m_conns) {
        if (c->socket && (sn.isEmpty() || c->session.sn == sn)) out << c;
    }
    return out;
}

int ImPeer::sendTo(const QString& sn, const QByteArray& message) {
    const auto conns = connsOf(sn);
    for (const auto& c : conns) c->socket->sendBinaryMessage(message);
    return int(conns.size());
}

int ImPeer::push(const QString& sn, const Json& event, const QList<QByteArray>& blobs) {
    return sendTo(sn, dataFrame(event, blobs));
}

// Puts all frames into one WebSocket message, so the receiver has to walk them by their lengths.
int ImPeer::pushBatch(const QString& sn, const QList<Json>& events) {
    QByteArray message;
    for (const Json& e : events) message += dataFrame(e);
    return sendTo(sn, message);
}

int ImPeer::pushRaw(const QString& sn, const QByteArray& message) { return sendTo(sn, message); }

// Cuts one frame over two messages: a frame of 101 bytes goes out as 50 and 51.
int ImPeer::pushSplit(const QString& sn, const Json& event) {
    const QByteArray whole = dataFrame(event);
    const qsizetype half = whole.size() / 2;
    const auto conns = connsOf(sn);
    for (const auto& c : conns) {
        c->socket->sendBinaryMessage(whole.left(half));
        c->socket->sendBinaryMessage(whole.mid(half));
    }
    return int(conns.size());
}

int ImPeer::sendPing(const QString& sn) { return sendTo(sn, frame(2)); }

// Sends a close frame with any events behind it in the same message. The socket itself stays open;
// drop is what ends it.
int ImPeer::sendClose(const QString& sn, const QList<Json>& thenEvents) {
    QByteArray message = frame(4);
    for (const Json& e : thenEvents) message += dataFrame(e);
    return sendTo(sn, message);
}

int ImPeer::pushSync(const QString& sn) { return push(sn, Json{{"type", "sync"}}); }

// Runs the normal chat path without a connection: no ack or error is sent, and the frame is not
// counted by framesReceived. Gives an empty id for an empty sn, another event type or a queued
// rejection.
QString ImPeer::sendAs(const QString& sn, const Json& chat, const QList<QByteArray>& blobs) {
    ImPeerFrame f;
    f.sn = sn;
    f.map = chat;
    f.blobs = blobs;
    const QString type = f.eventType();
    if (sn.isEmpty() || (type != QLatin1String("chat") && type != QLatin1String("group_chat"))) return {};
    return onChat(nullptr, f, type == QLatin1String("group_chat"));
}

int ImPeer::drop(const QString& sn) {
    const auto conns = connsOf(sn);
    for (const auto& c : conns) c->socket->abort();
    return int(conns.size());
}

void ImPeer::setGroup(const QString& groupId, const QStringList& members) { m_groups.insert(groupId, members); }

void ImPeer::rejectNext(const QString& code) { m_rejections << code; }

// An empty sn or type matches everything. Frames that are still held count as well.
int ImPeer::framesReceived(const QString& sn, const QString& type) const {
    int n = 0;
    for (const ImPeerFrame& f : m_received) {
        if (!sn.isEmpty() && f.sn != sn) continue;
        if (!type.isEmpty()) {
            const QString name = f.type == 0 ? f.eventType() : QString::fromLatin1(controlName(f.type));
            if (name != type) continue;
        }
        ++n;
    }
    return n;
}

int ImPeer::openConnections(const QString& sn) const { return int(connsOf(sn).size()); }

// The two names are ordered as text, so "20" and "7" give "1:20|7" whichever comes first.
QString ImPeer::directKey(const QString& a, const QString& b) {
    return QStringLiteral("1:") + (a < b ? a + QLatin1Char('|') + b : b + QLatin1Char('|') + a);
}

}  // namespace zk::peer
