// The server side of the IM WebSocket for tests and the local peer. The HTTP
// peer hands it the upgrade requests of "/api/v1/im/ws"; the "token" header
// must name a live session of the peer's session table, whose account the
// connection then belongs to. It speaks the frame format on its own (a 32-byte
// header "QL", version 1, type, length; data payloads are WireCodec envelopes),
// so that it checks the client's frames rather than sharing the client's code.
//
// What it does with the client's data frames:
// - "chat" (to an sn) and "group_chat" (to a group set with setGroup): a fresh
//   server id and the conversation's next seq; relayed as "push" to the other
//   account's sockets (the members' for a group) and to the sender's other
//   sockets, with the content blob untouched; the sending socket gets "ack"
//   with "seq" and "params" {"message_id", "cid"}. A scripted rejection answers
//   "error" with "params" {"cid", "code"} instead.
// - "read", "delivered": relayed with "from" (a read's "seq" at the top level).
// - "typing", "keys_stale": relayed with "from" to "to" (and "group_id").
// Pings are answered with pongs; a close frame from the server, a dropped
// connection, garbage and frames cut across messages can be scripted.
//
// The sealed "/im/" HTTP endpoints (send, sync, conversation and contact
// calls) belong beside the socket here; install() is where they go.
#pragma once

#include "core/json.h"
#include "peer/peer_session_table.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace zk::peer {

class TestPeer;

// One frame a client sent, as the peer read it.
struct ImPeerFrame {
    QString sn;         // the account of the connection
    int connection = 0; // which connection (ImPeer::connectionIds)
    quint8 type = 0;    // 0 data, 2 ping, 3 pong, 4 close, or anything else
    Json map;           // a data frame's map (without its blobs); null otherwise
    QList<QByteArray> blobs;

    QString eventType() const;  // the map's "type", "" when none
};

class ImPeer : public QObject {
    Q_OBJECT
public:
    explicit ImPeer(QObject* parent = nullptr);
    ~ImPeer() override;

    // Serves the IM socket path of peer (and, later, the sealed "/im/" endpoints).
    void install(TestPeer& peer);

    // An upgrade request handed over by the HTTP peer, its head already read
    // by peeking (the socket still holds it). A token that sessions refuse is
    // answered 401 and closed.
    void handleConnection(QTcpSocket* socket, const QByteArray& head, std::shared_ptr<PeerSessionTable> sessions);

    // --- Frames of the format (the peer's own writer and reader)
    static QByteArray frame(quint8 type, const QByteArray& payload = {});
    static QByteArray dataFrame(const Json& map, const QList<QByteArray>& blobs = {});

    // --- Scripting. Each sends to every open socket of sn and answers how many it reached.
    int push(const QString& sn, const Json& event, const QList<QByteArray>& blobs = {});
    // Several data frames back to back in one message.
    int pushBatch(const QString& sn, const QList<Json>& events);
    // Any bytes as one binary message (garbage, hand-made frames).
    int pushRaw(const QString& sn, const QByteArray& message);
    // One data frame cut in two messages: the client loses it.
    int pushSplit(const QString& sn, const Json& event);
    int sendPing(const QString& sn);
    // A close frame, optionally followed in the same message by data frames.
    int sendClose(const QString& sn, const QList<Json>& thenEvents = {});
    // {"type": "sync"}: the client should synchronise.
    int pushSync(const QString& sn);
    // A "chat" or "group_chat" map sent by sn as if from a socket of its own
    // (an account the peer plays): relayed as from a client, without an ack.
    // Answers the server id, "" when a scripted rejection took it.
    QString sendAs(const QString& sn, const Json& chat, const QList<QByteArray>& blobs = {});
    // Drops sn's connections without a close frame ("" drops all).
    int drop(const QString& sn = {});

    // The members of a group for "group_chat".
    void setGroup(const QString& groupId, const QStringList& members);
    // A group's members as set, the first its owner; empty for an unknown group.
    QStringList groupMembers(const QString& groupId) const { return m_groups.value(groupId); }
    // The next chat or group chat (of any account) is refused with this code.
    void rejectNext(const QString& code);
    // While held, client frames are recorded but not acted on (no relay, ack
    // or pong) until release() acts on them in order.
    void hold() { m_held = true; }
    void release();

    // --- Misbehaviours
    // Upgrade requests get no answer at all (the client's handshake runs out)
    // until answerHandshakes() serves the ones still waiting.
    void setSilentHandshake(bool silent) { m_silentHandshake = silent; }
    void answerHandshakes();
    // Pings go unanswered.
    void setAnswerPings(bool answer) { m_answerPings = answer; }

    // --- What it saw
    const QList<ImPeerFrame>& received() const { return m_received; }
    // Frames received from sn ("" any), data frames of event type (e.g. "chat"),
    // or control frames by name ("ping", "pong", "close").
    int framesReceived(const QString& sn = {}, const QString& type = {}) const;
    // Tokens of every upgrade request, in order (refused and silent ones too).
    const QList<QByteArray>& upgradeTokens() const { return m_upgradeTokens; }
    int refusedUpgrades() const { return m_refused; }
    // Upgrade requests still waiting for an answer (setSilentHandshake).
    int silentHandshakes() const { return int(m_silent.size()); }
    int openConnections(const QString& sn = {}) const;
    int connectionsMade() const { return m_nextId; }
    // The last server id handed out ("" none) and a conversation's last seq ("1:a|b" pairs sorted, "2:<group>").
    QString lastServerId() const { return m_lastId > 0 ? QString::number(m_lastId) : QString(); }
    qint64 seqOf(const QString& convKey) const { return m_seq.value(convKey); }
    static QString directKey(const QString& a, const QString& b);

Q_SIGNALS:
    void connected(const QString& sn);
    void disconnected(const QString& sn);
    // After a client's frame was recorded (and acted on unless held).
    void frameReceived(const zk::peer::ImPeerFrame& frame);
    // A chat or group chat was given its server id and seq and relayed.
    void chatRelayed(const zk::peer::ImPeerFrame& frame, const QString& id, qint64 seq);

private:
    struct Conn;
    void onNewConnection();
    void onMessage(const std::shared_ptr<Conn>& conn, const QByteArray& message);
    void act(const ImPeerFrame& frame);
    QString onChat(const std::shared_ptr<Conn>& from, const ImPeerFrame& frame, bool group);
    void relay(const QString& sn, const Json& event, const QList<QByteArray>& blobs, int exceptConnection = -1);
    std::shared_ptr<Conn> connById(int id) const;
    int sendTo(const QString& sn, const QByteArray& message);
    QList<std::shared_ptr<Conn>> connsOf(const QString& sn) const;

    QWebSocketServer* m_server = nullptr;
    QList<std::shared_ptr<Conn>> m_conns;
    // Upgrades handed to the WebSocket server, by the client's port, until it
    // reports the connection.
    QHash<quint16, PeerSession> m_upgrading;
    struct Waiting {
        QTcpSocket* socket = nullptr;
        QByteArray head;
        std::shared_ptr<PeerSessionTable> sessions;
    };
    void serve(QTcpSocket* socket, const QByteArray& token, const std::shared_ptr<PeerSessionTable>& sessions);
    QList<Waiting> m_silent;
    QList<QByteArray> m_upgradeTokens;
    int m_refused = 0;
    int m_nextId = 0;
    QList<ImPeerFrame> m_received;
    QList<ImPeerFrame> m_heldFrames;
    bool m_held = false;
    bool m_silentHandshake = false;
    bool m_answerPings = true;
    QStringList m_rejections;
    QHash<QString, QStringList> m_groups;
    QHash<QString, qint64> m_seq;
    qint64 m_lastId = 0;
};

}  // namespace zk::peer
