// A local HTTP/1.1 server on 127.0.0.1 that tests program with path handlers
// (status, headers, body, content type, delays before the headers and inside
// the body) and that records every request it received.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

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

    static PeerReply json(const QByteArray& body, int status = 200);
    static PeerReply bytes(const QByteArray& body, const QByteArray& contentType = "application/octet-stream");
};

using PeerHandler = std::function<PeerReply(const PeerRequest&)>;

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

    const QList<PeerRequest>& requests() const { return m_requests; }
    int countFor(const QString& path) const;
    void clearRequests() { m_requests.clear(); }

Q_SIGNALS:
    void requestReceived(const zk::peer::PeerRequest& request);

private:
    struct Connection;
    void onNewConnection();
    void onReadable(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const PeerRequest& request);
    static void writeReply(QPointer<QTcpSocket> socket, const PeerReply& reply);

    QTcpServer* m_server = nullptr;
    QHash<QString, PeerHandler> m_handlers;
    PeerHandler m_fallback;
    QList<PeerRequest> m_requests;
    QHash<QTcpSocket*, std::shared_ptr<Connection>> m_connections;
};

}  // namespace zk::peer
