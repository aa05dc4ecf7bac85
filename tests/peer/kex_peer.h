// The server side of the session key exchange for tests and the local peer: a
// WebSocket server on 127.0.0.1 that answers the "KE" greeting for every
// key-agreement id, signs its KE frame with the test server key and can be told
// to misbehave in the ways a real network or server can.
#pragma once

#include "peer/peer_session_table.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace zk::peer {

enum class KexPeerMode {
    answer,            // the whole exchange
    badSignature,      // KE frame with a damaged signature
    errorText,         // a text frame "ERR|" + the error message, then close
    plainText,         // a text frame without the "ERR|" prefix
    truncatedKe,       // a KE frame shorter than its stated value needs, then close
    shortServerValue,  // a signed KE frame whose value is one byte short
    hsBeforeKe,        // a stray HS frame first, then the whole exchange
    twoKeFrames,       // a second KE frame (other keys) right after the first
    truncatedHs,       // an HS frame whose stated payload length exceeds it, then close
    badPayload,        // an HS payload that does not open under the session key
    closeAfterKe,      // close right after the KE frame
    silent,            // never answers (the client runs into its time limit)
};

// What one exchange on the peer saw and derived.
struct KexPeerExchange {
    QString path;
    QString query;           // raw query of the socket URL
    QByteArray sessionKey;   // the server's session key, empty until the client's HS frame
    QString deviceProof;     // the opened device proof, "" when it did not open
    QString token;           // the token text the client adopts (base64url without "=")
    bool hsSent = false;
};

class KexPeer : public QObject {
    Q_OBJECT
public:
    explicit KexPeer(QObject* parent = nullptr);
    ~KexPeer() override;

    // Listens on 127.0.0.1; port 0 lets the system choose.
    bool listen(quint16 port = 0);
    quint16 port() const;
    // http://127.0.0.1:<port>: the server address whose "ws" form reaches this peer.
    QUrl serverUrl() const;
    // Serves a connection accepted elsewhere (an HTTP peer on the same port hands
    // over the upgrade request of the KE path); its handshake must still be unread.
    void handleConnection(QTcpSocket* socket);

    void setMode(KexPeerMode mode) { m_mode = mode; }
    void setKexAlgoId(int id) { m_kexId = id; }
    void setSignAlgoId(int id) { m_signId = id; }
    void setCipherId(int id) { m_cipherId = id; }
    void setPassAlgoId(int id) { m_passId = id; }
    void setHashAlgoId(int id) { m_hashId = id; }
    void setErrorMessage(const QString& message) { m_errorMessage = message; }
    void setToken(const QByteArray& token) { m_token = token; }
    // Plain bytes sealed into the HS payload; empty: an empty payload.
    void setPayload(const QByteArray& plain) { m_payload = plain; }
    // Runs right before the HS frame goes out (tests change the session there).
    void setBeforeHs(std::function<void()> hook) { m_beforeHs = std::move(hook); }
    // Each exchange hands out a token of its own instead of the fixed one.
    void setFreshTokens(bool fresh) { m_freshTokens = fresh; }
    // The account new sessions belong to; "" (the default) makes them guests.
    void setSessionSn(const QString& sn) { m_sessionSn = sn; }

    // Every finished exchange leaves its session here, by token.
    PeerSessionTable& sessions() { return *m_sessions; }
    std::shared_ptr<PeerSessionTable> sessionTable() const { return m_sessions; }

    const QList<KexPeerExchange>& exchanges() const { return m_exchanges; }
    int connectionCount() const { return m_exchanges.size(); }
    // Sockets not yet closed by either side.
    int openConnections() const { return m_conns.size(); }

    // The ML-DSA-87 key pair of the test server (standard Base64).
    static QString signingKey();
    static QString verifyKey();

Q_SIGNALS:
    void hsSent();

private:
    struct Conn;
    void onNewConnection();
    void onGreeting(const std::shared_ptr<Conn>& conn);
    void onClientHs(const std::shared_ptr<Conn>& conn, const QByteArray& frame);
    QByteArray keFrame(Conn& conn, bool damageSignature, bool shortValue);

    QWebSocketServer* m_server = nullptr;
    KexPeerMode m_mode = KexPeerMode::answer;
    int m_kexId = 1;
    int m_signId = 102;
    int m_cipherId = 1;
    int m_passId = 1;
    int m_hashId = 1;
    QString m_errorMessage = QStringLiteral("server busy");
    QByteArray m_token = QByteArrayLiteral("peer-token-0001");
    QByteArray m_payload = QByteArrayLiteral("{\"ok\":1}");
    bool m_freshTokens = false;
    QString m_sessionSn;
    std::shared_ptr<PeerSessionTable> m_sessions = std::make_shared<PeerSessionTable>();
    std::function<void()> m_beforeHs;
    QList<KexPeerExchange> m_exchanges;
    QList<std::shared_ptr<Conn>> m_conns;
};

}  // namespace zk::peer
