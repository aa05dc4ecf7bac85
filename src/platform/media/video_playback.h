// Turning held video into something a player or a parser can use: bytes go to
// an owner-only temporary file that a player opens (PlayableVideo), and picked
// files open as random-access sources (VideoSource).
#pragma once

#include "platform/media/media_backend.h"
#include "platform/media/video_sniff.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>


namespace zk {

class AppTempFiles;
class FlightSignal;

// The extension of a video mime type, or none.
std::optional<QString> videoExtOfMime(const QString& mime);
// The MIME type of a video extension ("video/mp4" for one it does not know).
QString videoMimeOfExt(const QString& ext);
// The extension a player understands for these bytes, name and mime type.
QString playableVideoExt(const QByteArray& bytes, const QString& name, const QString& mimeType);

// Makes a player for a file; throws when it cannot.
using VideoPlayerFactory = std::function<std::unique_ptr<VideoPlayer>(const QString& path)>;
// Players of the media backend (loaded by the first player made); without a
// backend making one throws.
VideoPlayerFactory qtVideoPlayerFactory();

class PlayableVideo : public QObject {
    Q_OBJECT
public:
    PlayableVideo(std::shared_ptr<VideoPlayer> player, std::function<QCoro::Task<>()> release,
                  QObject* parent = nullptr);
    ~PlayableVideo() override;

    VideoPlayer* player() const { return m_player.get(); }
    // Disposes the player (waiting at most 5 s, failures ignored), then releases
    // the file. Later calls wait for the same disposal.
    QCoro::Task<> dispose();

private:
    enum class DisposeState { none, running, done };
    std::shared_ptr<VideoPlayer> m_player;
    std::function<QCoro::Task<>()> m_release;
    DisposeState m_disposeState = DisposeState::none;
    std::unique_ptr<FlightSignal> m_disposed;
};

// Where playable copies go and how they are let go of.
struct VideoTempHost {
    std::function<QString()> ensureDir;                  // the app's temporary directory; may throw
    std::function<QCoro::Task<>(QString)> release;       // releases one temporary file
    std::function<void()> retryPendingDeletes;           // started without waiting
};
// The host over the app's temporary files.
VideoTempHost appTempVideoHost(AppTempFiles* temp);

// Writes bytes into a new 0600 "imv_" file of the app's temporary directory and
// opens a player on it. Throws FileSystemError or the factory's error.
QCoro::Task<std::unique_ptr<PlayableVideo>> openVideoBytesIo(QByteArray bytes, QString name, QString mimeType,
                                                             VideoTempHost temp, VideoPlayerFactory factory);

// A local video file open for random-access reading.
class VideoSource {
public:
    virtual ~VideoSource() = default;
    virtual QString path() const = 0;
    virtual qint64 length() const = 0;
    // Up to len bytes from offset; throws FileSystemError on a read error.
    virtual QByteArray readAt(qint64 offset, qint64 len) = 0;
    // Closes the file once; later calls and failures are ignored.
    virtual QCoro::Task<> close() = 0;
};

// Opens a picked file for random access. Throws FileSystemError.
QCoro::Task<std::unique_ptr<VideoSource>> openVideoSourceImpl(QString path);

}  // namespace zk
