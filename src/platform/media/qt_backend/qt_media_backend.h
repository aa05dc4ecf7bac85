// The media backend over Qt Multimedia: players, poster-frame grabbers and the
// camera. Built as its own module and loaded on first use (media_backend.h);
// nothing outside this folder includes it.
#pragma once

#include "platform/media/media_backend.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QAudioInput;
class QAudioOutput;
class QAudioSource;
class QIODevice;
class QMediaRecorder;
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
    // Plays bytes from memory; name only hints the container.
    QtVideoPlayer(const QByteArray& bytes, const QString& name);
    ~QtVideoPlayer() override;
    QCoro::Task<> dispose() override;

    VideoPlayerReading reading() const override;
    void setOnChange(std::function<void()> onChange) override { m_onChange = std::move(onChange); }
    void setOnFrame(std::function<void(const QImage&)> onFrame) override { m_onFrame = std::move(onFrame); }
    void play() override;
    void pause() override;
    void seek(qint64 ms) override;
    void setVolume(double volume) override;

private:
    void changed();

    void wire();

    QPointer<QMediaPlayer> m_player;
    QPointer<QAudioOutput> m_audio;
    QPointer<QVideoSink> m_sink;
    std::function<void()> m_onChange;
    std::function<void(const QImage&)> m_onFrame;
    double m_aspect = 0;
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

// Qt Multimedia's recorder, with the input levels read from a parallel audio
// source on the same microphone.
class QtAudioRecorder : public AudioRecorder {
public:
    QtAudioRecorder();
    ~QtAudioRecorder() override;
    bool start(const QString& path) override;
    void stop(std::function<void()> onStopped) override;
    bool recording() const override;
    double takeLevelDb() override;

private:
    void stopped();
    void readLevels();
    void teardown();

    std::unique_ptr<QObject> m_context;  // receives the recorder's signals; deleted first
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QAudioInput> m_input;
    std::unique_ptr<QMediaRecorder> m_recorder;
    std::unique_ptr<QAudioSource> m_levels;
    QIODevice* m_levelDevice = nullptr;
    std::function<void()> m_onStopped;
    double m_peak = 0;  // 0..1 since the last take
};

class QtMediaBackend : public MediaBackend {
public:
    std::unique_ptr<AudioRecorder> audioRecorder() override;
    std::unique_ptr<SoundEffect> openSound(const QString& path) override;
    std::unique_ptr<VideoPlayer> openPlayer(const QString& path) override;
    std::unique_ptr<VideoPlayer> openPlayerBytes(const QByteArray& bytes, const QString& name) override;
    std::unique_ptr<VideoFrameGrabber> frameGrabber(int timeoutMs) override;
    std::unique_ptr<CameraDevice> camera() override;
};

}  // namespace zk
