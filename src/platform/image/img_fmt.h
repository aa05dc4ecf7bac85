// Picture formats recognised by their first bytes or by a file extension, and
// the small naming helpers that go with them.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zk {

enum class ImgFmt { jpeg, png, gif, webp, heic, avif, bmp, tiff, ico, unknown };

// The image extensions a picked file may carry (lower case).
const QStringList& imageExtensions();

// Normalised extension: lower case, first "." removed.
QString normImageExt(const QString& ext);

ImgFmt sniffImage(const QByteArray& bytes);
ImgFmt fmtOfExt(const QString& ext);
// Label of a format for messages; ext is the normalised extension.
QString fmtLabel(ImgFmt fmt, const QString& ext);
// name with its extension replaced by ext ("image" when the name is blank).
QString nameWithImageExt(const QString& name, const QString& ext);
// "256 KB", "1.5 MB", "2 MB".
QString humanSize(qint64 bytes);

}  // namespace zk
