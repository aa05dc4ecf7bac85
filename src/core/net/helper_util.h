// Builders of API and asset addresses on the application server.
#pragma once

#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>

namespace zk {

class HelperUtil {
public:
    // scheme://host[:port]/api/v1/<path segments>; with needLang the language
    // (a path segment, or the "lang" query on the WebSocket scheme) and the
    // time-zone query follow.
    static QUrl buildApiUri(const QString& scheme, const QString& path, bool needLang = false);
    // As buildApiUri with the language, plus the given query, as text.
    static QString buildApiUrl(const QString& scheme, const QString& path,
                               const std::optional<QMap<QString, QString>>& queryParameters = std::nullopt);
    // scheme://host[:port]/<path segments>, no language, no query.
    static QUrl buildAssetUri(const QString& scheme, const QString& path);
};

}  // namespace zk
