#include "platform/media/video_poster.h"

#include <QBuffer>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <qcoro/qcorosignal.h>

namespace zk {

VideoFrameCatch::VideoFrameCatch(const QString& path, int timeoutMs, QObject* parent)
    : QObject(parent), m_path(path), m_timeoutMs(timeoutMs), m_sink(std::make_unique<QVideoSink>()),
      m_player(std::make_unique<QMediaPlayer>()), m_timer(std::make_unique<QTimer>()) {
    m_player->setVideoOutput(m_sink.get());
    // Frames may come from the decoder's thread; this object's thread takes them.
    connect(m_sink.get(), &QVideoSink::videoFrameChanged, this, &VideoFrameCatch::onFrame);
    connect(m_player.get(), &QMediaPlayer::errorOccurred, this, [this] { finish(std::nullopt); });
    connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::InvalidMedia || s == QMediaPlayer::EndOfMedia) finish(std::nullopt);
    });
    m_timer->setSingleShot(true);
    connect(m_timer.get(), &QTimer::timeout, this, [this] { finish(std::nullopt); });
}

VideoFrameCatch::~VideoFrameCatch() {
    m_timer->stop();
    m_player->disconnect(this);
    m_sink->disconnect(this);
    m_player->stop();
    m_player->setVideoOutput(nullptr);
}

void VideoFrameCatch::start() {
    m_timer->start(m_timeoutMs);
    m_player->setSource(QUrl::fromLocalFile(m_path));
    if (!m_done) m_player->play();
}

void VideoFrameCatch::onFrame(const QVideoFrame& frame) {
    if (m_done || !frame.isValid()) return;
    QImage image = frame.toImage();
    if (image.isNull()) return;
    finish(std::move(image));
}

void VideoFrameCatch::finish(std::optional<QImage> frame) {
    if (m_done) return;
    m_done = true;
    m_frame = std::move(frame);
    m_timer->stop();
    QMetaObject::invokeMethod(this, &VideoFrameCatch::finished, Qt::QueuedConnection);
}

QCoro::Task<std::optional<QImage>> QtVideoFrameGrabber::firstFrame(QString path) {
    if (!QFileInfo(path).isFile()) co_return std::nullopt;
    auto catcher = std::make_unique<VideoFrameCatch>(path, m_timeoutMs);
    catcher->start();
    if (!catcher->isDone()) co_await qCoro(catcher.get(), &VideoFrameCatch::finished);
    co_return catcher->frame();
}

std::optional<QByteArray> encodeVideoPoster(const QImage& frame, int box, int quality) {
    if (frame.isNull() || box < 1) return std::nullopt;
    QImage fitted = frame;
    if (frame.width() > box || frame.height() > box)
        fitted = frame.scaled(box, box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (fitted.hasAlphaChannel()) fitted = fitted.convertToFormat(QImage::Format_RGB32);
    QByteArray out;
    QBuffer buffer(&out);
    if (!buffer.open(QIODevice::WriteOnly) || !fitted.save(&buffer, "JPEG", quality) || out.isEmpty())
        return std::nullopt;
    return out;
}

}  // namespace zk
