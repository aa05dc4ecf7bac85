// The one line written when a chat video cannot be played: the stage, the
// error's kind and text, the host, the container brand and sniffed type, the
// mime, size and length, with paths, addresses, query strings and the file's
// own name masked, then the app's general redaction.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

// What failed: a native call's exception (code, message), a text, nothing,
// or another error (its type's name and text form).
struct VideoFailError {
    enum class Kind { none, text, platform, other };
    Kind kind = Kind::none;
    QString code;      // platform
    QString message;   // platform (may be empty), text, other
    QString typeName;  // other
};

// The fields of the video's attachment the line reads.
struct VideoFailSubject {
    QString name;
    QString mime;
    qint64 size = 0;
    qint64 seconds = 0;
};

QString videoFailLogLine(const VideoFailSubject& video, const std::optional<QByteArray>& bytes,
                         const QStringList& paths, const QString& stage, const VideoFailError& error);
// The free text with paths, addresses, query strings and the name masked,
// whitespace collapsed, at most 300 UTF-16 units and "…".
QString scrubVideoLog(const QString& text, const QString& name, const QStringList& paths);
// The mime before ";", lower case, only [a-z0-9./+-], at most 40; "-" when empty.
QString safeVideoMime(const QString& mime);
// The brand of an MP4 "ftyp" box (spaces as "_"); "-" when there is none.
QString ftypBrand(const std::optional<QByteArray>& head);

}  // namespace zk
