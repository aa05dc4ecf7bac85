// Poster frames of videos: a still picture is taken from the video file by a
// grabber (Qt Multimedia's player feeding a video sink) and encoded as a
// small JPEG.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QMediaPlayer;
class QTimer;
class QVideoFrame;
class QVideoSink;

namespace zk {

// Takes the first picture of a video file.
class VideoFrameGrabber {
public:
    virtual ~VideoFrameGrabber() = default;
    // The first picture, or none when the file gives none; may throw.
    virtual QCoro::Task<std::optional<QImage>> firstFrame(QString path) = 0;
};

// The first frame through Qt Multimedia; gives none after timeoutMs without a picture.
class QtVideoFrameGrabber : public VideoFrameGrabber {
public:
    explicit QtVideoFrameGrabber(int timeoutMs = 5000) : m_timeoutMs(timeoutMs) {}
    QCoro::Task<std::optional<QImage>> firstFrame(QString path) override;

private:
    int m_timeoutMs;
};

// One grab in flight: plays the file silently until the first picture, an
// error or the time-out, then reports finished (queued, so that the player
// is never deleted inside its own signal).
class VideoFrameCatch : public QObject {
    Q_OBJECT
public:
    VideoFrameCatch(const QString& path, int timeoutMs, QObject* parent = nullptr);
    ~VideoFrameCatch() override;

    void start();
    bool isDone() const { return m_done; }
    const std::optional<QImage>& frame() const { return m_frame; }

Q_SIGNALS:
    void finished();

private:
    void onFrame(const QVideoFrame& frame);
    void finish(std::optional<QImage> frame);

    QString m_path;
    int m_timeoutMs;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QMediaPlayer> m_player;
    std::unique_ptr<QTimer> m_timer;
    std::optional<QImage> m_frame;
    bool m_done = false;
};

inline constexpr int kVideoPosterBox = 320;
inline constexpr int kVideoPosterQuality = 60;

// A JPEG of the picture fitted within box by box (aspect kept, never
// enlarged); none for an empty picture or when encoding fails.
std::optional<QByteArray> encodeVideoPoster(const QImage& frame, int box = kVideoPosterBox,
                                            int quality = kVideoPosterQuality);

}  // namespace zk
