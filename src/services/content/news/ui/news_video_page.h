// The full-window video page of an article: plays only videos stored under the
// configured media base with a video extension; the cover with a spinner while
// the player starts, the kit's controls once it plays, the cover with
// "news_video_failed" for good after a refused address, a start that takes
// over 20 s or fails, and "news_video_unsupported" where the host cannot play.
// Leaving the foreground pauses the player. A player is disposed only after
// its pending play request ended or 5 s passed. Object names:
// "news_video_page", "news_video_close", "news_video_note", "news_video_spinner".
#pragma once

#include "core/clock.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <any>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QToolButton;

namespace zk {

class AppLifecycle;
class AppVideoControls;
class NewsImage;
class OpenedVideoPlayer;
class OneShotTimer;
class OverlayHost;
class UrlMediaCaches;
class VideoPlayerSource;

struct NewsVideoPageArgs {
    QString url;
    QString cover;
    QString mediaBase;
    bool persist = true;
    UrlMediaCaches* caches = nullptr;
    VideoPlayerSource* players = nullptr;  // null: the host cannot play
    // Where the player reads the video from (a local copy of url); none: the url itself.
    std::function<QCoro::Task<std::optional<QString>>(QString url)> localFile;
    AppLifecycle* lifecycle = nullptr;
    TimeSource time;
};

class NewsVideoPage : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kInitMs = 20000;
    static constexpr qint64 kReleaseMs = 5000;
    enum class State { unsupported, starting, playing, failed };

    explicit NewsVideoPage(NewsVideoPageArgs args, QWidget* parent = nullptr);
    ~NewsVideoPage() override;

    State state() const { return m_state; }
    // The diagnostic line of the last failure ("" before one); never shown.
    const QString& lastLog() const { return m_log; }
    OpenedVideoPlayer* player() const { return m_player.get(); }

    // The developer line for a failure: host, extension and reason, with the
    // address, its path and its file name replaced by placeholders.
    static QString logLine(const QString& url, const QString& reason);

    static QCoro::Task<std::any> open(QWidget* context, NewsVideoPageArgs args, OverlayHost* host = nullptr);

Q_SIGNALS:
    void closeRequested();
    void stateChanged();

private:
    QCoro::Task<> init();
    void onTick();
    void play();
    void fail(const QString& reason);
    void release();
    void refresh();

    NewsVideoPageArgs m_args;
    State m_state = State::starting;
    std::unique_ptr<OpenedVideoPlayer> m_player;
    int m_listener = -1;
    bool m_failedOnce = false;
    QString m_log;
    std::unique_ptr<OneShotTimer> m_initTimer;
    NewsImage* m_cover = nullptr;
    QLabel* m_note = nullptr;
    QWidget* m_spinner = nullptr;
    QToolButton* m_close = nullptr;
    QPointer<AppVideoControls> m_controls;
    QWidget* m_surface = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace zk
