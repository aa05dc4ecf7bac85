/*
 * Judges an article's video and source addresses, handing the actual checks to the shared
 * media-address and external-browser rules.
 */
#include "services/content/news/news_media_rules.h"

#include "core/net/public_media_url.h"
#include "platform/oauth/external_launchers.h"

#include <QUrl>

namespace zk {

const QStringList& newsVideoExts() {
    static const QStringList exts{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"),
                                  QStringLiteral("3gp"), QStringLiteral("3g2")};
    return exts;
}

std::optional<QString> newsVideoUrlProblem(const QString& url, const QString& mediaBase) {
    return publicMediaUrlProblem(url, mediaBase, newsVideoExts());
}

QString newsSourceName(const QString& source, const QString& sourceUrl) {
    if (!source.isEmpty()) return source;
    // Strict parsing rejects malformed addresses instead of repairing them, so those fall through
    // and are returned as written.
    const QUrl parsed(sourceUrl, QUrl::StrictMode);
    if (parsed.isValid()) return parsed.host();
    return sourceUrl;
}

bool newsSourceOpens(const QString& sourceUrl) {
    return !sourceUrl.trimmed().isEmpty() && ExternalBrowserLauncher::allowsExternal(sourceUrl);
}

}  // namespace zk
