/*
 * Plays videos, takes poster frames, drives the camera and records voice through Qt Multimedia,
 * handing out each facility behind an abstract interface. Signals from Qt objects are turned into
 * plain callbacks, while the state itself is read on demand by polling the Qt object, so a change
 * report carries no data. Work that ends later, such as a grab or a recording, has its end posted
 * to the event loop so that Qt objects are not destroyed inside their own signals. Teardown
 * therefore follows a fixed pattern: cut the connections first, then stop, then release.
 */
#include "platform/media/qt_backend/qt_media_backend.h"

#include <QAudioDevice>
#include <QBuffer>
#include <QAudioFormat>
#include <QAudioInput>
#include <QAudioOutput>
#include <QAudioSource>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QCamera>
#include <QCameraDevice>
#include <QDebug>
#include <QFileInfo>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zk {

// ---- players ----

QtVideoPlayer::QtVideoPlayer(const QString& path)
    : m_player(new QMediaPlayer), m_audio(new QAudioOutput(m_player)), m_sink(new QVideoSink(m_player)) {
    // Outputs and signals are in place before the source is set. No callback can be installed yet,
    // so changes raised during construction are dropped and the caller learns the state from
    // reading().
    wire();
    m_player->setSource(QUrl::fromLocalFile(path));
}

QtVideoPlayer::QtVideoPlayer(const QByteArray& bytes, const QString& name)
    : m_player(new QMediaPlayer), m_audio(new QAudioOutput(m_player)), m_sink(new QVideoSink(m_player)) {
    wire();
    // The buffer belongs to the player and goes with it.
    auto* buffer = new QBuffer(m_player);
    // QBuffer keeps its own implicitly shared copy of the array, so the caller's bytes need not
    // outlive the constructor. It has to be open for reading before the player gets it as its
    // source device.
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    m_player->setSourceDevice(buffer, QUrl(name));
}

// Shared by both constructors. Six player signals lead to the same argument-free report, because a
// listener fetches the whole state with reading() anyway.
void QtVideoPlayer::wire() {
    m_player->setAudioOutput(m_audio);
    m_player->setVideoOutput(m_sink.data());
    // Disconnected in dispose() and the destructor: the player may outlive this object until deleteLater runs.
    const auto report = [this] { changed(); };
    QObject::connect(m_player, &QMediaPlayer::positionChanged, m_player, report);
    QObject::connect(m_player, &QMediaPlayer::durationChanged, m_player, report);
    QObject::connect(m_player, &QMediaPlayer::playbackStateChanged, m_player, report);
    QObject::connect(m_player, &QMediaPlayer::mediaStatusChanged, m_player, report);
    QObject::connect(m_player, &QMediaPlayer::bufferProgressChanged, m_player, report);
    QObject::connect(m_player, &QMediaPlayer::errorOccurred, m_player, report);
    // The aspect ratio is taken from the frames themselves, so it stays 0 until the first valid
    // one arrives: 1920x1080 gives about 1.78. It is compared with the stored value so that a
    // steady stream of frames reports a change only when the shape changes.
    QObject::connect(m_sink.data(), &QVideoSink::videoFrameChanged, m_player, [this](const QVideoFrame& frame) {
        if (!frame.isValid()) return;
        const QSize size = frame.size();
        const double aspect = size.height() > 0 ? double(size.width()) / size.height() : 0;
        if (aspect != m_aspect) {
            m_aspect = aspect;
            changed();
        }
        // Converting a frame to an image is costly, so it is done only when somebody listens for
        // frames.
        if (m_onFrame) m_onFrame(frame.toImage());
    });
}

void QtVideoPlayer::changed() {
    if (m_onChange) m_onChange();
}

// Builds a fresh snapshot from the player on each call; only the aspect ratio is remembered
// between calls. After dispose() the player pointer is null and the default reading is returned.
VideoPlayerReading QtVideoPlayer::reading() const {
    VideoPlayerReading r;
    if (!m_player) return r;
    const QMediaPlayer::MediaStatus status = m_player->mediaStatus();
    // A known duration is part of being loaded, so a source whose status is already good but whose
    // length is still 0 does not count yet.
    r.loaded = status != QMediaPlayer::NoMedia && status != QMediaPlayer::LoadingMedia &&
               status != QMediaPlayer::InvalidMedia && m_player->duration() > 0;
    r.playing = m_player->playbackState() == QMediaPlayer::PlayingState;
    r.buffering = status == QMediaPlayer::BufferingMedia || status == QMediaPlayer::StalledMedia;
    r.ended = status == QMediaPlayer::EndOfMedia;
    r.failed = status == QMediaPlayer::InvalidMedia || m_player->error() != QMediaPlayer::NoError;
    r.positionMs = m_player->position();
    r.durationMs = std::max<qint64>(0, m_player->duration());
    // Local files are whole once loaded; a partial buffer shows as its share of the duration.
    r.bufferedEndMs = r.loaded ? qint64(r.durationMs * std::clamp<double>(m_player->bufferProgress(), 0, 1)) : 0;
    // These statuses override the progress figure. Otherwise the share applies: 60000 ms at
    // progress 0.5 gives a buffered end of 30000 ms, and before loading it is 0.
    if (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia || r.ended)
        r.bufferedEndMs = r.durationMs;
    r.aspectRatio = m_aspect;
    return r;
}

void QtVideoPlayer::play() {
    if (m_player) m_player->play();
}

void QtVideoPlayer::pause() {
    if (m_player) m_player->pause();
}

// Negative targets become 0; the upper end is left to the player. After dispose() this does
// nothing, as with play() and pause().
void QtVideoPlayer::seek(qint64 ms) {
    if (m_player) m_player->setPosition(std::max<qint64>(0, ms));
}

void QtVideoPlayer::setVolume(double volume) {
    if (m_audio) m_audio->setVolume(float(std::clamp(volume, 0.0, 1.0)));
}

// Deletion is deferred because the destructor may be reached from a callback that one of the
// player's signals is still running. The audio output and the sink are children of the player and
// go with it. After dispose() the player pointer is null and nothing is left to do here.
QtVideoPlayer::~QtVideoPlayer() {
    // The player goes later: nothing of it may call back into this object.
    if (m_sink && m_player) QObject::disconnect(m_sink.data(), nullptr, m_player, nullptr);
    if (m_player) {
        QObject::disconnect(m_player, nullptr, m_player, nullptr);
        m_player->deleteLater();
    }
}

// Runs to its end without suspending, so the player is already released when the call returns. The
// callbacks are cleared first, because stopping and emptying the source change the player's state
// and would otherwise be reported to a listener that is finished with it.
QCoro::Task<> QtVideoPlayer::dispose() {
    m_onChange = nullptr;
    m_onFrame = nullptr;
    if (m_player) {
        QObject::disconnect(m_player, nullptr, m_player, nullptr);
        if (m_sink) QObject::disconnect(m_sink.data(), nullptr, m_player, nullptr);
        m_player->stop();
        m_player->setSource(QUrl());  // lets go of the file
        m_player->deleteLater();
        // Clearing the pointer at once, before the deferred deletion happens, makes later calls on
        // this object harmless no-ops and keeps the destructor from releasing the player twice.
        m_player.clear();
    }
    co_return;
}

// ---- poster frames ----

VideoFrameCatch::VideoFrameCatch(const QString& path, int timeoutMs, QObject* parent)
    : QObject(parent), m_path(path), m_timeoutMs(timeoutMs), m_sink(std::make_unique<QVideoSink>()),
      m_player(std::make_unique<QMediaPlayer>()), m_timer(std::make_unique<QTimer>()) {
    m_player->setVideoOutput(m_sink.get());
    // Frames may come from the decoder's thread; this object's thread takes them.
    connect(m_sink.get(), &QVideoSink::videoFrameChanged, this, &VideoFrameCatch::onFrame);
    // Error, invalid media, end of media and time-out all end in finish() without a picture.
    // Several of them may fire for one file; finish() keeps the first.
    connect(m_player.get(), &QMediaPlayer::errorOccurred, this, [this] { finish(std::nullopt); });
    connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::InvalidMedia || s == QMediaPlayer::EndOfMedia) finish(std::nullopt);
    });
    m_timer->setSingleShot(true);
    connect(m_timer.get(), &QTimer::timeout, this, [this] { finish(std::nullopt); });
}

// The connections are cut before stop(), whose status change could otherwise call finish() on an
// object being destroyed. The output is detached while the sink still exists.
VideoFrameCatch::~VideoFrameCatch() {
    m_timer->stop();
    m_player->disconnect(this);
    m_sink->disconnect(this);
    m_player->stop();
    m_player->setVideoOutput(nullptr);
}

// The timer starts before the source is set, because setting it may fail at once and call
// finish(), which stops the timer. In the other order the timer would be started after the grab
// had ended. The same early end is why play() checks m_done.
void VideoFrameCatch::start() {
    m_timer->start(m_timeoutMs);
    m_player->setSource(QUrl::fromLocalFile(m_path));
    if (!m_done) m_player->play();
}

// An invalid frame or one that converts to a null image does not end the grab; the next frame gets
// its chance until the time-out.
void VideoFrameCatch::onFrame(const QVideoFrame& frame) {
    if (m_done || !frame.isValid()) return;
    QImage image = frame.toImage();
    if (image.isNull()) return;
    finish(std::move(image));
}

// The first outcome wins and later ones are ignored, so finished is emitted at most once. The
// result is stored before the signal is queued, so frame() is ready for whoever is woken.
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
    // The grab may already be over when start() returns, in which case there is no need to wait.
    // Otherwise the queued signal cannot come before this wait is set up, since the event loop has
    // to run first.
    if (!catcher->isDone()) co_await qCoro(catcher.get(), &VideoFrameCatch::finished);
    co_return catcher->frame();
}

// ---- camera ----

QtCameraDevice::QtCameraDevice()
    : m_session(std::make_unique<QMediaCaptureSession>()), m_sink(std::make_unique<QVideoSink>()) {
    m_session->setVideoSink(m_sink.get());
    connect(m_sink.get(), &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        if (!frame.isValid() || !m_callbacks.frame) return;
        const QImage image = frame.toImage();
        if (!image.isNull()) m_callbacks.frame(image);
    });
}

QtCameraDevice::~QtCameraDevice() {
    if (m_camera) m_camera->stop();
    m_session->setCamera(nullptr);
}

void QtCameraDevice::changed() {
    if (m_callbacks.changed) m_callbacks.changed();
}

// The torch field keeps its default unless the current camera supports a torch; with no camera
// opened yet that is also the case. The camera count is asked from the system on each call, so it
// follows devices being plugged in or out.
CameraControllerState QtCameraDevice::state() const {
    CameraControllerState s;
    s.running = m_camera && m_camera->isActive();
    s.starting = m_starting;
    s.errorCode = m_error;
    if (m_camera && m_camera->isTorchModeSupported(QCamera::TorchOn))
        s.torch = m_camera->torchMode() == QCamera::TorchOn ? TorchState::on : TorchState::off;
    s.cameraCount = static_cast<int>(QMediaDevices::videoInputs().size());
    return s;
}

// Replaces the current camera without starting the new one. The index wraps round: with two
// devices, switching from 1 asks for 2, and 2 % 2 selects 0. With no devices the present camera
// and index stay as they are.
void QtCameraDevice::useDevice(int index) {
    const auto devices = QMediaDevices::videoInputs();
    if (devices.isEmpty()) return;
    m_deviceIndex = index % devices.size();
    if (m_camera) m_camera->stop();
    m_camera = std::make_unique<QCamera>(devices[m_deviceIndex]);
    connect(m_camera.get(), &QCamera::activeChanged, this, [this] { changed(); });
    connect(m_camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error e, const QString&) {
        if (e == QCamera::NoError) return;
        m_error = QStringLiteral("cameraError");
        changed();
    });
    m_session->setCamera(m_camera.get());
}

// Returns once the camera is active, has failed at once or ten seconds have passed; the outcome is
// read from state(), not from the task. The camera object is created on the first start, and an
// earlier error is cleared so that it does not colour the new attempt.
QCoro::Task<> QtCameraDevice::start() {
    if (QMediaDevices::videoInputs().isEmpty()) {
        m_error = QStringLiteral("unsupported");
        changed();
        co_return;
    }
    m_error.reset();
    if (!m_camera) useDevice(m_deviceIndex);
    if (m_camera->isActive()) co_return;
    // The object may be destroyed while the coroutine waits below, so members are touched
    // afterwards only if the guard is still set.
    QPointer<QObject> guard = this;
    m_starting = true;
    changed();
    QCamera* camera = m_camera.get();
    camera->start();
    // The wait is skipped when start() took effect or failed immediately, since the signal would
    // then already have gone by.
    if (!camera->isActive() && !m_error) co_await qCoro(camera, &QCamera::activeChanged, std::chrono::seconds(10));
    if (!guard) co_return;
    m_starting = false;
    changed();
}

QCoro::Task<> QtCameraDevice::stop() {
    if (m_camera) m_camera->stop();
    m_starting = false;
    changed();
    co_return;
}

QCoro::Task<> QtCameraDevice::toggleTorch() {
    if (m_camera && m_camera->isTorchModeSupported(QCamera::TorchOn)) {
        m_camera->setTorchMode(m_camera->torchMode() == QCamera::TorchOn ? QCamera::TorchOff : QCamera::TorchOn);
        changed();
    }
    co_return;
}

// With fewer than two devices nothing changes. A camera that was off stays off after the switch;
// the active state has to be noted before useDevice() stops the old one.
QCoro::Task<> QtCameraDevice::switchCamera() {
    const auto count = QMediaDevices::videoInputs().size();
    if (count < 2) co_return;
    const bool wasActive = m_camera && m_camera->isActive();
    useDevice(m_deviceIndex + 1);
    if (wasActive) m_camera->start();
    changed();
}

// ---- the backend ----

namespace {

// A media player's source set from the UI thread can deadlock with the
// pipeline's own thread as it links its decoder; an alert plays through the
// audio output alone.
class QtSoundEffect : public SoundEffect {
public:
    explicit QtSoundEffect(const QString& path) { m_effect.setSource(QUrl::fromLocalFile(path)); }
    // Stopping first makes a repeated alert begin again from the start instead of running on.
    void play() override {
        m_effect.stop();
        m_effect.play();
    }

private:
    QSoundEffect m_effect;
};

}  // namespace

std::unique_ptr<SoundEffect> QtMediaBackend::openSound(const QString& path) {
    return std::make_unique<QtSoundEffect>(path);
}

std::unique_ptr<VideoPlayer> QtMediaBackend::openPlayer(const QString& path) {
    return std::make_unique<QtVideoPlayer>(path);
}

std::unique_ptr<VideoPlayer> QtMediaBackend::openPlayerBytes(const QByteArray& bytes, const QString& name) {
    return std::make_unique<QtVideoPlayer>(bytes, name);
}

std::unique_ptr<VideoFrameGrabber> QtMediaBackend::frameGrabber(int timeoutMs) {
    return std::make_unique<QtVideoFrameGrabber>(timeoutMs);
}

std::unique_ptr<CameraDevice> QtMediaBackend::camera() { return std::make_unique<QtCameraDevice>(); }

std::unique_ptr<AudioRecorder> QtMediaBackend::audioRecorder() { return std::make_unique<QtAudioRecorder>(); }

QtAudioRecorder::QtAudioRecorder() = default;

// The callback is dropped before stopping, so a recording cut short by destruction does not
// announce its end to the caller.
QtAudioRecorder::~QtAudioRecorder() {
    m_onStopped = nullptr;
    if (m_recorder && m_recorder->recorderState() != QMediaRecorder::StoppedState) m_recorder->stop();
    teardown();
}

// Deleting the context first breaks the signal connections, so nothing below can call back into
// this object. The level device belongs to the audio source, hence its pointer is cleared before
// the source goes. Also runs at the top of each start() and accepts members that are already null.
void QtAudioRecorder::teardown() {
    m_context.reset();
    if (m_levels) m_levels->stop();
    m_levelDevice = nullptr;
    m_levels.reset();
    m_recorder.reset();
    m_session.reset();
    m_input.reset();
}

bool QtAudioRecorder::recording() const {
    return m_recorder && m_recorder->recorderState() != QMediaRecorder::StoppedState;
}

// Returns false when a recording is running, which is left untouched, when there is no input
// device, or when the recorder reports an error straight away. Leftovers of the previous recording
// are released here, not when it stops.
bool QtAudioRecorder::start(const QString& path) {
    if (recording()) return false;
    teardown();
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) return false;
    m_context = std::make_unique<QObject>();
    m_session = std::make_unique<QMediaCaptureSession>();
    m_input = std::make_unique<QAudioInput>(device);
    m_recorder = std::make_unique<QMediaRecorder>();
    m_session->setAudioInput(m_input.get());
    m_session->setRecorder(m_recorder.get());
    QMediaFormat format(QMediaFormat::MPEG4);
    format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
    m_recorder->setMediaFormat(format);
    m_recorder->setEncodingMode(QMediaRecorder::ConstantBitRateEncoding);
    // At 32000 bits a second the audio takes about 4000 bytes a second, or some 240 kB a minute,
    // plus the container.
    m_recorder->setAudioBitRate(32000);
    m_recorder->setAudioSampleRate(16000);
    m_recorder->setAudioChannelCount(1);
    m_recorder->setOutputLocation(QUrl::fromLocalFile(path));
    QObject::connect(m_recorder.get(), &QMediaRecorder::recorderStateChanged, m_context.get(),
                     [this](QMediaRecorder::RecorderState state) {
                         if (state == QMediaRecorder::StoppedState) stopped();
                     });
    QObject::connect(m_recorder.get(), &QMediaRecorder::errorOccurred, m_context.get(),
                     [this](QMediaRecorder::Error, const QString& text) {
                         qWarning().noquote() << QStringLiteral("voice recorder:") << text;
                         stopped();
                     });
    m_recorder->record();
    if (m_recorder->error() != QMediaRecorder::NoError) {
        teardown();
        return false;
    }
    // Levels only: a failing source leaves the recording without a waveform.
    QAudioFormat levelFormat;
    levelFormat.setSampleRate(16000);
    levelFormat.setChannelCount(1);
    levelFormat.setSampleFormat(QAudioFormat::Int16);
    // The fallback format may have another sample type, rate or channel count, which is why
    // readLevels() asks the source for its format and handles four sample types.
    if (!device.isFormatSupported(levelFormat)) levelFormat = device.preferredFormat();
    m_levels = std::make_unique<QAudioSource>(device, levelFormat);
    m_levelDevice = m_levels->start();
    if (m_levelDevice) QObject::connect(m_levelDevice, &QIODevice::readyRead, m_context.get(), [this] { readLevels(); });
    m_peak = 0;
    return true;
}

// Scales each sample to -1..1 and keeps the largest magnitude since the last take; channels are
// not told apart. An Int16 sample of -16384 gives 0.5. A trailing piece shorter than one sample is
// ignored, and an unknown format leaves the peak alone.
void QtAudioRecorder::readLevels() {
    if (!m_levelDevice || !m_levels) return;
    const QByteArray data = m_levelDevice->readAll();
    const QAudioFormat f = m_levels->format();
    const int bytes = f.bytesPerSample();
    if (bytes <= 0) return;
    for (qsizetype i = 0; i + bytes <= data.size(); i += bytes) {
        const char* at = data.constData() + i;
        double v = 0;
        switch (f.sampleFormat()) {
        case QAudioFormat::UInt8: v = (quint8(*at) - 128) / 128.0; break;
        case QAudioFormat::Int16: {
            qint16 x;
            // Copied byte by byte because the position in the array need not be aligned for the
            // wider type.
            std::memcpy(&x, at, sizeof x);
            v = x / 32768.0;
            break;
        }
        case QAudioFormat::Int32: {
            qint32 x;
            std::memcpy(&x, at, sizeof x);
            v = x / 2147483648.0;
            break;
        }
        case QAudioFormat::Float: {
            float x;
            std::memcpy(&x, at, sizeof x);
            v = x;
            break;
        }
        default: return;
        }
        m_peak = std::max(m_peak, std::min(1.0, std::abs(v)));
    }
}

// Reading resets the peak, so each call covers the time since the one before. Full scale 1.0 gives
// 0 dB, 0.5 about -6 dB. The floor of -160 dB matches a peak of 1e-8 and keeps log10 away from
// zero.
double QtAudioRecorder::takeLevelDb() {
    const double peak = std::exchange(m_peak, 0.0);
    if (peak <= 1e-8) return -160.0;
    return std::max(-160.0, 20.0 * std::log10(peak));
}

// The callback comes later in both cases: from the event loop at once when nothing is recording,
// otherwise after the recorder reports its stop. It is stored before the recorder is told to stop,
// because the state may change inside that call.
void QtAudioRecorder::stop(std::function<void()> onStopped) {
    if (m_levels) m_levels->stop();
    m_levelDevice = nullptr;
    if (!recording()) {
        if (onStopped) QTimer::singleShot(0, std::move(onStopped));
        return;
    }
    m_onStopped = std::move(onStopped);
    m_recorder->stop();
}

// Both an error and the stopped state lead here. Taking the callback out as it is scheduled makes
// it run once even when both occur.
void QtAudioRecorder::stopped() {
    // Reported from the event loop, never inside the recorder's own call.
    if (auto done = std::exchange(m_onStopped, nullptr)) QTimer::singleShot(0, std::move(done));
}

}  // namespace zk

// C linkage gives the symbol a plain name that can be looked up when the module is loaded. The
// backend is created on the first call and shared by later ones; the caller must not delete it.
extern "C" Q_DECL_EXPORT zk::MediaBackend* zk_media_backend() {
    static zk::QtMediaBackend backend;
    return &backend;
}
