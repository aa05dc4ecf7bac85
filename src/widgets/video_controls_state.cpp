#include "widgets/video_controls_state.h"

#include "core/video_volume_prefs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zk {

namespace {

// Volume changes and pauses are sent without waiting; their failures change nothing.
QCoro::Task<> quietly(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (...) {
    }
}

}  // namespace

VideoControlsState::VideoControlsState(VideoPlayerPort* player, TimeSource time, std::function<void(bool)> fullscreenFlag, bool layer,
                                       QObject* parent)
    : QObject(parent), m_player(player), m_time(std::move(time)), m_fullscreen(std::move(fullscreenFlag)), m_isLayer(layer) {
    if (m_player) m_listener = m_player->addListener([this] { onValue(); });
    snap();
    readVolume();
    applyVolume();
    if (m_playing) scheduleHide();
}

VideoControlsState::~VideoControlsState() {
    m_hideTimer.reset();
    m_volTimer.reset();
    if (m_player && m_listener >= 0) m_player->removeListener(m_listener);
    if (m_layerOpen) {
        m_layerOpen = false;
        publishFullscreen(false);
        if (closeLayerView) closeLayerView();
    }
}

QString VideoControlsState::clock(qint64 us) {
    const qint64 s = std::max<qint64>(0, us) / 1'000'000;
    const qint64 h = s / 3600, m = (s % 3600) / 60, x = s % 60;
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (h == 0) return QString::number(m) + u':' + two(x);
    return QString::number(h) + u':' + two(m) + u':' + two(x);
}

bool VideoControlsState::completed(const VideoPlayerValue& v) {
    if (v.playing || v.durationUs <= 0) return false;
    if (v.positionUs >= v.durationUs) return true;
    return v.completed && v.durationUs - v.positionUs <= 500'000;
}

qint64 VideoControlsState::bufferedEnd(const VideoPlayerValue& v) {
    qint64 end = 0;
    for (const auto& r : v.bufferedUs) end = std::max(end, r.second);
    return end;
}

void VideoControlsState::snap() {
    const VideoPlayerValue v = m_player ? m_player->value() : VideoPlayerValue{};
    m_initialized = v.initialized;
    m_playing = v.playing;
    m_ended = completed(v);
    m_durationUs = v.durationUs;
    m_positionUs = v.positionUs;
    m_second = v.positionUs / 1'000'000;
    m_buffering = v.buffering;
    m_bufferedUs = bufferedEnd(v);
}

void VideoControlsState::doRebuild() {
    ++m_rebuilds;
    Q_EMIT rebuild();
}

void VideoControlsState::onValue() {
    if (!m_player) return;
    const VideoPlayerValue v = m_player->value();
    if (m_layerOpen) {
        // The layer's copy shows the video and rebuilds itself.
        snap();
        return;
    }
    const bool wasPlaying = m_playing;
    const bool changed = v.playing != m_playing || completed(v) != m_ended || v.durationUs != m_durationUs ||
                         v.buffering != m_buffering || v.initialized != m_initialized;
    if (v.playing != wasPlaying) {
        m_playing = v.playing;
        if (v.playing) {
            scheduleHide();
        } else {
            cancelHide();
            m_shown = true;
        }
    }
    if (m_dragMs && !changed) return;
    if (!changed) {
        const bool sameSecond = v.positionUs / 1'000'000 == m_second;
        const bool near = std::llabs(v.positionUs - m_positionUs) < 250'000;
        const bool bufNear = std::llabs(bufferedEnd(v) - m_bufferedUs) < 250'000;
        if (sameSecond && near && bufNear) return;
    }
    snap();
    doRebuild();
}

void VideoControlsState::setPlayer(VideoPlayerPort* player) {
    if (player == m_player) return;
    if (m_player && m_listener >= 0) m_player->removeListener(m_listener);
    m_listener = -1;
    m_player = player;
    if (m_player) m_listener = m_player->addListener([this] { onValue(); });
    m_dragMs.reset();
    dropVol();
    snap();
    if (m_layerOpen) {
        exitLayer(false);
        m_shown = true;
        scheduleHide();
    }
    applyVolume();
    doRebuild();
}

VideoControlsState::CenterAction VideoControlsState::centerAction() const {
    if (m_ended) return CenterAction::replay;
    return m_playing ? CenterAction::pause : CenterAction::play;
}

qint64 VideoControlsState::durationMs() const { return m_durationUs < 1 ? 0 : m_durationUs / 1000; }
bool VideoControlsState::trackEnabled() const { return m_initialized && m_durationUs > 0; }
qint64 VideoControlsState::trackMax() const { return durationMs() > 0 ? durationMs() : 1; }

qint64 VideoControlsState::shownPositionMs() const {
    const double raw = m_dragMs ? *m_dragMs : double(m_positionUs) / 1000.0;
    return std::llround(std::clamp(raw, 0.0, double(durationMs())));
}

qint64 VideoControlsState::bufferedMs() const { return std::clamp<qint64>(m_bufferedUs / 1000, 0, durationMs()); }

QString VideoControlsState::timeText() const {
    return clock(shownPositionMs() * 1000) + QStringLiteral(" / ") + clock(durationMs() * 1000);
}

void VideoControlsState::cancelHide() { m_hideTimer.reset(); }

void VideoControlsState::scheduleHide() {
    cancelHide();
    if (!m_playing || m_dragMs || m_volDragging) return;
    m_hideTimer = m_time.oneShot(hideDelayMs, [this] {
        // Drop the handle after the call returns: the callback runs inside it.
        auto fired = std::move(m_hideTimer);
        const bool stillPlaying = m_player && m_player->value().playing;
        if (!stillPlaying || m_dragMs || m_volDragging) return;
        m_shown = false;
        closeVol();
        doRebuild();
        Q_UNUSED(fired);
    });
}

void VideoControlsState::toggleShown() {
    m_shown = !m_shown;
    if (m_shown) {
        scheduleHide();
    } else {
        cancelHide();
    }
    doRebuild();
}

void VideoControlsState::poke() {
    if (!m_shown) {
        m_shown = true;
        doRebuild();
    }
    scheduleHide();
}

QCoro::Task<> VideoControlsState::center() {
    QPointer<VideoControlsState> self(this);
    if (centerAction() == CenterAction::replay) {
        if (m_player) co_await m_player->seekTo(0);
        if (!self) co_return;
        if (m_onPlay) co_await m_onPlay();
    } else if (m_playing) {
        if (m_player) co_await m_player->pause();
    } else if (m_onPlay) {
        co_await m_onPlay();
    }
    if (!self) co_return;
    poke();
}

double VideoControlsState::trackPosition(double x, double width, qint64 durationMs) {
    if (width <= 0) return 0;
    return std::clamp(x / width, 0.0, 1.0) * double(durationMs);
}

void VideoControlsState::seekDragStart(double ms) {
    cancelHide();
    ++m_seekGen;
    m_dragging = true;
    m_dragMs = ms;
    doRebuild();
}

void VideoControlsState::seekDragUpdate(double ms) {
    m_dragMs = ms;
    doRebuild();
}

void VideoControlsState::seekDragEnd() {
    m_dragging = false;
    if (m_dragMs) {
        auto running = seek(*m_dragMs);  // runs on without waiting
    }
}

void VideoControlsState::seekDragCancel() {
    m_dragging = false;
    m_dragMs.reset();
    doRebuild();
    poke();
}

void VideoControlsState::seekTap(double ms) {
    m_dragMs = ms;
    doRebuild();
    auto running = seek(ms);  // runs on without waiting
}

QCoro::Task<> VideoControlsState::seek(double ms) {
    const int g = ++m_seekGen;
    QPointer<VideoControlsState> self(this);
    if (m_player) {
        try {
            co_await m_player->seekTo(std::llround(ms));
        } catch (...) {
            // A failed seek ends the gesture like a finished one: the player's own position shows.
        }
    }
    // An older seek's answer leaves the drag position to the newer gesture.
    if (!self || m_seekGen != g || m_dragging) co_return;
    m_dragMs.reset();
    snap();
    doRebuild();
    poke();
}

double VideoControlsState::volumePosition(double x, double length) {
    if (length <= 0) return 0;
    return std::clamp(x / length, 0.0, 1.0);
}

void VideoControlsState::toggleVol() {
    if (m_volOpen) {
        closeVol();
    } else {
        openVol();
    }
}

void VideoControlsState::openVol() {
    m_volOpen = true;
    doRebuild();
    pokeVol();
}

void VideoControlsState::closeVol() {
    m_volTimer.reset();
    if (m_volOpen) {
        m_volOpen = false;
        doRebuild();
    }
}

void VideoControlsState::pokeVol() {
    m_volTimer.reset();
    if (m_volOpen && !m_volDragging) {
        m_volTimer = m_time.oneShot(volCloseDelayMs, [this] {
            auto fired = std::move(m_volTimer);
            closeVol();
        });
    }
    poke();
}

void VideoControlsState::dropVol() {
    m_volTimer.reset();
    m_volOpen = false;
    m_volDragging = false;
}

void VideoControlsState::applyVolume() {
    const double e = effectiveVolume();
    m_applied = e;
    if (m_player) {
        auto sent = quietly(m_player->setVolume(e));  // runs on without waiting
    }
}

void VideoControlsState::setVolumeValue(double v) {
    m_volume = v;
    m_muted = false;
    doRebuild();
    // Small steps wait for the end of the gesture; the ends of the range go at once.
    if (std::abs(v - m_applied) >= 0.01 || v <= 0 || v >= 1) applyVolume();
}

void VideoControlsState::saveVolume() { VideoVolumePrefs::write(m_muted, m_volume); }

void VideoControlsState::readVolume() {
    const VideoVolume c = VideoVolumePrefs::read();
    m_volume = std::clamp(c.volume, 0.0, 1.0);
    m_muted = c.muted;
}

void VideoControlsState::volDragStart(double v) {
    cancelHide();
    m_volTimer.reset();
    m_volDragging = true;
    setVolumeValue(v);
}

void VideoControlsState::volDragUpdate(double v) { setVolumeValue(v); }

void VideoControlsState::afterVolGesture() {
    if (m_applied != effectiveVolume()) applyVolume();
    saveVolume();
    pokeVol();
}

void VideoControlsState::volDragEnd() {
    m_volDragging = false;
    afterVolGesture();
}

void VideoControlsState::volDragCancel() { volDragEnd(); }

void VideoControlsState::volTap(double v) {
    setVolumeValue(v);
    afterVolGesture();
}

void VideoControlsState::toggleMute() {
    if (effectiveVolume() > 0) {
        m_muted = true;
    } else {
        m_muted = false;
        if (m_volume <= 0) m_volume = 1.0;
    }
    doRebuild();
    applyVolume();
    saveVolume();
    pokeVol();
}

void VideoControlsState::publishFullscreen(bool on) {
    if (m_fullscreen) m_fullscreen(on);
}

bool VideoControlsState::enterLayer() {
    if (m_isLayer || m_layerOpen || !openLayerView) return false;
    cancelHide();
    closeVol();
    m_layerOpen = true;
    m_orientationTouched = true;
    publishFullscreen(true);
    if (!openLayerView()) {
        m_layerOpen = false;
        publishFullscreen(false);
        return false;
    }
    doRebuild();
    return true;
}

void VideoControlsState::exitLayer(bool rebuild) {
    if (!m_layerOpen) return;
    m_layerOpen = false;
    publishFullscreen(false);
    if (closeLayerView) closeLayerView();
    // The layer's copy may have changed the volume.
    readVolume();
    snap();
    if (rebuild) {
        m_shown = true;
        doRebuild();
        scheduleHide();
    }
}

void VideoControlsState::requestExitLayer() {
    if (m_isLayer) {
        if (onExitLayer) onExitLayer(true);
    } else if (m_layerOpen) {
        exitLayer(true);
    } else {
        enterLayer();
    }
}

void VideoControlsState::routeCovered() {
    dropVol();
    if (m_layerOpen) {
        exitLayer(false);
        m_shown = true;
        scheduleHide();
    }
}

void VideoControlsState::appStateChanged(AppLifecycle::State state) {
    if (m_isLayer) return;
    if (state == AppLifecycle::State::hidden || state == AppLifecycle::State::paused ||
        state == AppLifecycle::State::detached) {
        exitLayer(true);
    }
}

void VideoControlsState::observe(AppLifecycle* lifecycle) {
    if (m_isLayer || !lifecycle) return;
    connect(lifecycle, &AppLifecycle::stateChanged, this, &VideoControlsState::appStateChanged);
}

}  // namespace zk
