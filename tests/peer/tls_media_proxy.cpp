/*
 * Terminates TLS on loopback and relays each GET or HEAD to the http origin whose prefix matches.
 * The constructor gathers a request head per connection and hands it to answer(), which picks a
 * route, asks upstream through the shared network manager and writes the reply back once it has
 * finished. The identity has to be loaded before clients connect, and routes must be added before
 * the requests that need them. A connection stays open between requests unless the client asks to
 * close it or the request is refused or fails upstream.
 */
#include "peer/tls_media_proxy.h"

#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

#include <memory>

namespace zk::peer {

namespace tls_media_proxy_detail {
// A file that cannot be opened reads as empty, which loadLoopbackIdentity() then sees as no
// certificate or a null key.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// The request head's value of one header, or empty.
QByteArray headerOf(const QByteArray& head, const QByteArray& name) {
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}
}  // namespace tls_media_proxy_detail

TlsMediaProxy::TlsMediaProxy(QObject* parent) : QObject(parent) {
    connect(&m_server, &QSslServer::pendingConnectionAvailable, this, [this] {
        while (auto* s = qobject_cast<QSslSocket*>(m_server.nextPendingConnection())) {
            s->setParent(this);
            // Each connection has its own buffer, kept alive by the lambda, because a head may
            // arrive in several pieces.
            auto buffer = std::make_shared<QByteArray>();
            connect(s, &QSslSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QSslSocket::readyRead, this, [this, s, buffer] {
                *buffer += s->readAll();
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0) {
                    if (buffer->size() > 64 * 1024) s->abort();  // no head that long
                    return;
                }
                const QByteArray head = buffer->left(end);
                // Emptied before answering, so that the next request on a connection kept open
                // starts afresh.
                buffer->clear();
                answer(s, head);
            });
        }
    });
}

QString TlsMediaProxy::certificatePath() { return QStringLiteral(ZK_PEER_KEYS_DIR "/media_tls.pem"); }

bool TlsMediaProxy::loadLoopbackIdentity() {
    namespace d = tls_media_proxy_detail;
    const QList<QSslCertificate> certs = QSslCertificate::fromData(d::readFile(certificatePath()), QSsl::Pem);
    const QSslKey key(d::readFile(QStringLiteral(ZK_PEER_KEYS_DIR "/media_tls.key")), QSsl::Ec, QSsl::Pem);
    // Exactly one certificate is expected in the PEM file; a missing file gives none and fails
    // here too.
    if (certs.size() != 1 || key.isNull()) return false;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(certs.first());
    config.setPrivateKey(key);
    // Clients are not asked for a certificate of their own.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(config);
    // QSslServer drops a handshake after 5 s; a slow test run (valgrind) takes longer.
    m_server.setHandshakeTimeout(5 * 60 * 1000);
    return true;
}

bool TlsMediaProxy::listen(quint16 port) { return m_server.listen(QHostAddress::LocalHost, port); }

QString TlsMediaProxy::origin() const { return QStringLiteral("https://127.0.0.1:%1").arg(port()); }

void TlsMediaProxy::route(const QString& prefix, const QUrl& upstream) { m_routes.append({prefix, upstream}); }

void TlsMediaProxy::answer(QSslSocket* socket, const QByteArray& head) {
    namespace d = tls_media_proxy_detail;
    const QList<QByteArray> line = head.left(head.indexOf("\r\n")).split(' ');
    const QString path = line.size() > 1 ? QString::fromLatin1(line[1]) : QString();
    const bool get = !line.isEmpty() && (line[0] == "GET" || line[0] == "HEAD");
    // The upstream answer comes later, when the client may have gone and its socket been deleted;
    // the guarded pointer then reads as null.
    QPointer<QSslSocket> s(socket);
    const auto refuse = [s](const QByteArray& status) {
        if (!s) return;
        s->write("HTTP/1.1 " + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        s->disconnectFromHost();
    };
    // There is no break, so the last matching route wins and one added later overrides an earlier
    // one. A path with ".." matches none and gets 404.
    const Route* found = nullptr;
    for (const Route& r : m_routes)
        if (path.startsWith(r.prefix) && !path.contains(QLatin1String(".."))) found = &r;
    if (!get || !found) return refuse(get ? "404 Not Found" : "405 Method Not Allowed");
    QUrl target = found->upstream;
    // With prefix "/m/" and upstream path "/files/", a request for "/m/a.png?v=2" goes to
    // "/files/a.png": the prefix is replaced and the query dropped.
    target.setPath(target.path() + path.mid(found->prefix.size()).section(QLatin1Char('?'), 0, 0));
    QNetworkRequest request(target);
    // Ranges and cache validators are passed on, so that upstream can answer 206 or 304 itself.
    for (const char* name : {"Range", "If-None-Match", "If-Modified-Since"})
        if (const QByteArray value = d::headerOf(head, name); !value.isEmpty()) request.setRawHeader(name, value);
    const bool headOnly = line[0] == "HEAD";
    // Kept open for the next request as a media host does, unless the client asked otherwise: a fresh TLS
    // handshake per picture is not what the app meets in the field.
    const bool keepOpen = d::headerOf(head, "Connection").compare("close", Qt::CaseInsensitive) != 0;
    QNetworkReply* reply = headOnly ? m_net.head(request) : m_net.get(request);
    // A client gone (a picture dropped before it came) leaves nothing queued upstream.
    connect(socket, &QSslSocket::disconnected, reply, [reply] { reply->abort(); });
    connect(reply, &QNetworkReply::finished, this, [reply, s, headOnly, keepOpen] {
        reply->deleteLater();
        if (!s) return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // No status means that no HTTP answer came at all, such as a refused connection. An
        // upstream 404 has a status and is passed through below.
        if (status == 0) {
            s->write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            s->disconnectFromHost();
            return;
        }
        const QByteArray body = reply->readAll();
        QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' +
                         reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray() + "\r\n";
        for (const char* name : {"Content-Type", "Content-Range", "Accept-Ranges", "ETag", "Cache-Control"})
            if (reply->hasRawHeader(name)) out += QByteArray(name) + ": " + reply->rawHeader(name) + "\r\n";
        // A HEAD answer has no body to measure, so upstream's length is kept. For a GET the bytes
        // in hand are counted, since Qt may have unpacked a compressed body.
        const QByteArray length = reply->hasRawHeader("Content-Length") && headOnly ? reply->rawHeader("Content-Length")
                                                                                    : QByteArray::number(body.size());
        out += "Content-Length: " + length + (keepOpen ? "\r\nConnection: keep-alive\r\n\r\n" : "\r\nConnection: close\r\n\r\n");
        s->write(out);
        if (!headOnly) s->write(body);
        if (!keepOpen) s->disconnectFromHost();
    });
}

}  // namespace zk::peer
