/*
 * Takes one chat video from download to playback and reports progress and outcome through Rx
 * fields. load() fetches with ViewerFetch, opens a PlayableVideo, wraps its player in a
 * PlayablePlayerPort and waits for initialisation before it publishes the port through m_ready and
 * m_playerRev. fail(), markGone() and close() move m_video and m_port out of the members before
 * releasing them, so whichever comes first does the release and a later one finds nothing. Any of
 * them can run while load() waits, which is why it looks at the controller, the port or the end
 * flags again after a wait.
 */
#include "features/chat/room/video_page_controller.h"

#include "core/async_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "platform/media/media_backend.h"
#include "platform/media/video_playback.h"
#include "services/files/storage_usage_service.h"
#include "services/chat/im/video_fail_line.h"
#include "services/media/backend_players.h"

#include <QPointer>

#include <typeinfo>

namespace zk {

// --- the controls' port

PlayablePlayerPort::PlayablePlayerPort(VideoPlayer* player)
    : m_player(player), m_listeners(std::make_shared<std::map<int, std::function<void()>>>()) {
    // A port without a player is valid: value() is then a default value and the commands do
    // nothing.
    if (!m_player) return;
    // The callback stays with the player and can fire after the port is gone, so it holds the map
    // weakly; a strong reference would keep the listeners alive as long as the player.
    std::weak_ptr<std::map<int, std::function<void()>>> weak = m_listeners;
    m_player->setOnChange([weak] {
        const auto listeners = weak.lock();
        if (!listeners) return;
        // A listener may remove others, or itself, while called.
        const auto calls = *listeners;
        // Walks the copy but asks the live map before each call. With listeners 1, 2 and 3, if 1
        // removes 2, the copy still holds 2, count(2) is 0, and only 3 follows.
        for (const auto& [token, fn] : calls)
            if (listeners->count(token) && fn) fn();
    });
}

PlayablePlayerPort::~PlayablePlayerPort() { detach(); }

// Clearing the shared map also ends a fan-out that is under way, since its count() check finds no
// token any more. The frame callback has to be taken off while m_player is still set; afterwards
// the port acts like one built without a player, so a second call is harmless.
void PlayablePlayerPort::detach() {
    // The player's callbacks stay with it (they may be running): they find no listener any more.
    m_listeners->clear();
    if (m_player) m_player->setOnFrame({});
    m_player = nullptr;
}

VideoPlayerValue PlayablePlayerPort::value() const {
    return m_player ? BackendVideoPlayerPort::valueOf(m_player->reading()) : VideoPlayerValue{};
}

// Tokens count up from 1 and are not reused after a removal, so a stale token cannot remove a
// newer listener.
int PlayablePlayerPort::addListener(std::function<void()> onChange) {
    (*m_listeners)[++m_next] = std::move(onChange);
    return m_next;
}

void PlayablePlayerPort::removeListener(int token) { m_listeners->erase(token); }

QCoro::Task<> PlayablePlayerPort::seekTo(qint64 ms) {
    if (m_player) m_player->seek(ms);
    co_return;
}

QCoro::Task<> PlayablePlayerPort::pause() {
    if (m_player) m_player->pause();
    co_return;
}

QCoro::Task<> PlayablePlayerPort::setVolume(double volume) {
    if (m_player) m_player->setVolume(volume);
    co_return;
}

bool PlayablePlayerPort::failed() const { return m_player && m_player->reading().failed; }

void PlayablePlayerPort::play() {
    if (m_player) m_player->play();
}

// Replaces the previous frame callback: unlike change listeners, there is one frame receiver at a
// time.
void PlayablePlayerPort::setOnFrame(std::function<void(const QImage&)> onFrame) {
    if (m_player) m_player->setOnFrame(std::move(onFrame));
}

// --- the page

VideoPageController::VideoPageController(VideoPageDeps deps, ChatMessage message, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)), m_message(std::move(message)),
      m_attachment(im_media::attachmentOf(m_message, m_deps.mySn ? m_deps.mySn() : QString())),
      m_fetch(m_deps.fetch, m_attachment, MsgKind::video) {
    // Media drops are watched even for a message without an attachment id, whereas recall and burn
    // need that id to match and are registered only when there is one.
    if (m_deps.onGone)
        m_deps.onGone(this, [this](const ImMediaGone& notice) {
            const QString mySn = m_deps.mySn ? m_deps.mySn() : QString();
            const QString msgId = m_attachment ? m_attachment->msgId : QString();
            if (notice.hits(mySn, m_message.convkey, msgId)) markGone(zk::tr(QStringLiteral("msg_broken")));
        });
    // A local message cannot be recalled or burned yet.
    if (m_attachment && !m_attachment->msgId.isEmpty()) {
        if (m_deps.onRecall)
            m_deps.onRecall(this, [this](const ChatMessage& m) { onGoneNotice(m, zk::tr(QStringLiteral("chat_recalled"))); });
        if (m_deps.onBurned)
            m_deps.onBurned(this, [this](const ChatMessage& m) { onGoneNotice(m, zk::tr(QStringLiteral("chat_burned"))); });
    }
}

VideoPageController::~VideoPageController() { close(); }

void VideoPageController::start() {
    if (m_started) return;
    m_started = true;
    runDetached(load(), QStringLiteral("video page load"));
}

// Gives a value only for a believable count: 1000 of 4000 bytes is 0.25, while 5000 of 4000, a
// total of 0 or an unknown total give none.
std::optional<double> VideoPageController::fraction() const {
    const std::optional<qint64> total = m_totalBytes.get();
    if (m_preparing.get() || m_awaitingBytes.get() || !total || *total < 1 || m_gotBytes.get() > *total)
        return std::nullopt;
    return double(m_gotBytes.get()) / double(*total);
}

QString VideoPageController::bytesText() const {
    if (m_preparing.get() || m_awaitingBytes.get()) return zk::tr(QStringLiteral("msg_video_preparing"));
    // Tests whether a fraction is known, not its value: 0 bytes of a known total is 0.0 and still
    // takes this branch. Without a usable total, the text falls back to the received bytes alone,
    // or to nothing at 0.
    if (fraction())
        return zk::tr(QStringLiteral("msg_video_bytes_of"),
                      {{QStringLiteral("got"), StorageUsageService::formatBytes(m_gotBytes.get())},
                       {QStringLiteral("total"), StorageUsageService::formatBytes(*m_totalBytes.get())}});
    if (m_gotBytes.get() >= 1)
        return zk::tr(QStringLiteral("msg_video_bytes_got"),
                      {{QStringLiteral("got"), StorageUsageService::formatBytes(m_gotBytes.get())}});
    return QString();
}

QString VideoPageController::failedText() const {
    return zk::tr(m_deps.canShareFiles ? QStringLiteral("msg_video_play_failed")
                                       : QStringLiteral("msg_video_play_failed_save"));
}

QCoro::Task<> VideoPageController::load() {
    // The callbacks below and this coroutine can outlive the controller, so they go through a
    // guarded pointer instead of a bare this.
    QPointer<VideoPageController> self(this);
    const FileOnBytes onBytes = [self](qint64 got, std::optional<qint64> total) {
        if (!self || self->m_closed) return;
        self->m_awaitingBytes.set(false);
        self->m_totalBytes.set(total);
        self->m_gotBytes.set(got);
    };
    const FileProgress onProgress = [self](double f) {
        // From 0.9 on, the page counts as preparing, so fraction() turns to none and bytesText()
        // stops showing byte counts.
        if (self && !self->m_closed && f >= 0.9 && !self->m_preparing.get()) self->m_preparing.set(true);
    };
    // The force flag is used up here, so one retry forces one download and a later load starts
    // unforced again.
    const ViewerFetch::Result result = co_await m_fetch.load(std::exchange(m_forceNext, false), onProgress, onBytes);
    // A dropped result means the fetch was stopped by close() or markGone(), which have already
    // set the state the page should show.
    if (!self || result.outcome == ViewerFetch::Outcome::dropped) co_return;
    if (result.outcome == ViewerFetch::Outcome::expired) {
        m_expired.set(true);
        co_return;
    }
    if (result.outcome != ViewerFetch::Outcome::ok) {
        m_errorText.set(result.errorText());
        co_return;
    }
    // ViewerFetch reports ok only when bytes are present, so the dereference needs no check of its
    // own.
    const QByteArray bytes = *result.bytes;
    // A download may finish without having reported 0.9, so the preparing state is set here as
    // well.
    if (!m_preparing.get()) m_preparing.set(true);
    if (!m_deps.supportsPlayback || !m_deps.supportsPlayback() || !m_deps.open) {
        logFail(bytes, QStringLiteral("unsupported"), QStringLiteral("supportsVideoPlayback=false"));
        if (m_goneText.isEmpty()) {
            // The bytes are stored before the text is set, so whoever reacts to errorText already
            // finds hasShareBytes() true.
            m_shareBytes = bytes;
            m_errorText.set(zk::tr(QStringLiteral("msg_play_unsupported")));
        }
        co_return;
    }
    std::shared_ptr<PlayableVideo> video;
    try {
        video = co_await m_deps.open(bytes, m_attachment->name, m_attachment->mime);
    } catch (const std::exception&) {
        // A failed open becomes a null video, which the common path below handles after checking
        // that the controller still exists.
        video.reset();
    }
    if (!self) {
        // The page went away while the copy was being opened. The video never reached m_video, so
        // close() could not release it and this local holder has to.
        if (video) runDetached(video->dispose(), QStringLiteral("video page dispose"));
        co_return;
    }
    if (!video) {
        if (!m_closed && m_goneText.isEmpty()) m_errorText.set(zk::tr(QStringLiteral("msg_load_failed")));
        co_return;
    }
    // The controller exists but has ended during the open; as above, the video is not in a member
    // yet and must be disposed here.
    if (m_closed || !m_goneText.isEmpty()) {
        runDetached(video->dispose(), QStringLiteral("video page dispose"));
        co_return;
    }
    m_video = video;
    m_bytes = bytes;
    // The port keeps a bare pointer to the player, so it must be detached before the video is
    // disposed; release() keeps that order.
    m_port = std::make_shared<PlayablePlayerPort>(video->player());
    const std::shared_ptr<PlayablePlayerPort> port = m_port;
    // Initialisation: the player has opened the media, failed, or the limit passed.
    FlightSignal settled;
    bool timedOut = false;
    // Settled from the event loop, never inside the player's own callback.
    const int token = port->addListener([&settled, raw = port.get()] {
        if (raw->value().initialized || raw->failed())
            QMetaObject::invokeMethod(&settled, [&settled] { Q_EMIT settled.done(); }, Qt::QueuedConnection);
    });
    // Also ends the wait when the port was detached meanwhile, since its listeners are gone and
    // can no longer settle it. The timer is declared after settled and so is destroyed first,
    // never firing into a dead signal.
    std::unique_ptr<OneShotTimer> limit = m_deps.time.oneShot(kInitLimitMs, [&settled, &timedOut] {
        timedOut = true;
        Q_EMIT settled.done();
    });
    // A player that is already initialised or failed may report no further change, so the state is
    // tested first; otherwise the wait could last the full 30 s.
    if (!port->value().initialized && !port->failed()) co_await qCoro(&settled, &FlightSignal::done);
    if (!self) co_return;
    limit.reset();
    // The listener refers to settled, a local of this coroutine, and must be off the port before
    // the coroutine ends.
    port->removeListener(token);
    if (m_port != port) co_return;  // gone or closed meanwhile
    // Reaching the limit counts as a failure even if the player became ready at the same moment.
    if (timedOut || port->failed() || !port->value().initialized) {
        const QString why = timedOut ? QStringLiteral("TimeoutException") : QStringLiteral("init failed");
        co_await fail(QStringLiteral("init"), why);
        co_return;
    }
    // Watches for errors after initialisation. Comparing the port ignores a player that has been
    // replaced or released, and the queued call looks at m_port again because the page may end
    // before it runs.
    m_listener = port->addListener([self, raw = port.get()] {
        if (!self || self->m_port.get() != raw || !raw->failed()) return;
        // Handled from the event loop: the failure disposes the player whose callback this is.
        QMetaObject::invokeMethod(self, [self] {
            if (self && self->m_port)
                runDetached(self->fail(QStringLiteral("render"), QStringLiteral("render failed")),
                            QStringLiteral("video page failure"));
        }, Qt::QueuedConnection);
    });
    // Set before the revision changes, because player() returns null until m_ready is true and a
    // watcher of playerRev reads it.
    m_ready = true;
    m_playerRev.set(m_playerRev.get() + 1);
    co_await play();
}

QCoro::Task<> VideoPageController::play() {
    if (!m_port) co_return;
    m_port->play();
    co_return;
}

QCoro::Task<> VideoPageController::userPlay() { co_await play(); }

// Only the first failure gets through. The members are emptied before the first wait, so player()
// is null when m_playerRev changes and a close() during the wait does not release the same video
// twice.
QCoro::Task<> VideoPageController::fail(QString stage, QString error) {
    if (m_failed) co_return;
    m_failed = true;
    QPointer<VideoPageController> self(this);
    std::shared_ptr<PlayableVideo> video = std::exchange(m_video, nullptr);
    std::shared_ptr<PlayablePlayerPort> port = std::exchange(m_port, nullptr);
    std::optional<QByteArray> bytes = std::exchange(m_bytes, std::nullopt);
    m_playerRev.set(m_playerRev.get() + 1);
    co_await release(std::move(video), std::move(port));
    if (!self) co_return;
    if (!bytes && !m_closed) {
        // Fetched again without a lease: the cache usually still has it.
        std::optional<QByteArray> again = co_await m_fetch.again();
        if (!self) co_return;
        bytes = std::move(again);
    }
    // The failure is logged even when the page was closed or its message ended during the wait;
    // only the visible state below depends on that.
    logFail(bytes, stage, error);
    if (!m_closed && m_goneText.isEmpty()) {
        m_shareBytes = bytes;
        m_errorText.set(failedText());
    }
}

// Works on its arguments alone and must not touch members: close() starts it from the destructor
// too, and it may resume after the controller is gone.
QCoro::Task<> VideoPageController::release(std::shared_ptr<PlayableVideo> video, std::shared_ptr<PlayablePlayerPort> port) {
    if (port) port->detach();
    if (video) co_await video->dispose();
}

void VideoPageController::logFail(const std::optional<QByteArray>& bytes, const QString& stage, const QString& error) {
    if (!m_attachment) return;
    ++m_failuresLogged;
    VideoFailSubject subject;
    subject.name = m_attachment->name;
    subject.mime = m_attachment->mime;
    subject.size = m_attachment->size;
    subject.seconds = m_attachment->seconds;
    VideoFailError why;
    why.kind = VideoFailError::Kind::text;
    why.message = error;
    const QString line = videoFailLogLine(subject, bytes, {}, stage, why);
    if (m_deps.logFailure) m_deps.logFailure(line);
}

// Puts the loading state back to its start values, so bytesText() shows the preparing text until
// the first byte report clears m_awaitingBytes.
void VideoPageController::retry() {
    m_expired.set(false);
    m_preparing.set(false);
    m_awaitingBytes.set(true);
    m_gotBytes.set(0);
    m_totalBytes.set(std::nullopt);
    m_forceNext = true;
    runDetached(load(), QStringLiteral("video page retry"));
}

// Does nothing during playback, since m_shareBytes is filled only on the failure paths; an
// attachment without a name is handed over as video.mp4.
void VideoPageController::openElsewhere() {
    if (!m_shareBytes || !m_deps.share || !m_attachment) return;
    const QString name = m_attachment->name.isEmpty() ? QString::fromLatin1(kDefaultName) : m_attachment->name;
    runDetached(m_deps.share(*m_shareBytes, m_attachment->mime, name), QStringLiteral("video open elsewhere"));
}

// Safe to call repeatedly, which the destructor relies on. m_closed is set first so that progress
// callbacks and a resumed load() stop changing the page.
void VideoPageController::close() {
    if (m_closed) return;
    m_closed = true;
    m_fetch.stop();
    m_bytes.reset();
    std::shared_ptr<PlayableVideo> video = std::exchange(m_video, nullptr);
    std::shared_ptr<PlayablePlayerPort> port = std::exchange(m_port, nullptr);
    if (video || port) runDetached(release(std::move(video), std::move(port)), QStringLiteral("video page release"));
}

void VideoPageController::onGoneNotice(const ChatMessage& message, const QString& text) {
    if (!m_attachment || message.id != m_attachment->msgId || message.convkey != m_attachment->convKey) return;
    markGone(text);
}

void VideoPageController::markGone(const QString& text) {
    if (m_closed) return;
    // An earlier notice has already stopped and released everything, so a further one only
    // replaces the text.
    if (!m_goneText.isEmpty()) {
        m_goneText = text;
        m_errorText.set(text);
        return;
    }
    m_fetch.stop();
    m_bytes.reset();
    std::shared_ptr<PlayableVideo> video = std::exchange(m_video, nullptr);
    std::shared_ptr<PlayablePlayerPort> port = std::exchange(m_port, nullptr);
    if (video || port) runDetached(release(std::move(video), std::move(port)), QStringLiteral("video page release"));
    // A non-empty m_goneText is the lasting mark of an ended message: load() and fail() test it so
    // that a late error cannot overwrite the notice. The share bytes go too, so openElsewhere()
    // can no longer hand out the media.
    m_goneText = text;
    m_shareBytes.reset();
    m_expired.set(false);
    m_errorText.set(text);
    m_playerRev.set(m_playerRev.get() + 1);
}

}  // namespace zk
