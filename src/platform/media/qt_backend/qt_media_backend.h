// The media backend over Qt Multimedia: players, poster-frame grabbers and the
// camera. Built as its own module and loaded on first use (media_backend.h);
// nothing outside this folder includes it.
#pragma once

#include "platform/media/media_backend.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QAudioOutput;
class QCamera;
class QMediaCaptureSession;
class QMediaPlayer;
class QTimer;
class QVideoFrame;
class QVideoSink;

namespace zk {

// Qt Multimedia's player on a local file.
class QtVideoPlayer : public VideoPlayer {
public:
    explicit QtVideoPlayer(const QString& path);
    ~QtVideoPlayer() override;
    QCoro::Task<> dispose() override;

private:
    QPointer<QMediaPlayer> m_player;
    QPointer<QAudioOutput> m_audio;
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
    bool m_done = false;
    std::optional<QImage> m_frame;
};

// The first frame through Qt Multimedia; gives none after timeoutMs without a picture.
class QtVideoFrameGrabber : public VideoFrameGrabber {
public:
    explicit QtVideoFrameGrabber(int timeoutMs) : m_timeoutMs(timeoutMs) {}
    QCoro::Task<std::optional<QImage>> firstFrame(QString path) override;

private:
    int m_timeoutMs;
};

// Qt Multimedia's camera feeding a video sink.
class QtCameraDevice : public QObject, public CameraDevice {
public:
    QtCameraDevice();
    ~QtCameraDevice() override;

    void setCallbacks(Callbacks callbacks) override { m_callbacks = std::move(callbacks); }
    CameraControllerState state() const override;
    QCoro::Task<> start() override;
    QCoro::Task<> stop() override;
    QCoro::Task<> toggleTorch() override;
    QCoro::Task<> switchCamera() override;

private:
    void useDevice(int index);
    void changed();

    Callbacks m_callbacks;
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QCamera> m_camera;
    int m_deviceIndex = 0;
    bool m_starting = false;
    std::optional<QString> m_error;
};

class QtMediaBackend : public MediaBackend {
public:
    std::unique_ptr<VideoPlayer> openPlayer(const QString& path) override;
    std::unique_ptr<VideoFrameGrabber> frameGrabber(int timeoutMs) override;
    std::unique_ptr<CameraDevice> camera() override;
};

}  // namespace zk
