#include "core/net_hooks.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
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
}  // namespace net_hooks_detail

QNetworkAccessManager* NetHooks::createClient(QObject* parent) { return new QNetworkAccessManager(parent); }

void NetHooks::prepareWebSocket(QWebSocket*, const QUrl&) {}

void NetHooks::markPinFailure(QNetworkReply* reply, const TlsPinException& e) { net_hooks_detail::mark(reply, e); }
std::optional<TlsPinException> NetHooks::pinFailureOf(const QNetworkReply* reply) {
    return net_hooks_detail::read(reply);
}
void NetHooks::markPinFailure(QWebSocket* socket, const TlsPinException& e) { net_hooks_detail::mark(socket, e); }
std::optional<TlsPinException> NetHooks::pinFailureOf(const QWebSocket* socket) {
    return net_hooks_detail::read(socket);
}

}  // namespace zk
