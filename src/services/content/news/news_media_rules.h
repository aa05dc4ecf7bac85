// Which addresses of an article may leave the app or reach the player: a
// video only under the configured media base with a video extension, a source
// link only when it is a web address (anything else is shown as text).
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

// The extensions a news video may have, lower case.
const QStringList& newsVideoExts();

// None for a playable video address, else the first problem's code:
// "no_media_base", "bad_media_base", "empty_url", "foreign_origin",
// "query_or_fragment", "bad_key" or "bad_ext".
std::optional<QString> newsVideoUrlProblem(const QString& url, const QString& mediaBase);

// How an article names its source: its name, else the source address's host
// when the address parses (which may be empty), else the address as written.
QString newsSourceName(const QString& source, const QString& sourceUrl);

// True only for an http or https address with a host; the page opens nothing else.
bool newsSourceOpens(const QString& sourceUrl);

}  // namespace zk
