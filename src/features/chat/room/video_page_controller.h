// The player page of one chat video: downloads the sealed video through the
// IM media cache (holding its lease while open), writes a playable temporary
// copy and opens a player on it, which the page hands to the video controls.
// The first playback failure (initialisation, within 30 s; the play request;
// an error while rendering) is written as one scrubbed failure line and turns
// the page into its failure view, which offers the bytes to another app. A
// recall, burn or media drop of the message stops everything and shows its
// notice. Every wait checks afterwards that the page is still open.
#pragma once

#include "core/clock.h"
#include "core/rx.h"
#include "features/chat/room/viewer_fetch.h"
#include "models/chat/im/chat_message.h"
#include "services/chat/im/im_media.h"
#include "services/chat/im/im_media_types.h"
#include "widgets/video_player_port.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace zk {

class PlayableVideo;
class VideoPlayer;

struct VideoPageDeps {
    // The IM media download (ImMediaService::fetch).
    std::function<QCoro::Task<ImMediaFetch>(Attachment, int kind, ImFetchOptions)> fetch;
    std::function<QString()> mySn;
    // Whether this host plays videos in the app; none: it does not.
    std::function<bool()> supportsPlayback;
    // A playable temporary copy of the bytes with a player on it; throws when it cannot.
    std::function<QCoro::Task<std::unique_ptr<PlayableVideo>>(QByteArray bytes, QString name, QString mime)> open;
    // Hands the bytes to another app (or saves them); reports its own outcome.
    std::function<QCoro::Task<>(QByteArray bytes, QString mime, QString name)> share;
    bool canShareFiles = false;
    // Writes a playback failure line to the developer log and the error report.
    std::function<void(const QString& line)> logFailure;
    // Event sources, each taking the page as context; none: not watched.
    std::function<void(QObject* ctx, std::function<void(const ChatMessage&)>)> onRecall;
    std::function<void(QObject* ctx, std::function<void(const ChatMessage&)>)> onBurned;
    std::function<void(QObject* ctx, std::function<void(const ImMediaGone&)>)> onGone;
    TimeSource time;
};

// The controls' view of a backend player: one change callback fanned out to listeners.
class PlayablePlayerPort : public VideoPlayerPort {
public:
    explicit PlayablePlayerPort(VideoPlayer* player);
    ~PlayablePlayerPort() override;

    VideoPlayerValue value() const override;
    int addListener(std::function<void()> onChange) override;
    void removeListener(int token) override;
    QCoro::Task<> seekTo(qint64 ms) override;
    QCoro::Task<> pause() override;
    QCoro::Task<> setVolume(double volume) override;
    bool failed() const;
    void play();
    void setOnFrame(std::function<void(const QImage&)> onFrame);
    // Stops every callback before the player goes.
    void detach();

private:
    VideoPlayer* m_player;
    // Shared with the player's change callback, which keeps it alive while it calls.
    std::shared_ptr<std::map<int, std::function<void()>>> m_listeners;
    int m_next = 0;
};

class VideoPageController : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kInitLimitMs = 30000;
    static constexpr const char* kDefaultName = "video.mp4";

    VideoPageController(VideoPageDeps deps, ChatMessage message, QObject* parent = nullptr);
    ~VideoPageController() override;

    const ChatMessage& message() const { return m_message; }
    const std::optional<Attachment>& attachment() const { return m_attachment; }
    // The player while it plays; null in the other views.
    PlayablePlayerPort* player() const { return m_ready ? m_port.get() : nullptr; }
    const Rx<int>& playerRev() const { return m_playerRev; }
    const Rx<QString>& errorText() const { return m_errorText; }
    const Rx<bool>& expired() const { return m_expired; }
    const Rx<bool>& preparing() const { return m_preparing; }
    const Rx<bool>& awaitingBytes() const { return m_awaitingBytes; }
    const Rx<qint64>& gotBytes() const { return m_gotBytes; }
    const Rx<std::optional<qint64>>& totalBytes() const { return m_totalBytes; }
    bool hasShareBytes() const { return m_shareBytes.has_value(); }
    bool canShareFiles() const { return m_deps.canShareFiles; }
    // The download's known fraction: bytes against a total, none while preparing or unknown.
    std::optional<double> fraction() const;
    // The loading view's line under the ring.
    QString bytesText() const;

    // Starts the first load; once, after the page is shown.
    void start();
    QCoro::Task<> load();
    void retry();
    // The controls' play action.
    QCoro::Task<> userPlay();
    void openElsewhere();
    // Leaves: the download is cancelled, the lease released, the player let go of.
    void close();

    // How often a failure line was written (the first failure only).
    int failuresLogged() const { return m_failuresLogged; }

private:
    enum class Stage { init, play, render };
    QCoro::Task<> play();
    QCoro::Task<> fail(QString stage, QString error);
    QCoro::Task<> release(std::shared_ptr<PlayableVideo> video, std::shared_ptr<PlayablePlayerPort> port);
    void logFail(const std::optional<QByteArray>& bytes, const QString& stage, const QString& error);
    void onGoneNotice(const ChatMessage& message, const QString& text);
    void markGone(const QString& text);
    QString failedText() const;
    bool shown() const { return !m_closed; }

    VideoPageDeps m_deps;
    ChatMessage m_message;
    std::optional<Attachment> m_attachment;
    ViewerFetch m_fetch;
    std::optional<QByteArray> m_bytes;  // the downloaded video while its copy plays
    std::shared_ptr<PlayableVideo> m_video;
    std::shared_ptr<PlayablePlayerPort> m_port;
    std::optional<QByteArray> m_shareBytes;
    QString m_goneText;
    bool m_failed = false;
    bool m_ready = false;  // the player finished initialising
    bool m_forceNext = false;
    bool m_closed = false;
    bool m_started = false;
    int m_failuresLogged = 0;
    int m_listener = 0;

    Rx<int> m_playerRev{0};
    Rx<QString> m_errorText;
    Rx<bool> m_expired{false};
    Rx<bool> m_preparing{false};
    Rx<bool> m_awaitingBytes{true};
    Rx<qint64> m_gotBytes{0};
    Rx<std::optional<qint64>> m_totalBytes;
};

}  // namespace zk
