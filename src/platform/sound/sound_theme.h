// An app's own XDG sound theme: a folder "<base>/<theme>" with its index.theme
// (inheriting the "freedesktop" theme, so names it lacks come from there) and
// one stereo entry per sound. base is a "sounds" folder the event-sound
// service searches: $XDG_DATA_HOME/sounds for a user, <prefix>/share/sounds
// for an installed app.
#pragma once

#include <QByteArray>
#include <QString>

namespace zk::sound_theme {

// The theme's index.theme text.
QByteArray indexText(const QString& displayName);

// Writes the theme's index and the entry eventId (a WAV) below base, each only
// when missing or different; the entry's path, "" when either cannot be written.
QString installEntry(const QString& base, const QString& theme, const QString& displayName, const QString& eventId,
                     const QByteArray& wav);

}  // namespace zk::sound_theme
