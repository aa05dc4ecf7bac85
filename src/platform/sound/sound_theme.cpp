/*
 * Installs a sound as an entry of an XDG sound theme: installEntry checks the names, writes the
 * theme's index and then the sound, and leaves files that already match untouched.
 */
#include "platform/sound/sound_theme.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace zk::sound_theme {

namespace {

// Writes bytes to path unless it holds them already.
bool keep(const QString& path, const QByteArray& bytes) {
    QFile present(path);
    if (present.open(QIODevice::ReadOnly) && present.size() == bytes.size() && present.readAll() == bytes) return true;
    QSaveFile out(path);
    // QSaveFile replaces the target only at commit, so a failed or short write leaves the old file
    // as it was.
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}

// An id is one path segment of the sound-naming spelling: letters, digits, '-' and '_'.
bool plainName(const QString& name) {
    // Without dots and slashes a name such as "../x" fails, so paths built from it stay under
    // base.
    if (name.isEmpty() || name.size() > 128) return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'-' && c != u'_') return false;
    return true;
}

}  // namespace

QByteArray indexText(const QString& displayName) {
    QByteArray text = "[Sound Theme]\nName=";
    // simplified() turns line breaks into spaces, so a name cannot add lines to the index.
    text += displayName.simplified().toUtf8();
    text += "\nInherits=freedesktop\nDirectories=stereo\n\n[stereo]\nOutputProfile=stereo\n";
    return text;
}

QString installEntry(const QString& base, const QString& theme, const QString& displayName, const QString& eventId,
                     const QByteArray& wav) {
    if (base.isEmpty() || wav.isEmpty() || !plainName(theme) || !plainName(eventId)) return {};
    const QDir root(QDir(base).filePath(theme));
    if (!QDir().mkpath(root.filePath(QStringLiteral("stereo")))) return {};
    if (!keep(root.filePath(QStringLiteral("index.theme")), indexText(displayName))) return {};
    const QString entry = root.filePath(QStringLiteral("stereo/") + eventId + QStringLiteral(".wav"));
    // An empty string means failure; otherwise the path is returned, whether newly written or
    // already there.
    return keep(entry, wav) ? entry : QString();
}

}  // namespace zk::sound_theme
