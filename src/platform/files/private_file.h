// Files that hold secrets or private data: created new with mode 0600 without
// following a symbolic link, written completely and flushed to the disk before
// close; private directories have mode 0700; modes are verified and corrected
// once; private text files are replaced atomically through a temporary file.
//
// Every failure is a FileSystemError (file_system_error.h). A descriptor handed
// to writeAllAndCloseFd, writeAllAndCloseFdSync or fsyncAndCloseFd belongs to
// that call from then on and is closed on every outcome.
#pragma once

#include "platform/files/file_system_error.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <sys/types.h>

namespace zk {

inline constexpr qint64 kPrivateWriteChunk = 1024 * 1024;  // one native buffer for all chunks
inline constexpr int kPrivateMaxZeroWrites = 1000;          // zero returns tolerated in a row
inline constexpr unsigned kPrivateFileMode = 0600;
inline constexpr unsigned kPrivateDirMode = 0700;

// open(2) flags of createPrivateFile: write-only, create, exclusive, no final
// symbolic link, close on exec.
int privateCreateFlags();

// Creates a new file with mode 0600; fails when anything (a file, a link) is there.
// Error: "open 0600 独占新建失败" with ("open", errno).
int createPrivateFile(const QString& path);

// Writes all bytes; no fsync, no close (the descriptor stays with its owner).
void writeFdSync(int fd, const QByteArray& bytes, const QString& path);

// Writes all bytes, fsyncs and closes; closes quietly when the write or fsync fails.
void writeAllAndCloseFdSync(int fd, const QByteArray& bytes, const QString& path);

// writeAllAndCloseFdSync on a background worker.
QCoro::Task<> writeAllAndCloseFd(int fd, QByteArray bytes, QString path);

// fsync then close on a background worker.
QCoro::Task<> fsyncAndCloseFd(int fd, QString path);

// close(2); a failure is "close 失败" with ("close", errno).
void closeFd(int fd, const QString& path);
// close(2) with no error raised; gives close's return value.
int closeFdQuietly(int fd);

// chmod(2); a failure is "chmod <octal> 失败" with ("chmod", errno).
void chmodPath(const QString& path, unsigned mode);

// Makes sure path is a regular file (not a link) of mode 0600, correcting the
// mode once. Errors: "权限不是 0600", "不是普通文件".
void verifyPrivateFile(const QString& path);

// Makes sure path is a directory (not a link) of mode 0700, correcting the mode
// once; with create, it and its missing parents are made first. A missing
// directory with create false is returned unchecked. Errors: "目录权限不是 0700",
// "不是目录".
QString ensurePrivateDir(const QString& path, bool create = true);

// Replaces path with text (UTF-8) through a new 0600 temporary file beside it
// and one rename; the temporary file never outlives the call.
void writePrivateFileAtomic(const QString& path, const QString& text);

// The temporary name of an atomic write: path + "." + pid + "-" + random hex + ".tmp".
QString privateTempNameFor(const QString& path);

// The file's text, or none when it is missing; the mode is verified first.
std::optional<QString> readPrivateFile(const QString& path);

namespace private_file_detail {
// write(2)-shaped hook so the write loop can be exercised without a real disk.
using WriteFn = ssize_t (*)(int fd, const void* buf, size_t count);
// The write loop shared by the writers: chunks of at most 1 MiB, short writes
// continued, EINTR repeated, more than 1000 zero returns in a row an error.
void writeAll(int fd, const QByteArray& bytes, const QString& path, WriteFn write);
}  // namespace private_file_detail

}  // namespace zk
