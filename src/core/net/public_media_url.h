// Whether a URL from server data may be loaded as a public media file: under
// the configured media base, plain key segments, an allowed extension.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

// None for an acceptable URL, else one of "no_media_base", "bad_media_base",
// "empty_url", "foreign_origin", "query_or_fragment", "bad_key", "bad_ext".
// allowedExts are lower case, without the dot.
std::optional<QString> publicMediaUrlProblem(const QString& url, const QString& mediaBase,
                                             const QStringList& allowedExts);

}  // namespace zk
