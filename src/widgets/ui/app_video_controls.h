// The controls every in-app video player draws over its picture: the centre
// play, pause or replay button, the seek bar with the buffered range, the
// time, the volume button with its vertical popup, and the button that shows
// a full-screen copy of the player in a top-level window. VideoControlsState
// holds what they show; these widgets draw it and forward gestures.
#pragma once

#include "widgets/video_controls_state.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;

namespace zk {

class AppLifecycle;

// A track a press taps or drags along one axis: a press that moves more than
// 18 pixels along it drags (start, updates, end); anything less is a tap where
// it was released. Subclasses turn a position into their value.
class VideoTrackBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDragSlop = 18;
    bool dragging() const { return m_dragging; }

protected:
    VideoTrackBar(VideoControlsState& state, Qt::Orientation axis, QWidget* parent);
    // Whether a press may start now.
    virtual bool acceptsPress() const { return true; }
    // Position along the axis (pixels) of the drag and the tap.
    virtual void dragStart(double at) = 0;
    virtual void dragUpdate(double at) = 0;
    virtual void dragEnd() = 0;
    virtual void tap(double at) = 0;

    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

    VideoControlsState& m_state;

private:
    double along(const QMouseEvent* e) const;

    Qt::Orientation m_axis;
    std::optional<double> m_pressAt;
    bool m_dragging = false;
};

// A horizontal bar of one thickness for the played, buffered and remaining parts.
class VideoSeekBar : public VideoTrackBar {
    Q_OBJECT
public:
    VideoSeekBar(VideoControlsState& state, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {200, 24}; }

protected:
    void paintEvent(QPaintEvent*) override;
    bool acceptsPress() const override;
    void dragStart(double at) override;
    void dragUpdate(double at) override;
    void dragEnd() override;
    void tap(double at) override;

private:
    double msAt(double x) const;
};

// The vertical volume bar inside the popup (top: full volume).
class VideoVolumeBar : public VideoTrackBar {
    Q_OBJECT
public:
    VideoVolumeBar(VideoControlsState& state, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {36, 120}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void dragStart(double at) override;
    void dragUpdate(double at) override;
    void dragEnd() override;
    void tap(double at) override;

private:
    double valueAt(double y) const;
};

// Fills the window behind the volume popup: a press anywhere closes the popup,
// except inside the hole (the volume button), which gets its press itself.
class VideoVolumeBarrier : public QWidget {
    Q_OBJECT
public:
    explicit VideoVolumeBarrier(std::function<void()> onPress, QWidget* parent = nullptr);
    void setHole(const QRect& hole);
    QRect hole() const { return m_hole; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void remask();
    std::function<void()> m_onPress;
    QRect m_hole;
};

struct AppVideoControlsArgs {
    VideoPlayerPort* player = nullptr;
    std::function<QCoro::Task<>()> onPlay;  // the owner's play
    QWidget* leading = nullptr;             // top-left button, optional
    // Builds the picture inside the full-screen copy; none: a black surface.
    std::function<QWidget*(QWidget* parent)> fullscreenSurface;
    // The inline controls leave full screen when the app goes to the
    // background; null: the registered one.
    AppLifecycle* lifecycle = nullptr;
    TimeSource time;
};

class AppVideoControls : public QWidget {
    Q_OBJECT
public:
    explicit AppVideoControls(AppVideoControlsArgs args, QWidget* parent = nullptr);
    ~AppVideoControls() override;

    VideoControlsState& state() { return *m_state; }
    // The full-screen window while it is shown.
    QWidget* fullscreenWindow() const { return m_layer.data(); }
    // The copy's controls inside the full-screen window.
    AppVideoControls* fullscreenControls() const { return m_layerControls.data(); }
    QWidget* volumePopup() const { return m_volPopup.data(); }
    VideoVolumeBarrier* volumeBarrier() const { return m_barrier.data(); }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The full-screen copy's controls on the same player.
    AppVideoControls(AppVideoControlsArgs args, std::function<void(bool)> onExit, QWidget* parent);
    void build(AppVideoControlsArgs& args);
    void sync();
    void syncVolumePopup();
    bool openLayer();
    void closeLayer();

    AppVideoControlsArgs m_args;
    std::unique_ptr<VideoControlsState> m_state;
    QWidget* m_chrome = nullptr;
    QToolButton* m_center = nullptr;
    VideoSeekBar* m_seek = nullptr;
    QLabel* m_time = nullptr;
    QToolButton* m_volume = nullptr;
    QToolButton* m_fullscreen = nullptr;
    QPointer<QWidget> m_volPopup;
    QPointer<VideoVolumeBarrier> m_barrier;
    QPointer<QWidget> m_layer;
    QPointer<AppVideoControls> m_layerControls;
};

}  // namespace zk
