// Saving files for the user (never overwriting: a free name is found by
// numbering) and making file names from peers or servers safe on every
// desktop file system.
#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

inline constexpr int kSaveNameMaxBytes = 240;
inline constexpr int kSaveExtMaxBytes = 16;
inline constexpr int kSaveNameCandidates = 10000;  // the plain name and " (1)" to " (9999)"

// A safe file name, never empty ("file" replaces what nothing is left of).
QString sanitizeSaveName(const QString& name);

// The candidate name for number i: the name itself for 0, else
// stem + " (" + i + ")" + extension (a leading dot does not start an extension).
QString numberedSaveName(const QString& safeName, int i);

// Writes bytes into a new file under dir (made with its parents) named after
// name, numbered when taken, flushed to the disk. Gives the new path.
// Errors: FileSystemError (the half-written file is removed), "同名文件太多".
QCoro::Task<QString> saveBytesNoOverwrite(QString dir, QByteArray bytes, QString name);

// As saveBytesNoOverwrite for a file only its owner may read (mode 0600, whatever the umask):
// written under a temporary name in dir, flushed, then moved to the first free numbered
// name, so no reader ever sees it half written. On failure the temporary file is removed.
QCoro::Task<QString> savePrivateNoOverwrite(QString dir, QByteArray bytes, QString name);

// Next chunk of a stream; none at its end; throws when the stream fails.
using ByteChunkSource = std::function<QCoro::Task<std::optional<QByteArray>>()>;

// Writes a stream into a part file under dir, then moves it to the first free
// numbered name; an existing file of the user is never replaced. Gives the path.
// On failure the part file is removed and the error passed on.
QCoro::Task<QString> saveStreamTo(QString dir, ByteChunkSource next, QString name);

// Deletes the file at path when there is one; never fails.
QCoro::Task<> deleteIfExists(QString path);

}  // namespace zk
