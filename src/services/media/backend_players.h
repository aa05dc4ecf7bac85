// The media backend's player behind the kit's ports: a video player port for
// the video controls, the video views' player source and the voice clips'
// audio player. The backend module is loaded by the first player opened.
#pragma once

#include "core/one_shot_timer.h"
#include "platform/media/media_backend.h"
#include "platform/media/video_playback.h"
#include "widgets/app_voice_playback.h"
#include "widgets/video_player_port.h"

#include <QObject>

#include <map>
#include <memory>

namespace zk {

class Waker;

class BackendVideoPlayerPort : public OpenedVideoPlayer {
public:
    explicit BackendVideoPlayerPort(std::unique_ptr<VideoPlayer> player);
    ~BackendVideoPlayerPort() override;

    // The backend's reading in the port's terms (microseconds).
    static VideoPlayerValue valueOf(const VideoPlayerReading& reading);

    VideoPlayerValue value() const override;
    int addListener(std::function<void()> onChange) override;
    void removeListener(int token) override;
    QCoro::Task<> seekTo(qint64 ms) override;
    QCoro::Task<> pause() override;
    QCoro::Task<> setVolume(double volume) override;
    void play() override;
    void setOnFrame(std::function<void(const QImage&)> onFrame) override;
    QCoro::Task<> dispose() override;

private:
    void changed();

    std::unique_ptr<VideoPlayer> m_player;
    std::map<int, std::function<void()>> m_listeners;
    int m_next = 0;
};

// Players of the media backend (or of the given factory).
class BackendVideoPlayers : public VideoPlayerSource {
public:
    explicit BackendVideoPlayers(VideoPlayerFactory factory = qtVideoPlayerFactory());
    std::unique_ptr<OpenedVideoPlayer> open(const QString& path) override;

private:
    VideoPlayerFactory m_factory;
};

// Voice clips through the backend's player, always from bytes in memory. A
// clip named by an address is an https one whose bytes come from the app's
// cache (downloaded there on a miss); a local path or file: URL never loads,
// since the address comes from server data and would open whatever it names.
class BackendVoiceClipPlayer : public QObject, public VoiceClipPlayer {
    Q_OBJECT
public:
    static constexpr qint64 kLoadTimeoutMs = 10000;

    // The bytes of an https clip from the app's cache, downloaded on a miss; none when there are none.
    using Remote = std::function<QCoro::Task<std::optional<QByteArray>>(QString url)>;
    // A player over bytes in memory; empty: the media backend's.
    using BytesPlayerFactory = std::function<std::unique_ptr<VideoPlayer>(const QByteArray& bytes)>;

    // remote empty: no address loads.
    explicit BackendVoiceClipPlayer(Remote remote = {}, BytesPlayerFactory players = {},
                                    OneShotTimerFactory timers = {}, QObject* parent = nullptr);
    ~BackendVoiceClipPlayer() override;

    // Whether url is an address a clip may load from: https with a host.
    static bool remoteAddress(const QString& url);

    QCoro::Task<std::optional<qint64>> load(QString url) override;
    QCoro::Task<std::optional<qint64>> loadBytes(QByteArray bytes) override;
    void seek(qint64 ms) override;
    void start() override;
    QCoro::Task<> pause() override;
    QCoro::Task<> stop() override;
    QCoro::Task<> dispose() override;
    void setListeners(Listeners listeners) override;

private:
    void changed();
    QCoro::Task<> dropPlayer();
    QCoro::Task<std::optional<qint64>> open(std::function<std::unique_ptr<VideoPlayer>()> make);
    QCoro::Task<std::optional<qint64>> openBytes(QByteArray bytes);

    Remote m_remote;
    BytesPlayerFactory m_players;
    OneShotTimerFactory m_timers;
    int m_ticket = 0;  // the newest load; an older one still downloading gives way
    std::unique_ptr<VideoPlayer> m_player;
    Listeners m_listeners;
    Waker* m_loading = nullptr;  // woken by the player while a load waits
    qint64 m_lastPosition = -1;
    bool m_ended = false;
};

}  // namespace zk
