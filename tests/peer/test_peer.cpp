#include "peer/test_peer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace zk::peer {

namespace test_peer_detail {
QByteArray reasonOf(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
    }
}
}  // namespace test_peer_detail

struct TestPeer::Connection {
    QByteArray buffer;
};

QByteArray PeerRequest::header(const QByteArray& name) const {
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    }
    return {};
}

bool PeerRequest::hasHeader(const QByteArray& name) const {
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

PeerReply PeerReply::json(const QByteArray& body, int status) {
    PeerReply r;
    r.status = status;
    r.body = body;
    return r;
}

PeerReply PeerReply::bytes(const QByteArray& body, const QByteArray& contentType) {
    PeerReply r;
    r.contentType = contentType;
    r.body = body;
    return r;
}

TestPeer::TestPeer(QObject* parent) : QObject(parent), m_server(new QTcpServer(this)) {
    connect(m_server, &QTcpServer::newConnection, this, &TestPeer::onNewConnection);
    m_fallback = [](const PeerRequest&) { return PeerReply::json(R"({"error":"no handler"})", 404); };
}

TestPeer::~TestPeer() = default;

bool TestPeer::listen(quint16 port) { return m_server->listen(QHostAddress::LocalHost, port); }
quint16 TestPeer::port() const { return m_server->serverPort(); }

QUrl TestPeer::baseUrl() const {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port());
    return url;
}

void TestPeer::on(const QString& path, PeerHandler handler) { m_handlers.insert(path, std::move(handler)); }
void TestPeer::on(const QString& path, const PeerReply& reply) {
    m_handlers.insert(path, [reply](const PeerRequest&) { return reply; });
}
void TestPeer::setFallback(PeerHandler handler) { m_fallback = std::move(handler); }
void TestPeer::clearHandlers() { m_handlers.clear(); }

int TestPeer::countFor(const QString& path) const {
    int n = 0;
    for (const auto& r : m_requests) n += r.path == path ? 1 : 0;
    return n;
}

void TestPeer::onNewConnection() {
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        m_connections.insert(socket, std::make_shared<Connection>());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            socket->deleteLater();
        });
    }
}

void TestPeer::onReadable(QTcpSocket* socket) {
    auto it = m_connections.find(socket);
    if (it == m_connections.end()) return;
    auto conn = it.value();
    conn->buffer += socket->readAll();
    // One request per connection is enough: every reply closes it.
    const qsizetype end = conn->buffer.indexOf("\r\n\r\n");
    if (end < 0) return;
    const QList<QByteArray> lines = conn->buffer.left(end).split('\n');
    if (lines.isEmpty()) return;
    PeerRequest request;
    const QList<QByteArray> first = lines.first().trimmed().split(' ');
    if (first.size() < 2) {
        socket->abort();
        return;
    }
    request.method = first[0];
    const QByteArray target = first[1];
    const qsizetype q = target.indexOf('?');
    request.path = QString::fromUtf8(q >= 0 ? target.left(q) : target);
    request.query = q >= 0 ? QString::fromUtf8(target.mid(q + 1)) : QString();
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("content-length", Qt::CaseInsensitive) == 0) contentLength = value.toLongLong();
    }
    const qsizetype bodyStart = end + 4;
    if (conn->buffer.size() - bodyStart < contentLength) return;  // wait for the rest
    request.body = conn->buffer.mid(bodyStart, contentLength);
    conn->buffer.clear();
    m_requests.append(request);
    Q_EMIT requestReceived(request);
    answer(socket, request);
}

void TestPeer::answer(QTcpSocket* socket, const PeerRequest& request) {
    auto handler = m_handlers.value(request.path, m_fallback);
    const PeerReply reply = handler ? handler(request) : PeerReply::json({}, 404);
    QPointer<QTcpSocket> guard(socket);
    if (reply.dropConnection) {
        socket->abort();
        return;
    }
    if (reply.headerDelayMs > 0) {
        QTimer::singleShot(reply.headerDelayMs, this, [guard, reply] { writeReply(guard, reply); });
    } else {
        writeReply(guard, reply);
    }
}

void TestPeer::writeReply(QPointer<QTcpSocket> socket, const PeerReply& reply) {
    if (!socket) return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + test_peer_detail::reasonOf(reply.status) + "\r\n";
    if (!reply.contentType.isEmpty()) head += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto& h : reply.headers) head += h.first + ": " + h.second + "\r\n";
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
    if (reply.bodyDelayMs <= 0) {
        socket->write(head + reply.body);
        socket->disconnectFromHost();
        return;
    }
    const qsizetype half = reply.body.size() / 2;
    socket->write(head + reply.body.left(half));
    socket->flush();
    const QByteArray rest = reply.body.mid(half);
    QTimer::singleShot(reply.bodyDelayMs, socket, [socket, rest] {
        if (!socket) return;
        socket->write(rest);
        socket->disconnectFromHost();
    });
}

}  // namespace zk::peer
