// The state behind the video controls: what the overlay shows (controls shown,
// centre action, time text, track and volume values), when it rebuilds, the
// auto-hide and volume-popup timers, seeks ordered by generation, the volume
// and mute choice, and the full-screen layer published to the whole app.
// The view draws from it and forwards gestures to it; it owns no player.
#pragma once

#include "core/clock.h"
#include "core/net/app_lifecycle.h"
#include "core/rx.h"
#include "widgets/video_player_port.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class VideoControlsState : public QObject {
    Q_OBJECT
public:
    enum class CenterAction { play, pause, replay };
    static constexpr qint64 hideDelayMs = 3000;
    static constexpr qint64 volCloseDelayMs = 3000;

    // layer: this state drives the copy inside the full-screen layer (no
    // life-cycle observation, no layer of its own). fullscreenFlag receives
    // whether a layer is open (the app passes HideDuringVideoFullscreen's flag).
    VideoControlsState(VideoPlayerPort* player, TimeSource time, std::function<void(bool)> fullscreenFlag, bool layer = false,
                       QObject* parent = nullptr);
    ~VideoControlsState() override;

    // "m:ss" below an hour, else "h:mm:ss"; negative counts as 0.
    static QString clock(qint64 us);
    // Not playing, a positive duration, and the end reached or reported with at most 500 ms left.
    static bool completed(const VideoPlayerValue& v);
    static qint64 bufferedEnd(const VideoPlayerValue& v);

    // The owner's play action; the controls never call the player's play.
    void setOnPlay(std::function<QCoro::Task<>()> onPlay) { m_onPlay = std::move(onPlay); }
    // The page passes another player: listener moved, drag and popup dropped, layer left.
    void setPlayer(VideoPlayerPort* player);
    VideoPlayerPort* player() const { return m_player; }
    bool isLayer() const { return m_isLayer; }

    // What the view shows.
    bool shown() const { return m_shown; }
    bool hideTimerRunning() const { return m_hideTimer != nullptr; }
    std::optional<double> dragMs() const { return m_dragMs; }
    CenterAction centerAction() const;
    bool playing() const { return m_playing; }
    bool bufferingSpinner() const { return m_playing && m_buffering; }
    qint64 durationMs() const;
    bool trackEnabled() const;
    qint64 trackMax() const;            // duration in ms, 1 when zero
    qint64 shownPositionMs() const;     // drag position or player position, clamped
    qint64 bufferedMs() const;          // clamped to the duration
    QString timeText() const;           // "position / duration"
    double effectiveVolume() const { return m_muted ? 0.0 : m_volume; }
    double volume() const { return m_volume; }
    bool muted() const { return m_muted; }
    double appliedVolume() const { return m_applied; }
    bool volOpen() const { return m_volOpen; }
    bool volTimerRunning() const { return m_volTimer != nullptr; }
    bool layerOpen() const { return m_layerOpen; }
    int rebuilds() const { return m_rebuilds; }

    // Value listener of the player.
    void onValue();

    // Showing and hiding.
    void toggleShown();
    void poke();
    void scheduleHide();

    // Centre button: replay from 0, pause, or the owner's play; then poke.
    QCoro::Task<> center();

    // Seek track, positions in ms.
    static double trackPosition(double x, double width, qint64 durationMs);
    void seekDragStart(double ms);
    void seekDragUpdate(double ms);
    void seekDragEnd();
    void seekDragCancel();
    void seekTap(double ms);
    QCoro::Task<> seek(double ms);

    // Volume popup and bar (values 0..1).
    static double volumePosition(double x, double length);
    void toggleVol();
    void openVol();
    void closeVol();
    void volDragStart(double v);
    void volDragUpdate(double v);
    void volDragEnd();
    void volDragCancel();
    void volTap(double v);
    void toggleMute();

    // Full-screen layer (inline controls only). enterLayer gives false when the
    // view has nowhere to put it (openLayer not set or refused).
    bool enterLayer();
    void exitLayer(bool rebuild = true);
    // The layer copy's rotate button and back press.
    void requestExitLayer();
    // The view creates and removes the layer widget through these.
    std::function<bool()> openLayerView;
    std::function<void()> closeLayerView;
    // The layer copy's way back to the inline state.
    std::function<void(bool rebuild)> onExitLayer;

    // The page stopped being the current one.
    void routeCovered();
    // Inline controls follow the app's life cycle (the layer copy ignores it).
    void appStateChanged(AppLifecycle::State state);
    void observe(AppLifecycle* lifecycle);

Q_SIGNALS:
    void rebuild();

private:
    void snap();
    void doRebuild();
    void cancelHide();
    void pokeVol();
    void dropVol();
    void setVolumeValue(double v);
    void applyVolume();
    void saveVolume();
    void readVolume();
    void publishFullscreen(bool on);
    void afterVolGesture();

    VideoPlayerPort* m_player;
    int m_listener = -1;
    TimeSource m_time;
    std::function<void(bool)> m_fullscreen;
    bool m_isLayer;
    std::function<QCoro::Task<>()> m_onPlay;

    bool m_shown = true;
    std::unique_ptr<OneShotTimer> m_hideTimer;
    std::optional<double> m_dragMs;
    bool m_dragging = false;
    int m_seekGen = 0;
    bool m_playing = false;
    bool m_ended = false;
    qint64 m_durationUs = 0;
    qint64 m_second = -1;
    qint64 m_positionUs = 0;
    bool m_buffering = false;
    qint64 m_bufferedUs = 0;
    bool m_initialized = false;

    double m_volume = 1.0;
    bool m_muted = false;
    bool m_volDragging = false;
    double m_applied = -1.0;
    bool m_volOpen = false;
    std::unique_ptr<OneShotTimer> m_volTimer;
    bool m_layerOpen = false;
    bool m_orientationTouched = false;
    int m_rebuilds = 0;
};

}  // namespace zk
