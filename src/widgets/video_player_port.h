// What the video controls need of a player. The media layer adapts its player
// to VideoPlayerPort; the owner of the page creates and disposes the player.
// The chosen volume is remembered in VideoVolumePrefs (core/video_volume_prefs.h).
#pragma once

#include <QImage>
#include <QString>
#include <QtGlobal>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zk {

// One reading of the player; times in microseconds.
struct VideoPlayerValue {
    bool initialized = false;
    bool playing = false;
    bool buffering = false;
    bool completed = false;  // the player reports the end of the media
    qint64 positionUs = 0;
    qint64 durationUs = 0;
    std::vector<std::pair<qint64, qint64>> bufferedUs;  // [start, end) ranges
    double aspectRatio = 0;                             // 0 while unknown
};

class VideoPlayerPort {
public:
    virtual ~VideoPlayerPort() = default;
    virtual VideoPlayerValue value() const = 0;
    // Called on the UI thread whenever the value changes; gives a token for removal.
    virtual int addListener(std::function<void()> onChange) = 0;
    virtual void removeListener(int token) = 0;
    // Completes when the player has moved; may throw.
    virtual QCoro::Task<> seekTo(qint64 ms) = 0;
    virtual QCoro::Task<> pause() = 0;
    virtual QCoro::Task<> setVolume(double volume) = 0;
};

// A player opened for a video view: the port, plus what its owner does with it.
class OpenedVideoPlayer : public VideoPlayerPort {
public:
    virtual void play() = 0;
    // Each picture while playing, on the UI thread.
    virtual void setOnFrame(std::function<void(const QImage&)> onFrame) = 0;
    // Stops and lets go of the file; the owner calls it before dropping the player.
    virtual QCoro::Task<> dispose() = 0;
};

// Opens players on local files; the media layer registers the real one at
// start-up, tests and the gallery register fakes.
class VideoPlayerSource {
public:
    virtual ~VideoPlayerSource() = default;
    // Throws when the file cannot be opened.
    virtual std::unique_ptr<OpenedVideoPlayer> open(const QString& path) = 0;
};

}  // namespace zk
