/*
 * Turns pictures and camera frames into the texts of the codes they show. A picture file is read
 * under a byte cap, then a worker thread checks its declared size, decodes it, shrinks it and
 * passes it to the shared code reader; camera frames go to that reader directly, on the calling
 * thread. The decode functions turn exceptions into an empty result, so their callers cannot tell
 * a broken picture from one without a code.
 */
#include "platform/image/qr_image_decoder.h"

#include "core/json.h"
#include "platform/codes/code_reader.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace zk {

namespace qr_image_decoder_detail {

// The texts the reader finds in image, read as opaque 32-bit pixels (in
// memory, little endian, B, G, R, X); none without the reader's module.
QStringList readCodes(const QImage& image, unsigned kinds, bool firstOnly) {
    QStringList out;
    if (image.isNull()) return out;
    CodeReader* reader = codeReader();
    if (!reader) return out;
    // The reader gets a raw pointer, so px has to live until the call returns; the row stride is
    // passed along with the width because rows may carry padding.
    const QImage px = image.convertToFormat(QImage::Format_RGB32);
    for (const std::string& text :
         reader->read(px.constBits(), px.width(), px.height(), int(px.bytesPerLine()), kinds, firstOnly))
        out << toQString(text);
    return out;
}

}  // namespace qr_image_decoder_detail

std::optional<QImage> qrPrepareImage(const QByteArray& bytes) {
    // QBuffer wants a non-const array. Declared first, the copy outlives the buffer and the reader
    // that use it.
    QByteArray copy = bytes;
    QBuffer buf(&copy);
    if (!buf.open(QIODevice::ReadOnly)) return std::nullopt;
    QImageReader reader(&buf);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead()) return std::nullopt;
    const QSize size = reader.size();  // header only
    if (!size.isValid()) return std::nullopt;
    const qint64 w = size.width(), h = size.height();
    // Checked before read(), so a small file that declares huge sides is refused before its pixels
    // are decoded. A 4096 x 4096 picture, exactly 16777216 pixels, still passes.
    if (w < 1 || h < 1 || w > kQrMaxSide || h > kQrMaxSide || w * h > kQrMaxPixels) return std::nullopt;
    QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    if (image.width() <= kQrWorkSide && image.height() <= kQrWorkSide) return image;
    if (image.width() >= image.height()) {
        // 4000 x 3000 becomes 1600 x 1200. For 4096 x 1 the height comes to 0.39 and rounds to 0,
        // which max lifts to 1.
        const int nh = std::max(1, static_cast<int>(std::lround(double(image.height()) * kQrWorkSide / image.width())));
        return image.scaled(kQrWorkSide, nh, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const int nw = std::max(1, static_cast<int>(std::lround(double(image.width()) * kQrWorkSide / image.height())));
    return image.scaled(nw, kQrWorkSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString decodeQrImage(const QImage& image) {
    try {
        const QStringList texts = qr_image_decoder_detail::readCodes(image, unsigned(CodeKind::qr), true);
        return texts.isEmpty() ? QString() : texts.front();
    } catch (...) {
        return {};
    }
}

QStringList decodeScanFrame(const QImage& frame, bool withCode128) {
    try {
        const unsigned kinds = unsigned(CodeKind::qr) | (withCode128 ? unsigned(CodeKind::code128) : 0u);
        return qr_image_decoder_detail::readCodes(frame, kinds, false);
    } catch (...) {
        return {};
    }
}

QString decodeQrBytesCapped(const QByteArray& bytes) {
    try {
        const auto image = qrPrepareImage(bytes);
        if (!image) return {};
        return decodeQrImage(*image);
    } catch (...) {
        return {};
    }
}

QCoro::Task<QString> qrWorkerRunner(std::function<QString(QByteArray)> fn, QByteArray bytes) {
    // The future is built before the await: g++ 12 mishandles lambda temporaries inside co_await.
    QFuture<QString> job = QtConcurrent::run(std::move(fn), bytes);
    co_return co_await job;
}

QCoro::Task<QString> decodeQrImageFile(QString path) {
    try {
        const QFileInfo info(path);
        if (!info.isFile() || info.size() > kQrMaxFileBytes) co_return QString();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) co_return QString();
        // Read at most one byte past the cap in case the file grew since the check.
        const QByteArray bytes = f.read(kQrMaxFileBytes + 1);
        f.close();
        if (bytes.size() > kQrMaxFileBytes) co_return QString();
        // Awaited inside the try, so whatever the await throws also ends as the empty text.
        co_return co_await qrWorkerRunner(&decodeQrBytesCapped, bytes);
    } catch (...) {
        co_return QString();
    }
}

}  // namespace zk
