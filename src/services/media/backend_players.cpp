#include "services/media/backend_players.h"

#include "core/waker.h"

#include <QPointer>
#include <QUrl>

#include <stdexcept>

namespace zk {

BackendVideoPlayerPort::BackendVideoPlayerPort(std::unique_ptr<VideoPlayer> player) : m_player(std::move(player)) {
    if (m_player) m_player->setOnChange([this] { changed(); });
}

BackendVideoPlayerPort::~BackendVideoPlayerPort() {
    if (m_player) {
        m_player->setOnChange({});
        m_player->setOnFrame({});
    }
}

VideoPlayerValue BackendVideoPlayerPort::valueOf(const VideoPlayerReading& r) {
    VideoPlayerValue v;
    v.initialized = r.loaded;
    v.playing = r.playing;
    v.buffering = r.buffering;
    v.completed = r.ended;
    v.positionUs = r.positionMs * 1000;
    v.durationUs = r.durationMs * 1000;
    if (r.bufferedEndMs > 0) v.bufferedUs.emplace_back(0, r.bufferedEndMs * 1000);
    v.aspectRatio = r.aspectRatio;
    return v;
}

VideoPlayerValue BackendVideoPlayerPort::value() const {
    return m_player ? valueOf(m_player->reading()) : VideoPlayerValue{};
}

int BackendVideoPlayerPort::addListener(std::function<void()> onChange) {
    m_listeners[++m_next] = std::move(onChange);
    return m_next;
}

void BackendVideoPlayerPort::removeListener(int token) { m_listeners.erase(token); }

void BackendVideoPlayerPort::changed() {
    // A listener may remove itself or another one.
    const auto copy = m_listeners;
    for (const auto& [token, fn] : copy)
        if (m_listeners.count(token) && fn) fn();
}

QCoro::Task<> BackendVideoPlayerPort::seekTo(qint64 ms) {
    // The player moves at once; its reading follows.
    if (m_player) m_player->seek(ms);
    co_return;
}

QCoro::Task<> BackendVideoPlayerPort::pause() {
    if (m_player) m_player->pause();
    co_return;
}

QCoro::Task<> BackendVideoPlayerPort::setVolume(double volume) {
    if (m_player) m_player->setVolume(volume);
    co_return;
}

void BackendVideoPlayerPort::play() {
    if (m_player) m_player->play();
}

void BackendVideoPlayerPort::setOnFrame(std::function<void(const QImage&)> onFrame) {
    if (m_player) m_player->setOnFrame(std::move(onFrame));
}

QCoro::Task<> BackendVideoPlayerPort::dispose() {
    std::unique_ptr<VideoPlayer> player = std::move(m_player);
    m_listeners.clear();
    if (!player) co_return;
    player->setOnChange({});
    player->setOnFrame({});
    co_await player->dispose();
}

BackendVideoPlayers::BackendVideoPlayers(VideoPlayerFactory factory) : m_factory(std::move(factory)) {}

std::unique_ptr<OpenedVideoPlayer> BackendVideoPlayers::open(const QString& path) {
    return std::make_unique<BackendVideoPlayerPort>(m_factory(path));
}

BackendVoiceClipPlayer::BackendVoiceClipPlayer(Remote remote, BytesPlayerFactory players, OneShotTimerFactory timers,
                                               QObject* parent)
    : QObject(parent), m_remote(std::move(remote)), m_players(std::move(players)), m_timers(std::move(timers)) {
    if (!m_timers) m_timers = [](qint64 ms, std::function<void()> fn) { return startOneShot(ms, std::move(fn)); };
}

BackendVoiceClipPlayer::~BackendVoiceClipPlayer() {
    if (m_player) m_player->setOnChange({});
}

bool BackendVoiceClipPlayer::remoteAddress(const QString& url) {
    const QUrl u(url, QUrl::StrictMode);
    return u.isValid() && u.scheme() == QLatin1String("https") && !u.host().isEmpty();
}

QCoro::Task<> BackendVoiceClipPlayer::dropPlayer() {
    if (m_loading) m_loading->notify();  // a load waiting on this player gives up
    std::unique_ptr<VideoPlayer> old = std::move(m_player);
    if (!old) co_return;
    old->setOnChange({});
    co_await old->dispose();
}

QCoro::Task<std::optional<qint64>> BackendVoiceClipPlayer::load(QString url) {
    if (!remoteAddress(url)) throw std::invalid_argument("voice clips load from https addresses only");
    if (!m_remote) throw std::runtime_error("voice clip: no download");
    QPointer<BackendVoiceClipPlayer> self(this);
    const int ticket = ++m_ticket;
    const Remote remote = m_remote;
    const std::optional<QByteArray> bytes = co_await remote(std::move(url));
    if (!self) co_return std::nullopt;
    if (m_ticket != ticket) throw std::runtime_error("voice clip: replaced while downloading");
    if (!bytes || bytes->isEmpty()) throw std::runtime_error("voice clip: not downloaded");
    co_return co_await openBytes(*bytes);
}

QCoro::Task<std::optional<qint64>> BackendVoiceClipPlayer::loadBytes(QByteArray bytes) {
    ++m_ticket;
    co_return co_await openBytes(std::move(bytes));
}

QCoro::Task<std::optional<qint64>> BackendVoiceClipPlayer::openBytes(QByteArray bytes) {
    // Players over bytes in memory come from the media backend unless given.
    const BytesPlayerFactory players = m_players;
    std::function<std::unique_ptr<VideoPlayer>()> make = [players, bytes]() -> std::unique_ptr<VideoPlayer> {
        if (players) return players(bytes);
        MediaBackend* backend = mediaBackend();
        if (!backend) throw std::runtime_error("no media backend");
        return backend->openPlayerBytes(bytes, QStringLiteral("voice.m4a"));
    };
    co_return co_await open(std::move(make));
}

void BackendVoiceClipPlayer::seek(qint64 ms) {
    if (m_player) m_player->seek(ms);
}

QCoro::Task<std::optional<qint64>> BackendVoiceClipPlayer::open(std::function<std::unique_ptr<VideoPlayer>()> make) {
    QPointer<BackendVoiceClipPlayer> self(this);
    co_await dropPlayer();
    if (!self) co_return std::nullopt;
    m_player = make();
    VideoPlayer* const mine = m_player.get();
    m_lastPosition = -1;
    m_ended = false;
    m_player->setOnChange([this] { changed(); });
    Waker wake;
    bool timedOut = false;
    auto timeout = m_timers(kLoadTimeoutMs, [&wake, &timedOut] {
        timedOut = true;
        wake.notify();
    });
    m_loading = &wake;
    VideoPlayerReading r = m_player->reading();
    while (!r.loaded && !r.failed && !timedOut) {
        co_await wake.next();
        if (!self) co_return std::nullopt;
        if (m_player.get() != mine) throw std::runtime_error("voice clip: replaced while loading");
        r = m_player->reading();
    }
    m_loading = nullptr;
    if (!r.loaded) {
        co_await dropPlayer();
        throw std::runtime_error(timedOut ? "voice clip: load timed out" : "voice clip: cannot be played");
    }
    if (r.durationMs > 0) co_return std::optional<qint64>(r.durationMs);
    co_return std::nullopt;
}

void BackendVoiceClipPlayer::changed() {
    if (m_loading) m_loading->notify();
    if (!m_player) return;
    const VideoPlayerReading r = m_player->reading();
    if (r.positionMs != m_lastPosition) {
        m_lastPosition = r.positionMs;
        if (auto position = m_listeners.position) position(r.positionMs);
    }
    if (r.ended && !m_ended) {
        m_ended = true;
        if (auto ended = m_listeners.ended) ended();
    } else if (!r.ended) {
        m_ended = false;
    }
}

void BackendVoiceClipPlayer::start() {
    if (m_player) m_player->play();
}

QCoro::Task<> BackendVoiceClipPlayer::pause() {
    if (m_player) m_player->pause();
    co_return;
}

QCoro::Task<> BackendVoiceClipPlayer::stop() {
    if (m_player) {
        m_player->pause();
        m_player->seek(0);
    }
    co_return;
}

QCoro::Task<> BackendVoiceClipPlayer::dispose() { co_await dropPlayer(); }

void BackendVoiceClipPlayer::setListeners(Listeners listeners) { m_listeners = std::move(listeners); }

}  // namespace zk
