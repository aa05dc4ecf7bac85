/*
 * Gets a frame grabber from the media backend and turns a grabbed frame into a small JPEG.
 */
#include "platform/media/video_poster.h"

#include <QBuffer>

namespace zk {

std::unique_ptr<VideoFrameGrabber> qtVideoFrameGrabber(int timeoutMs) {
    MediaBackend* backend = mediaBackend();
    return backend ? backend->frameGrabber(timeoutMs) : nullptr;
}

std::optional<QByteArray> encodeVideoPoster(const QImage& frame, int box, int quality) {
    if (frame.isNull() || box < 1) return std::nullopt;
    QImage fitted = frame;
    // A 1920x1080 frame in a box of 320 becomes 320x180; a 200x100 one keeps its size.
    if (frame.width() > box || frame.height() > box)
        fitted = frame.scaled(box, box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // JPEG has no alpha channel.
    if (fitted.hasAlphaChannel()) fitted = fitted.convertToFormat(QImage::Format_RGB32);
    QByteArray out;
    QBuffer buffer(&out);
    if (!buffer.open(QIODevice::WriteOnly) || !fitted.save(&buffer, "JPEG", quality) || out.isEmpty())
        return std::nullopt;
    return out;
}

}  // namespace zk
