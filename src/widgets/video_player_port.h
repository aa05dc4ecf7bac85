// What the video controls need of a player, and where the chosen volume is
// remembered. The media layer adapts its player to VideoPlayerPort; the owner
// of the page creates and disposes the player.
#pragma once

#include <QtGlobal>

#include <qcoro/qcorotask.h>

#include <functional>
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

// The volume and mute choice kept across videos; the media layer registers the
// stored one. Without one the choice lasts for the process.
class VideoVolumePrefs {
public:
    struct Choice {
        double volume = 1.0;
        bool muted = false;
    };
    virtual ~VideoVolumePrefs() = default;
    virtual Choice read() const = 0;
    virtual void write(bool muted, double volume) = 0;

    static VideoVolumePrefs& instance();
    // Replaces the process-wide prefs (null restores the in-memory default).
    static void install(VideoVolumePrefs* prefs);
};

}  // namespace zk
