// What the app needs of Qt Multimedia, behind plain interfaces. The module that
// implements them (zk_media_qt, built from qt_backend/) is loaded the first time
// a player, a poster frame or the camera is asked for, so a start that plays
// nothing never maps the media and audio libraries.
//
// The interfaces hold no Qt meta-objects of their own: classes cross the module
// boundary only as these abstract types.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zk {

enum class TorchState { unavailable, off, on };

// What the camera-scanner facility reports.
struct CameraControllerState {
    bool running = false;
    bool starting = false;
    std::optional<QString> errorCode;  // "permissionDenied", "unsupported", or another code
    TorchState torch = TorchState::unavailable;
    std::optional<int> cameraCount;
};

// What a player reports; times in milliseconds.
struct VideoPlayerReading {
    bool loaded = false;  // the media is open and its duration known
    bool playing = false;
    bool buffering = false;
    bool ended = false;  // the end of the media was reached
    bool failed = false;  // the media cannot be played
    qint64 positionMs = 0;
    qint64 durationMs = 0;
    qint64 bufferedEndMs = 0;
    double aspectRatio = 0;  // 0 while unknown
};

// A player opened on a file.
class VideoPlayer {
public:
    virtual ~VideoPlayer() = default;
    virtual QCoro::Task<> dispose() = 0;

    virtual VideoPlayerReading reading() const = 0;
    // Called on the UI thread after the reading changed.
    virtual void setOnChange(std::function<void()> onChange) = 0;
    // Each picture while playing.
    virtual void setOnFrame(std::function<void(const QImage&)> onFrame) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(qint64 ms) = 0;
    virtual void setVolume(double volume) = 0;  // 0..1
};

// Takes the first picture of a video file.
class VideoFrameGrabber {
public:
    virtual ~VideoFrameGrabber() = default;
    // The first picture, or none when the file gives none; may throw.
    virtual QCoro::Task<std::optional<QImage>> firstFrame(QString path) = 0;
};

// The host's cameras, one at a time.
class CameraDevice {
public:
    struct Callbacks {
        std::function<void()> changed;             // running, starting, torch or error moved
        std::function<void(const QImage&)> frame;  // each picture, on the thread that made the device
    };
    virtual ~CameraDevice() = default;
    virtual void setCallbacks(Callbacks callbacks) = 0;
    // errorCode "unsupported" when there is no camera.
    virtual CameraControllerState state() const = 0;
    virtual QCoro::Task<> start() = 0;
    virtual QCoro::Task<> stop() = 0;
    virtual QCoro::Task<> toggleTorch() = 0;
    virtual QCoro::Task<> switchCamera() = 0;
};

// Records the microphone into a file: AAC-LC in MPEG-4, 32 kbit/s, 16 kHz mono.
class AudioRecorder {
public:
    virtual ~AudioRecorder() = default;
    // Starts writing to path; false when already recording, when there is no
    // microphone or when it cannot be opened.
    virtual bool start(const QString& path) = 0;
    // Stops; onStopped runs once from the event loop when the file is closed
    // (or recording failed), at once when nothing records.
    virtual void stop(std::function<void()> onStopped) = 0;
    virtual bool recording() const = 0;
    // The loudest input since the last call in dBFS; -160 for silence.
    virtual double takeLevelDb() = 0;
};

// A short sound played whole from its start each time (an alert).
class SoundEffect {
public:
    virtual ~SoundEffect() = default;
    virtual void play() = 0;
};

class MediaBackend {
public:
    virtual ~MediaBackend() = default;
    // A WAV file as a sound effect, played without a media pipeline; none when
    // this backend has no such player (callers then use openPlayer).
    virtual std::unique_ptr<SoundEffect> openSound(const QString& path) {
        (void)path;
        return nullptr;
    }
    // Throws when the file cannot be played.
    virtual std::unique_ptr<VideoPlayer> openPlayer(const QString& path) = 0;
    // A player over bytes held in memory (nothing is written to disk); throws when they cannot be played.
    virtual std::unique_ptr<VideoPlayer> openPlayerBytes(const QByteArray& bytes, const QString& name) {
        (void)bytes;
        (void)name;
        throw std::runtime_error("this backend plays files only");
    }
    // Gives none after timeoutMs without a picture.
    virtual std::unique_ptr<VideoFrameGrabber> frameGrabber(int timeoutMs) = 0;
    virtual std::unique_ptr<CameraDevice> camera() = 0;
    // None when this backend cannot record.
    virtual std::unique_ptr<AudioRecorder> audioRecorder() { return nullptr; }
};

// The backend, loaded on the first call; none when the module cannot be loaded
// (the reason is logged once).
MediaBackend* mediaBackend();
// Whether the module has been loaded in this process.
bool mediaBackendLoaded();

}  // namespace zk

// The module's one entry point.
extern "C" {
using ZkMediaBackendEntry = zk::MediaBackend* (*)();
}
