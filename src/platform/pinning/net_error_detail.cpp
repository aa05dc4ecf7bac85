/*
 * Turns a transport error into a short detail string. The reply overload filters out null replies
 * and pin refusals, then passes the error code and message to the other overload.
 */
#include "platform/pinning/net_error_detail.h"

#include "core/net_hooks.h"

#include <cerrno>

namespace zk {

QString ioNetErrorDetail(QNetworkReply::NetworkError error, const QString& message) {
    switch (error) {
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("dns");
    case QNetworkReply::SslHandshakeFailedError:
        // The error code is the same for every failed handshake, so only the message text, in any
        // letter case, tells a certificate problem apart. Without that word the detail stays
        // empty.
        return message.contains(QLatin1String("certificate"), Qt::CaseInsensitive) ? QStringLiteral("cert")
                                                                                    : QString();
    case QNetworkReply::ConnectionRefusedError:
        return QString::number(ECONNREFUSED);
    case QNetworkReply::RemoteHostClosedError:
        return QString::number(ECONNRESET);
    case QNetworkReply::TimeoutError:
        return QString::number(ETIMEDOUT);
    default:
        // Catches lookup failures reported under another code.
        return message.contains(QLatin1String("host lookup"), Qt::CaseInsensitive) ? QStringLiteral("dns")
                                                                                   : QString();
    }
}

QString ioNetErrorDetail(const QNetworkReply* reply) {
    // A refused reply carries SslHandshakeFailedError too, so this check must come before the
    // message is looked at.
    if (!reply || NetHooks::pinFailureOf(reply)) return {};
    return ioNetErrorDetail(reply->error(), reply->errorString());
}

QCoro::Task<bool> onMeteredNetwork() { co_return false; }

}  // namespace zk
