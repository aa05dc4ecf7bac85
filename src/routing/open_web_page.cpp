#include "routing/open_web_page.h"

#include <QDebug>
#include <QUrl>

namespace zk {

bool isWebLink(const QString& text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool openWebPageIn(WebPageHost* host, const QVariantMap& args) {
    const QString link = args.value(QStringLiteral("value")).toString();
    if (!isWebLink(link)) {
        qWarning() << "openWebPage: refused a non-web address";
        return false;
    }
    if (!host) {
        qWarning() << "openWebPage: no web host";
        return false;
    }
    host->open(args);
    return true;
}

}  // namespace zk
