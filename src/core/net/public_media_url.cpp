#include "core/net/public_media_url.h"

#include <QRegularExpression>
#include <QUrl>

namespace zk {

namespace public_media_url_detail {
int portOf(const QUrl& u) { return u.port(443); }
}  // namespace public_media_url_detail

std::optional<QString> publicMediaUrlProblem(const QString& url, const QString& mediaBase,
                                             const QStringList& allowedExts) {
    using namespace public_media_url_detail;
    if (mediaBase.isEmpty()) return QStringLiteral("no_media_base");
    const QUrl base(mediaBase, QUrl::StrictMode);
    if (!base.isValid() || base.scheme() != QLatin1String("https") || base.host().isEmpty() ||
        !base.userInfo().isEmpty() || base.hasQuery() || base.hasFragment())
        return QStringLiteral("bad_media_base");
    if (url.isEmpty()) return QStringLiteral("empty_url");
    const QString baseText = mediaBase.endsWith(QLatin1Char('/')) ? mediaBase : mediaBase + QLatin1Char('/');
    const QUrl u(url, QUrl::TolerantMode);  // a blank in a key is judged by the key check
    if (!url.startsWith(baseText) || !u.isValid() || u.scheme() != QLatin1String("https") ||
        u.host() != base.host() || portOf(u) != portOf(base) || !u.userInfo().isEmpty())
        return QStringLiteral("foreign_origin");
    if (u.hasQuery() || u.hasFragment()) return QStringLiteral("query_or_fragment");
    static const QRegularExpression kSegment(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9._~-]+")));
    const QStringList segments = url.mid(baseText.size()).split(QLatin1Char('/'));
    for (const QString& s : segments) {
        if (s.isEmpty() || s == QLatin1String(".") || s == QLatin1String("..") || !kSegment.match(s).hasMatch())
            return QStringLiteral("bad_key");
    }
    const QString& last = segments.last();
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : last.mid(dot + 1).toLower();
    if (!allowedExts.contains(ext)) return QStringLiteral("bad_ext");
    return std::nullopt;
}

}  // namespace zk
