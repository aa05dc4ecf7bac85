// A local HTTP/1.1 server on 127.0.0.1 that tests program with path handlers
// (status, headers, body, content type, delays before the headers and inside
// the body) and that records every request it received.
//
// With a KexPeer attached it is the whole application server on one port: the
// WebSocket upgrade of the key-exchange path goes to the KexPeer, and sealed
// handlers open request bodies and seal their replies under the session key
// that the exchange left in the session table.
#pragma once

#include "core/json.h"
#include "core/net/response_code.h"
#include "peer/peer_session_table.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace zk::peer {

struct PeerRequest {
    QByteArray method;
    QString path;   // without the query
    QString query;  // raw query text, "" when none
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The first header of that name, ignoring case; "" when absent.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
};

struct PeerReply {
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8";  // empty: no Content-Type
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int headerDelayMs = 0;  // wait before anything is written
    int bodyDelayMs = 0;    // wait after the first half of the body
    bool dropConnection = false;  // close without answering
    // The Content-Length sent: the body's own (default), another number, or
    // none at all (the end of the body is the closed connection).
    std::optional<qint64> announcedLength;
    bool noLength = false;
    qint64 cutAfter = -1;  // >= 0: close the connection after that many body bytes

    static PeerReply json(const QByteArray& body, int status = 200);
    static PeerReply bytes(const QByteArray& body, const QByteArray& contentType = "application/octet-stream");
};

using PeerHandler = std::function<PeerReply(const PeerRequest&)>;

// One opened sealed request.
struct SealedCall {
    PeerRequest request;
    Json body;                 // the opened JSON (the map of an envelope); null for an empty request
    QList<QByteArray> blobs;   // the blobs of an envelope
    PeerSession session;
};

// The reply to a sealed request, sealed under the same session key.
struct SealedReply {
    Json map = Json::object();  // "state", "key", "code", "message", "value"
    Json rawdata = "";          // travels beside "encdata" in the text form
    QList<QByteArray> blobs;    // not empty: the binary form with an envelope
    int status = 200;
    bool plain = false;         // unsealed: {"encdata": "", "rawdata": map}
    bool dropConnection = false;  // close without answering (after the handler's effects)
    int holdMs = 0;               // a long poll: the answer waits this long before it is written

    static SealedReply success(const Json& value, const QString& key = QStringLiteral("system.success"));
    static SealedReply failure(ResponseCode code, const QString& key, const QString& message);
};

// The two forms of a sealed reply: {"encdata", "rawdata"} as JSON text, or the
// sealed bytes themselves as "application/octet-stream".
enum class SealedReplyForm { text, binary };

using SealedHandler = std::function<Json(const Json& body, const PeerSession& session)>;
using SealedCallHandler = std::function<SealedReply(const SealedCall& call)>;

class ImPeer;
class KexPeer;

class TestPeer : public QObject {
    Q_OBJECT
public:
    explicit TestPeer(QObject* parent = nullptr);
    ~TestPeer() override;

    // Listens on 127.0.0.1; port 0 lets the system choose.
    bool listen(quint16 port = 0);
    quint16 port() const;
    QUrl baseUrl() const;  // http://127.0.0.1:<port>

    // Handlers by exact path; the fallback answers every other path (404 by default).
    void on(const QString& path, PeerHandler handler);
    void on(const QString& path, const PeerReply& reply);
    void setFallback(PeerHandler handler);
    void clearHandlers();

    // Serves the WebSocket upgrade of path with kex (not owned; it must outlive
    // the connections it takes) and uses kex's session table from now on.
    void attachKexPeer(KexPeer* kex, const QString& path = QStringLiteral("/api/v1/KE"));
    // Serves the IM socket's upgrade with im (not owned; it must outlive the
    // connections it takes); the token is checked in the present session table.
    void attachImPeer(ImPeer* im, const QString& path = QStringLiteral("/api/v1/im/ws"));

    // Sealed handlers. A request with a live token is opened and handed over;
    // no token is refused with noToken, an unknown or forgotten one with its
    // auth-failure code (plain replies: there is no key to seal them with), a
    // body that does not open with packetError (sealed). A request without a
    // token goes to the plain handler of the same path when there is one.
    // onSealed answers the handler's value as a success.
    void onSealed(const QString& path, SealedHandler handler);
    void onSealedCall(const QString& path, SealedCallHandler handler);
    // The sealed handler of path, none when there is none (to wrap it).
    SealedCallHandler sealedHandlerOf(const QString& path) const { return m_sealed.value(path); }
    // Answers requests with a live token on every path without a handler
    // (otherwise the plain fallback answers).
    void setSealedFallback(SealedCallHandler handler);
    void setSealedReplyForm(SealedReplyForm form) { m_replyForm = form; }
    // The next sealed reply moves its session to token (a random one when "")
    // and carries it in the "token" header; the old token is refused from then on.
    void rotateTokenOnNextReply(const QString& token = {});
    PeerSessionTable& sessions() { return *m_sessions; }

    // The next times answers of path are worked out as usual (their effects stay),
    // then break off after their headers, so the client cannot know the outcome.
    void dropNextReply(const QString& path, int times = 1) { m_dropNext[path] += times; }
    // The same, but the connection closes before any byte of the answer: what
    // an HTTP client may take as a reason to send the request again by itself.
    void closeNextReply(const QString& path, int times = 1) { m_closeNext[path] += times; }
    // The next times answers of path are worked out as usual (their effects
    // stay), then wait until releaseHeld: a slow server, on the test's cue.
    void holdNextReply(const QString& path, int times = 1) { m_holdNext[path] += times; }
    // The answers waiting now.
    int heldCount() const { return int(m_held.size()); }
    // Writes every waiting answer, in the order they came.
    void releaseHeld();

    const QList<PeerRequest>& requests() const { return m_requests; }
    int countFor(const QString& path) const;
    void clearRequests() { m_requests.clear(); }
    // The paths a fallback answered as "not served", in order (DefaultEndpoints notes them).
    void noteUnserved(const QString& path) { m_unserved << path; }
    const QStringList& unserved() const { return m_unserved; }

Q_SIGNALS:
    void requestReceived(const zk::peer::PeerRequest& request);

private:
    struct Connection;
    void onNewConnection();
    void onReadable(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const PeerRequest& request);
    bool handOver(QTcpSocket* socket, const QByteArray& head);
    PeerReply answerSealed(const PeerRequest& request, const SealedCallHandler& handler);
    PeerReply sealReply(const SealedReply& reply, const PeerSession& session);
    void deliver(QTcpSocket* socket, const PeerReply& reply);
    static void writeReply(QPointer<QTcpSocket> socket, const PeerReply& reply);

    QTcpServer* m_server = nullptr;
    QHash<QString, PeerHandler> m_handlers;
    PeerHandler m_fallback;
    QList<PeerRequest> m_requests;
    QStringList m_unserved;
    QHash<QString, int> m_dropNext;
    QHash<QString, int> m_closeNext;
    QHash<QString, int> m_holdNext;
    QList<QPair<QPointer<QTcpSocket>, PeerReply>> m_held;
    QHash<QTcpSocket*, std::shared_ptr<Connection>> m_connections;
    QPointer<KexPeer> m_kex;
    QString m_kexPath;
    QPointer<ImPeer> m_im;
    QString m_imPath;
    QHash<QString, SealedCallHandler> m_sealed;
    SealedCallHandler m_sealedFallback;
    SealedReplyForm m_replyForm = SealedReplyForm::text;
    std::optional<QString> m_rotateTo;
    std::shared_ptr<PeerSessionTable> m_sessions = std::make_shared<PeerSessionTable>();
};

}  // namespace zk::peer
