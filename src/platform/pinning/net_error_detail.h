// Short details of transport failures for the network failure diagnosis.
#pragma once

#include <QNetworkReply>
#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

// "dns" for a failed host lookup, "cert" for a refused certificate chain, an
// OS error number where one is known, else "". A pin refusal gives "".
QString ioNetErrorDetail(QNetworkReply::NetworkError error, const QString& message);
QString ioNetErrorDetail(const QNetworkReply* reply);

// Downloads are never held back for metered networks on this host.
QCoro::Task<bool> onMeteredNetwork();

}  // namespace zk
