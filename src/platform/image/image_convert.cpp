#include "platform/image/image_convert.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace zk {

namespace image_convert_detail {

ConvertedImage as(const QByteArray& bytes, ImgFmt fmt) {
    switch (fmt) {
    case ImgFmt::png: return {bytes, "png", "image/png"};
    case ImgFmt::gif: return {bytes, "gif", "image/gif"};
    case ImgFmt::webp: return {bytes, "webp", "image/webp"};
    default: return {bytes, "jpg", "image/jpeg"};
    }
}

QCoro::Task<QByteArray> askCompressor(const ImageCompressor& compressor, QVariantMap options) {
    if (!compressor) co_return QByteArray();
    try {
        co_return co_await compressor(std::move(options));
    } catch (...) {
        co_return QByteArray();
    }
}

}  // namespace image_convert_detail

QVariantMap imageOptions(const QByteArray& image, int quality, int width, int height, const QString& mimeType) {
    return {{"image", image}, {"quality", quality}, {"minWidth", width}, {"minHeight", height}, {"mimeType", mimeType}};
}

QCoro::Task<ConvertResult> convertForUpload(QByteArray bytes, ImageCompressor compressor, QString ext,
                                            ConvertOptions opts) {
    using namespace image_convert_detail;
    const QString norm = normImageExt(ext);
    ImgFmt fmt = sniffImage(bytes);
    if (fmt == ImgFmt::unknown) fmt = fmtOfExt(norm);
    if (opts.keepGif && fmt == ImgFmt::gif) co_return as(bytes, ImgFmt::gif);
    if (opts.onlyIfNeeded && (fmt == ImgFmt::webp || fmt == ImgFmt::jpeg || fmt == ImgFmt::png)) co_return as(bytes, fmt);

    const ImgFmt target = (!opts.forceJpeg && (fmt == ImgFmt::png || fmt == ImgFmt::webp)) ? ImgFmt::png : ImgFmt::jpeg;
    const QString mime = target == ImgFmt::png ? QStringLiteral("image/png") : QStringLiteral("image/jpeg");
    const QByteArray out =
        co_await askCompressor(compressor, imageOptions(bytes, opts.quality, opts.width, opts.height, mime));
    if (!out.isEmpty() && sniffImage(out) == target) co_return as(out, target);

    const ImgFmt own = sniffImage(bytes);
    if (own == ImgFmt::jpeg || own == ImgFmt::png) co_return as(bytes, own);
    co_return ImageConvertFailure{fmt, fmtLabel(fmt, norm)};
}

QByteArray encodeDecoded(QImage image, const QVariantMap& options) {
    if (image.isNull()) return {};
    const int maxWidth = options.value("minWidth", 1920).toInt();
    if (maxWidth > 0 && image.width() > maxWidth)
        image = image.scaledToWidth(maxWidth, Qt::SmoothTransformation);
    const bool png = options.value("mimeType", "image/jpeg").toString() == "image/png";
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    if (png) {
        if (!image.save(&buf, "PNG")) return {};
        return out;
    }
    if (image.hasAlphaChannel()) {
        // JPEG has no alpha: flatten onto white rather than letting it turn black.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter p(&flat);
        p.drawImage(0, 0, image);
        p.end();
        image = flat;
    }
    const int quality = std::clamp(options.value("quality", 95).toInt(), 0, 100);
    if (!image.save(&buf, "JPEG", quality)) return {};
    return out;
}

std::optional<QByteArray> portableTranscode(const QVariantMap& options) {
    QByteArray bytes = options.value("image").toByteArray();
    if (bytes.isEmpty()) return std::nullopt;
    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf);
    reader.setAutoTransform(true);  // applies the stored orientation
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    QByteArray out = encodeDecoded(std::move(image), options);
    if (out.isEmpty()) return std::nullopt;
    return out;
}

std::optional<QByteArray> desktopTranscode(const QVariantMap& options) {
    try {
        return portableTranscode(options);
    } catch (...) {
        return std::nullopt;
    }
}

QCoro::Task<std::optional<QByteArray>> desktopTranscodeOnWorker(QVariantMap options) {
    // The future is built before the await: g++ 12 mishandles lambda temporaries inside co_await.
    QFuture<std::optional<QByteArray>> job = QtConcurrent::run(&desktopTranscode, options);
    co_return co_await job;
}

QCoro::Task<QByteArray> compressImageOnWorker(QVariantMap options) {
    const QByteArray input = options.value("image").toByteArray();
    if (input.isEmpty()) co_return input;
    auto out = co_await desktopTranscodeOnWorker(std::move(options));
    co_return out.value_or(QByteArray());
}

QCoro::Task<QByteArray> compressTo(QByteArray bytes, QString ext, int quality, int width, int height, bool forceJpeg,
                                   ImageCompressor compressor) {
    if (bytes.isEmpty()) co_return bytes;
    const QString norm = normImageExt(ext);
    const bool png = !forceJpeg && (norm == "png" || norm == "webp");
    const ImgFmt target = png ? ImgFmt::png : ImgFmt::jpeg;
    const QVariantMap options = imageOptions(bytes, quality, width, height, png ? "image/png" : "image/jpeg");
    const QByteArray out = co_await image_convert_detail::askCompressor(compressor, options);
    if (!out.isEmpty() && sniffImage(out) == target) co_return out;
    co_return bytes;
}

QCoro::Task<QByteArray> shrinkUnder(QByteArray bytes, QString ext, qint64 maxSize, int width, int height,
                                    bool forceJpeg, ImageCompressor compressor) {
    static constexpr int kQuality[] = {65, 55, 45};
    for (int pass = 0; pass < 3 && bytes.size() > maxSize; ++pass) {
        width = width * 3 / 4;
        height = height * 3 / 4;
        if (width < 160 || height < 160) break;
        QByteArray next = co_await compressTo(bytes, ext, kQuality[pass], width, height, forceJpeg, compressor);
        if (next.size() >= bytes.size()) break;
        bytes = std::move(next);
    }
    co_return bytes;
}

}  // namespace zk
