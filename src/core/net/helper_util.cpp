/*
 * Turns a scheme, a path and optional query values into addresses on the configured host. Both API
 * builders go through buildUri, which puts api/v1 in front and adds language and time zone on
 * request, while the asset builder goes straight to addressOf. Paths travel as lists of raw
 * segments until addressOf encodes them.
 */
#include "core/net/helper_util.h"

#include "core/net/constants.h"
#include "core/net/local_tz.h"
#include "core/translator.h"

#include <QUrlQuery>

namespace zk {

namespace helper_util_detail {

// The non-empty segments of path. "." and ".." add no segment either, so that an
// id spliced into a path cannot climb out of the API prefix.
QStringList segmentsOf(const QString& path) {
    QStringList out;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part != QLatin1String(".") && part != QLatin1String("..")) out << part;
    }
    return out;
}

QUrl addressOf(const QString& scheme, const QStringList& segments, const std::optional<QUrlQuery>& query) {
    QUrl url;
    url.setScheme(scheme);
    url.setHost(Constants::host());
    if (const auto port = Constants::port()) url.setPort(*port);
    QStringList encoded;
    encoded.reserve(segments.size());
    // Each segment is encoded on its own and the separators are added afterwards, so a question
    // mark or percent sign inside a segment stays part of the path: "a?b" becomes a%3Fb. The
    // strict mode below takes the text as already encoded.
    for (const QString& s : segments) encoded << QString::fromLatin1(QUrl::toPercentEncoding(s));
    url.setPath(QLatin1Char('/') + encoded.join(QLatin1Char('/')), QUrl::StrictMode);
    if (query) url.setQuery(*query);
    return url;
}

QUrl buildUri(const QString& scheme, QString path, bool needLang, const std::optional<QMap<QString, QString>>& query) {
    // A leading backslash has to go here: segmentsOf splits at forward slashes only and would keep
    // it in the first segment.
    if (path.startsWith(QLatin1Char('\\')) || path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
    QStringList segments{QStringLiteral("api"), QStringLiteral("v1")};
    segments += segmentsOf(path);
    std::optional<QUrlQuery> q;
    // Without needLang the address gets no query and the given values are not used; buildApiUrl
    // therefore passes true.
    if (needLang) {
        QUrlQuery built;
        if (query) {
            for (auto it = query->begin(); it != query->end(); ++it) built.addQueryItem(it.key(), it.value());
        }
        if (scheme == Constants::wsScheme()) {
            built.addQueryItem(QStringLiteral("lang"), presentLanguageCode());
        } else {
            // With the language "en", "/user/info" becomes /api/v1/user/info/en.
            segments << presentLanguageCode();
        }
        const auto tz = LocalTz::params();
        built.addQueryItem(QStringLiteral("tz"), tz.value(QStringLiteral("tz")));
        built.addQueryItem(QStringLiteral("tz_offset"), tz.value(QStringLiteral("tz_offset")));
        q = built;
    }
    return addressOf(scheme, segments, q);
}

}  // namespace helper_util_detail

QUrl HelperUtil::buildApiUri(const QString& scheme, const QString& path, bool needLang) {
    return helper_util_detail::buildUri(scheme, path, needLang, std::nullopt);
}

QString HelperUtil::buildApiUrl(const QString& scheme, const QString& path,
                                const std::optional<QMap<QString, QString>>& queryParameters) {
    return helper_util_detail::buildUri(scheme, path, true, queryParameters).toString(QUrl::FullyEncoded);
}

QUrl HelperUtil::buildAssetUri(const QString& scheme, const QString& path) {
    return helper_util_detail::addressOf(scheme, helper_util_detail::segmentsOf(path), std::nullopt);
}

}  // namespace zk
