// Upload conversion of pictures: keep what may stay, otherwise re-encode to JPEG
// or PNG through the host's compressor, with a portable transcoder (Qt image IO)
// on a background worker as the fallback.
#pragma once

#include "platform/image/img_fmt.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <variant>

namespace zk {

struct ConvertedImage {
    QByteArray bytes;
    QString extension;  // "jpg", "png", "gif" or "webp"
    QString mimeType;
    bool operator==(const ConvertedImage&) const = default;
};

struct ImageConvertFailure {
    ImgFmt fmt = ImgFmt::unknown;
    QString label;
};

using ConvertResult = std::variant<ConvertedImage, ImageConvertFailure>;

// The option map handed to compressors and transcoders: "image" (bytes),
// "quality" (0..100), "minWidth", "minHeight" (pixels) and "mimeType".
QVariantMap imageOptions(const QByteArray& image, int quality, int width, int height, const QString& mimeType);

// Answers the compressed bytes, empty when it could not compress; may throw.
using ImageCompressor = std::function<QCoro::Task<QByteArray>(QVariantMap)>;

struct ConvertOptions {
    bool forceJpeg = false;
    int height = 1920;
    bool keepGif = false;
    bool onlyIfNeeded = false;
    int quality = 85;
    int width = 1920;
};

QCoro::Task<ConvertResult> convertForUpload(QByteArray bytes, ImageCompressor compressor, QString ext,
                                            ConvertOptions opts = {});

// Orients, scales down to "minWidth" (default 1920) and encodes as PNG or JPEG.
QByteArray encodeDecoded(QImage image, const QVariantMap& options);
// Decodes "image" with Qt image IO and encodes it per the options; none on failure.
std::optional<QByteArray> portableTranscode(const QVariantMap& options);
std::optional<QByteArray> desktopTranscode(const QVariantMap& options);
// desktopTranscode on a background worker with a copy of the options.
QCoro::Task<std::optional<QByteArray>> desktopTranscodeOnWorker(QVariantMap options);

// The compressor of a host without a native one: the background transcoder.
// Empty input comes back unchanged; a failure answers empty bytes.
QCoro::Task<QByteArray> compressImageOnWorker(QVariantMap options);

// Re-encodes to the target format (JPEG with forceJpeg, else PNG for png/webp
// extensions, else JPEG); answers the input on any failure.
QCoro::Task<QByteArray> compressTo(QByteArray bytes, QString ext, int quality, int width, int height, bool forceJpeg,
                                   ImageCompressor compressor);
// Up to three passes at 3/4 of the size each (never below 160 px) and falling
// quality, while the bytes exceed maxSize and each pass makes them smaller.
QCoro::Task<QByteArray> shrinkUnder(QByteArray bytes, QString ext, qint64 maxSize, int width, int height,
                                    bool forceJpeg, ImageCompressor compressor);

}  // namespace zk
