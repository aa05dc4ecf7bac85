#include "core/net_hooks.h"

#include "core/registry.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>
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
    NetHooks::ChainVouch vouch;  // what the trust roots installed
};
TlsPreparation& tls() {
    static TlsPreparation t;
    return t;
}

// The errors of a chain that ends at no root the TLS library trusts, and
// nothing else (a wrong host, an expired or revoked certificate stay fatal).
bool onlyUntrustedRoot(const QList<QSslError>& errors) {
    if (errors.isEmpty()) return false;
    for (const QSslError& e : errors) {
        switch (e.error()) {
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::CertificateUntrusted:
            break;
        default:
            return false;
        }
    }
    return true;
}

constexpr const char* kVouchHookedProperty = "zkTlsVouchHooked";

// An HTTP client that prepares TLS before its first https request and takes
// the chains the deployment's roots vouch for.
class TlsReadyNetworkAccessManager : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override {
        if (request.url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0) NetHooks::prepareTls();
        QNetworkReply* reply = QNetworkAccessManager::createRequest(op, request, outgoingData);
        // Also over http: a redirect may lead it to https.
        NetHooks::acceptVouchedChains(reply);
        return reply;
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
    prepareTls();
    if (socket) acceptVouchedChains(socket);
}

void NetHooks::resetTlsPreparation() {
    auto& t = net_hooks_detail::tls();
    t.prepare = {};
    t.needed = false;
    t.done = false;
}

void NetHooks::setChainVouch(ChainVouch vouch) { net_hooks_detail::tls().vouch = std::move(vouch); }

bool NetHooks::vouches(const QList<QSslCertificate>& chain, const QString& host) {
    const ChainVouch& vouch = net_hooks_detail::tls().vouch;
    return vouch && !chain.isEmpty() && !host.isEmpty() && vouch(chain, host);
}

void NetHooks::acceptVouchedChains(QNetworkReply* reply) {
    if (!reply) return;
    QObject::connect(reply, &QNetworkReply::sslErrors, reply, [reply](const QList<QSslError>& errors) {
        if (net_hooks_detail::onlyUntrustedRoot(errors) &&
            vouches(reply->sslConfiguration().peerCertificateChain(), reply->url().host()))
            reply->ignoreSslErrors(errors);
    });
}

void NetHooks::acceptVouchedChains(QWebSocket* socket) {
    // A socket opened again keeps its one handler; the host is the one it opens now.
    if (!socket || socket->property(net_hooks_detail::kVouchHookedProperty).toBool()) return;
    socket->setProperty(net_hooks_detail::kVouchHookedProperty, true);
    QObject::connect(socket, &QWebSocket::sslErrors, socket, [socket](const QList<QSslError>& errors) {
        if (net_hooks_detail::onlyUntrustedRoot(errors) &&
            vouches(socket->sslConfiguration().peerCertificateChain(), socket->requestUrl().host()))
            socket->ignoreSslErrors(errors);
    });
}

void NetHooks::markPinFailure(QNetworkReply* reply, const TlsPinException& e) { net_hooks_detail::mark(reply, e); }
std::optional<TlsPinException> NetHooks::pinFailureOf(const QNetworkReply* reply) {
    return net_hooks_detail::read(reply);
}
void NetHooks::markPinFailure(QWebSocket* socket, const TlsPinException& e) { net_hooks_detail::mark(socket, e); }
std::optional<TlsPinException> NetHooks::pinFailureOf(const QWebSocket* socket) {
    return net_hooks_detail::read(socket);
}

QNetworkAccessManager* NetHooks::clientOf(NetHooks* hooks, QObject* parent) {
    return hooks ? hooks->createClient(parent) : new net_hooks_detail::TlsReadyNetworkAccessManager(parent);
}

}  // namespace zk
