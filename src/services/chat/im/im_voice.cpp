/*
 * Records voice notes through an engine and plays them through a port, one of each at a time. A
 * playback runs from play through stopPort, which ends the previous one, to playBytes, which
 * loads, plays and waits for the end; progress events go out on the way. Since the owner may be
 * deleted or another note started during a wait, the coroutines recheck a QPointer, and the
 * playback ones also m_gen, before they touch members again.
 */
#include "services/chat/im/im_voice.h"

#include "core/async_util.h"
#include "core/caught.h"

#include <QtDebug>

namespace zk {

// ---- the clip player as the notes' port ----

ClipVoicePort::ClipVoicePort(std::unique_ptr<VoiceClipPlayer> player, QObject* parent)
    : QObject(parent), m_player(std::move(player)) {}

QCoro::Task<> ClipVoicePort::load(QByteArray bytes, qint64 startMs) {
    // Active from before the load, so a stop that arrives while the bytes are loading still
    // reaches the player.
    m_active = true;
    m_completed = false;
    m_duration.reset();
    QPointer<ClipVoicePort> self(this);
    std::optional<qint64> duration = co_await m_player->loadBytes(std::move(bytes));
    if (!self) co_return;
    m_duration = duration;
    if (startMs > 0) m_player->seek(startMs);
}

// Turns the player's callbacks into one wait: the coroutine sleeps until halted, which either the
// ended listener or stop emits. Only the listener sets m_completed, and that is how the caller
// tells a natural end from a stop.
QCoro::Task<> ClipVoicePort::play() {
    QPointer<ClipVoicePort> self(this);
    VoiceClipPlayer::Listeners listeners;
    listeners.position = [this](qint64 ms) {
        if (m_onPosition) m_onPosition(ms);
    };
    listeners.ended = [this] {
        m_completed = true;
        Q_EMIT halted();
    };
    m_player->setListeners(std::move(listeners));
    m_playing = true;
    m_player->start();
    co_await qCoro(this, &ClipVoicePort::halted);
    if (!self) co_return;
    m_playing = false;
    m_player->setListeners({});
}

QCoro::Task<> ClipVoicePort::stop() {
    QPointer<ClipVoicePort> self(this);
    m_active = false;
    co_await m_player->stop();
    // Wakes the waiting play; without it that coroutine would sleep on, as stop does not go
    // through the ended listener.
    if (self && m_playing) Q_EMIT halted();
}

void ClipVoicePort::seek(qint64 positionMs) { m_player->seek(positionMs); }

// ---- the notes ----

ImVoice::ImVoice(ImVoiceDeps deps, QObject* parent) : QObject(parent), m_deps(std::move(deps)) {}

ImVoice::~ImVoice() = default;

QCoro::Task<bool> ImVoice::start() {
    if (!canRecord() || m_recording) co_return false;
    if (!m_rec) m_rec = m_deps.engines();
    if (!m_rec) co_return false;
    QPointer<ImVoice> self(this);
    // Set before the wait, so a second start during it is turned away.
    m_recording = true;
    const bool started = co_await m_rec->start();
    if (self && !started) m_recording = false;
    co_return started;
}

QCoro::Task<std::optional<MediaDraft>> ImVoice::stop(qint64 durationMs) {
    if (!canRecord() || !m_rec || !m_recording) co_return std::nullopt;
    QPointer<ImVoice> self(this);
    std::optional<QByteArray> bytes = co_await m_rec->stop();  // the engine deletes its file
    if (self) m_recording = false;
    // Both limits must be met: 800 ms with 1024 bytes gives a draft, 799 ms gives none whatever
    // the size. The engine has been stopped by then in either case.
    if (!bytes || durationMs < kShortestMs || bytes->size() < kSmallestBytes) co_return std::nullopt;
    MediaDraft draft;
    draft.kind = MsgKind::voice;
    draft.name = QStringLiteral("voice.m4a");
    draft.bytes = std::move(*bytes);
    draft.mime = QStringLiteral("audio/mp4");
    co_return draft;
}

QCoro::Task<> ImVoice::cancel() {
    if (!canRecord() || !m_rec) co_return;
    QPointer<ImVoice> self(this);
    co_await m_rec->cancel();
    if (self) m_recording = false;
}

ImVoicePort* ImVoice::port() {
    if (!m_port && m_deps.ports) m_port = m_deps.ports();
    return m_port.get();
}

void ImVoice::emitEvent(const VoiceProgress& event) {
    if (event.ended) m_last.reset();
    else m_last = event;
    Q_EMIT progress(event);
}

void ImVoice::reset(const QString& id) { emitEvent(VoiceProgress{true, id, 0, 0}); }

// Makes everything under way stale: waits holding the old generation give up, and so do tickets
// taken earlier. The id is cleared before the ended event goes out, so a listener that asks
// playingId finds none.
int ImVoice::halt() {
    ++m_gen;
    ++m_playTicket;
    const std::optional<QString> was = std::exchange(m_playingId, std::nullopt);
    m_loaded = false;
    m_pendingSeek.reset();
    if (was) reset(*was);
    return m_gen;
}

QCoro::Task<> ImVoice::stopPort() {
    QPointer<ImVoice> self(this);
    // A stop already running is waited for, not doubled; afterwards the port is often inactive and
    // nothing is left to do.
    if (m_stopping) {
        auto running = m_stopping;
        co_await running->wait();
        if (!self) co_return;
    }
    ImVoicePort* p = m_port.get();
    if (!p || !p->active()) co_return;
    auto mine = std::make_shared<media_cache_detail::Completer<bool>>();
    m_stopping = mine;
    // An exception is held back until the completer has fired, or those waiting on it would never
    // wake.
    auto stopping = caught([p] { return p->stop(); });
    const Caught<void> stopped = co_await std::move(stopping);
    mine->complete(true);
    if (self && m_stopping == mine) m_stopping.reset();
    stopped.rethrow();
}

QCoro::Task<bool> ImVoice::play(QString id, QByteArray bytes, qint64 fromMs, int ticket) {
    if (ticket != m_playTicket) co_return true;
    QPointer<ImVoice> self(this);
    // This also raises the ticket, so one ticket starts one playback: with ticket 3, halt moves
    // the counter to 4 and a second play with 3 does nothing.
    const int gen = halt();
    m_playingId = id;
    emitEvent(VoiceProgress{false, id, fromMs, 0});
    try {
        // A failed stop of the old note does not keep the new one from loading.
        co_await stopPort();
    } catch (...) {
    }
    if (!self || gen != m_gen) co_return true;
    try {
        co_await playBytes(gen, id, std::move(bytes), fromMs);
        co_return true;
    } catch (const std::exception& e) {
        // An error from a playback that was since replaced is not this note's failure, and its id
        // must not clear the newer one.
        if (!self || gen != m_gen) co_return true;
        m_playingId.reset();
        reset(id);
        if (m_deps.log) m_deps.log(QStringLiteral("voice: play failed ") + QString::fromLatin1(typeid(e).name()));
        co_return false;
    }
}

QCoro::Task<> ImVoice::playBytes(int gen, QString id, QByteArray bytes, qint64 fromMs) {
    QPointer<ImVoice> self(this);
    ImVoicePort* p = port();
    if (!p) throw std::runtime_error("no audio player");
    m_loaded = false;
    m_pendingSeek.reset();
    const qint64 start = std::max<qint64>(fromMs, 0);
    co_await p->load(std::move(bytes), start);
    if (!self || gen != m_gen) co_return;
    m_loaded = true;
    // A seek made during the load was parked here and is applied now, in place of the start
    // position.
    if (const std::optional<qint64> pending = std::exchange(m_pendingSeek, std::nullopt)) {
        p->seek(*pending);
        if (gen != m_gen) co_return;
    }
    p->setOnPosition([this, id, gen, p](qint64 pos) { reportPosition(id, pos, p->duration().value_or(0), gen); });
    // Caught so that the position callback is removed before the error travels on.
    auto playing = caught([p] { return p->play(); });
    const Caught<void> played = co_await std::move(playing);
    if (!self) co_return;
    p->setOnPosition({});
    played.rethrow();
    if (gen != m_gen) co_return;
    if (p->completed()) {
        finished(id, gen);
        co_return;
    }
    // Stopped before the end.
    ++m_gen;
    m_loaded = false;
    m_pendingSeek.reset();
    // Reached when the port halted early though no halt() moved the generation, so the ended event
    // is still due.
    if (m_playingId == id) {
        m_playingId.reset();
        reset(id);
    }
    co_await stopPort();
}

void ImVoice::finished(const QString& id, int gen) {
    if (m_playingId != id || gen != m_gen) return;
    m_playingId.reset();
    reset(id);
}

void ImVoice::reportPosition(const QString& id, qint64 position, qint64 duration, int gen) {
    if (m_playingId != id || gen != m_gen) return;
    emitEvent(VoiceProgress{false, id, position, duration});
}

void ImVoice::seek(const QString& id, qint64 positionMs) {
    if (m_playingId != id) return;
    // Reported at once, before the player has moved, with the last known duration.
    emitEvent(VoiceProgress{false, id, positionMs, m_last ? m_last->durationMs : 0});
    if (!m_loaded) {
        // Only the latest survives: seeks to 3000 and then 5000 during a load end at 5000.
        m_pendingSeek = positionMs;
        return;
    }
    try {
        if (ImVoicePort* p = port()) p->seek(positionMs);
    } catch (const std::exception& e) {
        if (m_deps.log) m_deps.log(QStringLiteral("voice: seek failed ") + QString::fromLatin1(typeid(e).name()));
    }
}

QCoro::Task<> ImVoice::stopPlay() {
    // Must come before the port is stopped: playBytes then wakes to a changed generation and
    // leaves without a second ended event.
    halt();
    try {
        co_await stopPort();
    } catch (...) {
    }
}

std::optional<VoiceProgress> ImVoice::progressNow(const QString& id) const {
    if (m_last && m_last->id == id) return m_last;
    return std::nullopt;
}

}  // namespace zk
