#include "core/net_hooks.h"

#include "core/registry.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QWebSocket>

namespace zk {

namespace net_hooks_detail {
constexpr const char* kPinProperty = "zkTlsPinFailure";

void mark(QObject* o, const TlsPinException& e) {
    o->setProperty(kPinProperty, QStringList{e.host(), e.reason()});
}

std::optional<TlsPinException> read(const QObject* o) {
    const QVariant v = o->property(kPinProperty);
    if (!v.isValid()) return std::nullopt;
    const QStringList parts = v.toStringList();
    if (parts.size() != 2) return std::nullopt;
    return TlsPinException(parts[0], parts[1]);
}

struct TlsPreparation {
    std::function<void()> prepare;
    bool needed = false;  // a TLS connection has asked for it
    bool done = false;
};
TlsPreparation& tls() {
    static TlsPreparation t;
    return t;
}

// An HTTP client that prepares TLS before its first https request.
class TlsReadyNetworkAccessManager : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override {
        if (request.url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0) NetHooks::prepareTls();
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    }
};

}  // namespace net_hooks_detail

QNetworkAccessManager* NetHooks::createClient(QObject* parent) {
    return new net_hooks_detail::TlsReadyNetworkAccessManager(parent);
}

void NetHooks::prepareWebSocket(QWebSocket* socket, const QUrl& url) { prepareTls(socket, url); }

void NetHooks::setTlsPreparation(std::function<void()> prepare) {
    auto& t = net_hooks_detail::tls();
    t.prepare = std::move(prepare);
    t.done = false;
    if (t.needed) prepareTls();
}

bool NetHooks::prepareTls() {
    auto& t = net_hooks_detail::tls();
    t.needed = true;
    if (t.done || !t.prepare) return false;
    t.done = true;
    t.prepare();
    return true;
}

void NetHooks::prepareTls(QWebSocket* socket, const QUrl& url) {
    if (url.scheme().compare(QLatin1String("wss"), Qt::CaseInsensitive) != 0) return;
    if (!prepareTls() || !socket) return;
    // The socket copied the default configuration when it was made, before the
    // roots were added to it.
    QSslConfiguration config = socket->sslConfiguration();
    config.setCaCertificates(QSslConfiguration::defaultConfiguration().caCertificates());
    socket->setSslConfiguration(config);
}

void NetHooks::resetTlsPreparation() { net_hooks_detail::tls() = {}; }

void NetHooks::markPinFailure(QNetworkReply* reply, const TlsPinException& e) { net_hooks_detail::mark(reply, e); }
std::optional<TlsPinException> NetHooks::pinFailureOf(const QNetworkReply* reply) {
    return net_hooks_detail::read(reply);
}
void NetHooks::markPinFailure(QWebSocket* socket, const TlsPinException& e) { net_hooks_detail::mark(socket, e); }
std::optional<TlsPinException> NetHooks::pinFailureOf(const QWebSocket* socket) {
    return net_hooks_detail::read(socket);
}

QNetworkAccessManager* NetHooks::clientOf(NetHooks* hooks, QObject* parent) {
    return hooks ? hooks->createClient(parent) : new QNetworkAccessManager(parent);
}

}  // namespace zk
