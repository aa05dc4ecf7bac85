// Picture formats recognised by their first bytes or by a file extension, and
// the small naming helpers that go with them.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class QImageReader;

namespace zk {

enum class ImgFmt { jpeg, png, gif, webp, heic, avif, bmp, tiff, ico, unknown };

// The image extensions a picked file may carry (lower case).
const QStringList& imageExtensions();

// Normalised extension: lower case, first "." removed.
QString normImageExt(const QString& ext);

ImgFmt sniffImage(const QByteArray& bytes);
ImgFmt fmtOfExt(const QString& ext);
// The name Qt's image reader gives a format ("jpeg", "png", ...); null where
// the reader must find it from the bytes itself.
const char* readerFormat(ImgFmt fmt);
// Has the reader read the format the bytes begin with and nothing else: Qt's
// reader otherwise loads every image plugin installed to ask each whether it
// reads them (even for a format it names, such as the built-in PNG). Where
// the bytes name no format, the reader finds it as before.
void readAsSniffed(QImageReader& reader, const QByteArray& bytes);
// The picture in bytes, read as readAsSniffed has it; a null image when they do not decode.
QImage decodeImage(const QByteArray& bytes);
// Label of a format for messages; ext is the normalised extension.
QString fmtLabel(ImgFmt fmt, const QString& ext);
// name with its extension replaced by ext ("image" when the name is blank).
QString nameWithImageExt(const QString& name, const QString& ext);
// "256 KB", "1.5 MB", "2 MB".
QString humanSize(qint64 bytes);

// An image MIME type from the signature: png, jpeg, webp, gif or x-icon; none otherwise.
std::optional<QString> sniffImageType(const QByteArray& bytes);

// How a downloaded picture is judged by its declared content type: accepted as
// declared, decided from the bytes, or refused.
enum class RemoteImageType { accept, sniff, reject };
// contentType is the reply's header (empty when absent); accepted holds lower-case MIME types.
RemoteImageType remoteImageTypeOf(const QString& contentType, const QSet<QString>& accepted);
// Whether the downloaded bytes may be kept.
bool remoteImageBytesOk(RemoteImageType type, const QByteArray& bytes, const QSet<QString>& accepted);

// The picture decoded no larger than maxPx on its longer side (aspect kept,
// never enlarged); a null image when the bytes do not decode.
QImage cappedMemoryImage(const QByteArray& bytes, int maxPx);

}  // namespace zk
