#include "platform/oauth/loopback_oauth_receiver.h"

#include "platform/oauth/external_launchers.h"

#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

namespace zk {

namespace loopback_oauth_detail {

QByteArray replyPage(const QString& text) {
    const QString said = text.isEmpty() ? QString() : QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>");
    return (QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>Zem Ko</title></head>"
                           "<body style=\"font-family:sans-serif;text-align:center;padding-top:20vh\">") +
            said + QStringLiteral("</body></html>"))
        .toUtf8();
}

QByteArray response(const char* status, const QByteArray& type, const QByteArray& body) {
    QByteArray out = QByteArray("HTTP/1.1 ") + status + "\r\nCache-Control: no-store\r\n";
    if (!type.isEmpty()) out += "Content-Type: " + type + "\r\n";
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    return out;
}

bool equalInConstantTime(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace loopback_oauth_detail

LoopbackRequest LoopbackRequest::read(const QByteArray& received) {
    LoopbackRequest out;
    if (received.size() > kMaxBytes) {
        out.kind = Kind::tooLarge;
        return out;
    }
    if (!received.contains("\r\n\r\n")) return out;
    out.kind = Kind::other;
    const QList<QByteArray> line = received.left(received.indexOf("\r\n")).split(' ');
    // Form encoding: "+" is a space.
    const QUrl target(QString::fromLatin1(line.value(1)).replace(QLatin1Char('+'), QStringLiteral("%20")),
                      QUrl::StrictMode);
    if (line.size() != 3 || line.value(0) != "GET" || !target.isValid() ||
        target.path() != QLatin1String("/oauth/cb"))
        return out;
    QMap<QString, QString> params;
    for (const auto& [k, v] : QUrlQuery(target).queryItems(QUrl::FullyDecoded)) params.insert(k, v);
    if (!params.contains(QStringLiteral("state")) && !params.contains(QStringLiteral("error"))) return out;
    out.kind = Kind::callback;
    out.params = std::move(params);
    return out;
}

LoopbackOAuthReceiver::LoopbackOAuthReceiver(QObject* parent, UrlLauncher launcher)
    : QObject(parent), m_launcher(std::move(launcher)) {}

LoopbackOAuthReceiver::~LoopbackOAuthReceiver() { close(); }

LoopbackOAuthReceiver* LoopbackOAuthReceiver::open(QObject* parent, UrlLauncher launcher) {
    auto* receiver = new LoopbackOAuthReceiver(parent, std::move(launcher));
    if (!receiver->m_server.listen(QHostAddress::LocalHost, 0)) {
        delete receiver;
        return nullptr;
    }
    connect(&receiver->m_server, &QTcpServer::newConnection, receiver, [receiver] {
        while (QTcpSocket* socket = receiver->m_server.nextPendingConnection()) {
            socket->setParent(receiver);
            connect(socket, &QTcpSocket::readyRead, receiver, [receiver, socket] { receiver->onReadable(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return receiver;
}

QString LoopbackOAuthReceiver::redirect() const {
    return QStringLiteral("http://127.0.0.1:%1/oauth/cb").arg(m_server.serverPort());
}

QCoro::Task<bool> LoopbackOAuthReceiver::launch(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || !ExternalBrowserLauncher::allowsExternal(url)) co_return false;
    if (m_expectedState.isEmpty()) {
        m_expectedState = QUrlQuery(parsed).queryItemValue(QString::fromLatin1("state"), QUrl::FullyDecoded);
    }
    // Without a state nothing could tell our redirect from a forged one.
    if (m_expectedState.isEmpty()) co_return false;
    auto opening = ExternalBrowserLauncher::openExternalUrl(url, m_launcher);
    co_return co_await opening;
}

bool LoopbackOAuthReceiver::stateAccepted(const QMap<QString, QString>& params) const {
    const auto state = params.constFind(QStringLiteral("state"));
    if (state == params.constEnd()) return params.contains(QStringLiteral("error"));
    return !m_expectedState.isEmpty() &&
           loopback_oauth_detail::equalInConstantTime(state->toUtf8(), m_expectedState.toUtf8());
}

void LoopbackOAuthReceiver::onReadable(QTcpSocket* socket) {
    using namespace loopback_oauth_detail;
    const QByteArray buffer = socket->property("zkBuffer").toByteArray() + socket->readAll();
    const LoopbackRequest request = LoopbackRequest::read(buffer);
    if (request.kind == LoopbackRequest::Kind::tooLarge) {
        socket->write(response("431 Request Header Fields Too Large", {}, {}));
        socket->disconnectFromHost();
        return;
    }
    if (request.kind == LoopbackRequest::Kind::incomplete) {
        socket->setProperty("zkBuffer", buffer);
        return;
    }
    socket->setProperty("zkBuffer", QVariant());
    socket->disconnect(this);  // one request per connection
    const QMap<QString, QString>& params = request.params;
    if (request.kind != LoopbackRequest::Kind::callback || m_done || !stateAccepted(params)) {
        socket->write(response("404 Not Found", {}, {}));
        socket->disconnectFromHost();
        return;
    }
    socket->write(response("200 OK", "text/html; charset=utf-8", replyPage(m_returnText)));
    // The answer outlives a close: the sign-in may end (a refusal does at once)
    // before the page is on its way, and the tab would show a broken connection.
    socket->setParent(nullptr);
    QPointer<LoopbackOAuthReceiver> self = this;
    connect(socket, &QTcpSocket::disconnected, this, [self] {
        if (self) self->close();
    });
    socket->disconnectFromHost();
    complete(OAuthCallback{params});
}

void LoopbackOAuthReceiver::complete(std::optional<OAuthCallback> result) {
    if (m_done) return;
    m_done = true;
    m_result = std::move(result);
    Q_EMIT completed();
}

QCoro::Task<std::optional<OAuthCallback>> LoopbackOAuthReceiver::wait(std::chrono::milliseconds timeout,
                                                                       OneShotTimerFactory timers) {
    if (m_done) co_return std::as_const(m_result);  // a copy: the result stays for later waiters
    QPointer<LoopbackOAuthReceiver> self = this;
    // Completion and the time limit may both fire before the waiter runs.
    Waker waker;
    QPointer<Waker> wake = &waker;
    const QMetaObject::Connection done = connect(this, &LoopbackOAuthReceiver::completed, &waker, &Waker::notify);
    const auto fire = [wake] {
        if (wake) wake->notify();
    };
    const auto limit = timers ? timers(timeout.count(), fire) : startOneShot(timeout.count(), fire);
    co_await waker.next();
    disconnect(done);
    if (!self || !self->m_done) co_return std::nullopt;
    co_return std::as_const(self->m_result);
}

void LoopbackOAuthReceiver::close() {
    if (m_closed) return;
    m_closed = true;
    complete(std::nullopt);
    m_server.close();
    for (QTcpSocket* socket : findChildren<QTcpSocket*>()) socket->abort();
}

}  // namespace zk
