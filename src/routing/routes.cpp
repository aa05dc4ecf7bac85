#include "routing/routes.h"

#include <QUrl>

namespace zk {

QString Routes::encodeUriComponent(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'()")));
}

QString Routes::loginThen(const QString& target) {
    return guideLogin + QStringLiteral("?then=") + encodeUriComponent(target);
}

}  // namespace zk
