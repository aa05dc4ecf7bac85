/*
 * Draws the video controls and turns mouse and key input into calls on a VideoControlsState, which
 * holds the values they show. The state emits rebuild, sync() copies its values into the widgets,
 * and the two track bars read it again when they paint. The volume popup and its barrier are
 * children of the top-level window, not of the controls, so this code keeps them in step and
 * deletes them itself. Full screen is a second AppVideoControls with its own state on the same
 * player, in its own window, and its exit is reported back to the first one's state.
 */
#include "widgets/ui/app_video_controls.h"

#include "widgets/kit_ports.h"

#include "core/registry.h"
#include "core/uncaught_error.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/hide_during_video_fullscreen.h"
#include "widgets/ui/pull_refresh.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace zk {

namespace app_video_controls_detail {

// Free pixels at both ends of a track. The knobs have a radius of 6, so they still fit inside the
// widget at either end.
constexpr int kTrackMargin = 8;
constexpr int kTrackHeight = 4;
constexpr QSize kPopupSize(36, 140);

QToolButton* iconButton(const QString& name, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setIconSize(QSize(24, 24));
    b->setCursor(Qt::PointingHandCursor);
    // Without this a click could move the keyboard focus off the full-screen window, whose key
    // handler waits for Escape.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The full-screen window: back (Escape) leaves it.
class FullscreenWindow : public QWidget {
public:
    std::function<void()> onBack;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if ((e->key() == Qt::Key_Escape || e->key() == Qt::Key_Back) && onBack) {
            e->accept();
            onBack();
            return;
        }
        QWidget::keyPressEvent(e);
    }
};

}  // namespace app_video_controls_detail

// The seek bar.

// The press, drag threshold and release both bars share.
VideoTrackBar::VideoTrackBar(VideoControlsState& state, Qt::Orientation axis, QWidget* parent)
    : QWidget(parent), m_state(state), m_axis(axis) {
    setProperty(PullRefresh::kTakesDrag, true);
}

double VideoTrackBar::along(const QMouseEvent* e) const {
    return m_axis == Qt::Horizontal ? e->position().x() : e->position().y();
}

// A refused press leaves m_pressAt empty, and the move and release handlers then do nothing.
void VideoTrackBar::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !acceptsPress()) return;
    m_pressAt = along(e);
    m_dragging = false;
    e->accept();
}

void VideoTrackBar::mouseMoveEvent(QMouseEvent* e) {
    if (!m_pressAt) return;
    const double at = along(e);
    if (!m_dragging) {
        // A small movement stays a tap.
        if (std::abs(at - *m_pressAt) <= kDragSlop) return;
        // The move that crosses the threshold only starts the drag; updates come with the next
        // one. Pressed at 100, a move to 118 is still a tap, while one to 119 calls
        // dragStart(119), not dragStart(100). Once started it stays a drag, even back at the press
        // point.
        m_dragging = true;
        dragStart(at);
        return;
    }
    dragUpdate(at);
}

void VideoTrackBar::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_pressAt) return;
    // Both fields are reset before dragEnd() or tap() runs, so the bar is ready for the next press
    // whatever those calls set off.
    const bool dragged = std::exchange(m_dragging, false);
    m_pressAt.reset();
    if (dragged) {
        dragEnd();
    } else {
        tap(along(e));
    }
}

VideoSeekBar::VideoSeekBar(VideoControlsState& state, QWidget* parent)
    : VideoTrackBar(state, Qt::Horizontal, parent) {
    setObjectName(QStringLiteral("video-seek"));
    setMinimumHeight(24);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

// Shifts x so that the track's left end is 0, and passes the track length without its margins: in
// a bar 216 wide, x = 108 becomes 100 of 200. A drag past the edge is passed on as it is, so x = 0
// becomes -8.
double VideoSeekBar::msAt(double x) const {
    using namespace app_video_controls_detail;
    return VideoControlsState::trackPosition(x - kTrackMargin, width() - 2.0 * kTrackMargin, m_state.durationMs());
}

void VideoSeekBar::paintEvent(QPaintEvent*) {
    using namespace app_video_controls_detail;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width() - 2.0 * kTrackMargin;
    const double y = height() / 2.0 - kTrackHeight / 2.0;
    const double max = double(m_state.trackMax());
    const auto part = [&](double fraction, const QColor& color) {
        // The clamp keeps a part inside the track when its value lies beyond trackMax().
        const QRectF r(kTrackMargin, y, w * std::clamp(fraction, 0.0, 1.0), kTrackHeight);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(r, kTrackHeight / 2.0, kTrackHeight / 2.0);
    };
    // One thickness for every part: remaining, buffered, played.
    part(1.0, QColor(255, 255, 255, 70));
    part(double(m_state.bufferedMs()) / max, QColor(255, 255, 255, 140));
    const double played = double(m_state.shownPositionMs()) / max;
    // Drawn last so that it covers the buffered part, which itself lies on the full-length base.
    part(played, Qt::white);
    // The knob shows under the same condition as acceptsPress(), so it is there only when the bar
    // can be used.
    if (m_state.trackEnabled()) {
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(kTrackMargin + w * std::clamp(played, 0.0, 1.0), height() / 2.0), 6, 6);
    }
}

bool VideoSeekBar::acceptsPress() const { return m_state.trackEnabled(); }
// The bar stores no position of its own: gestures go to the state through msAt(), and paintEvent()
// reads shownPositionMs() back.
void VideoSeekBar::dragStart(double at) { m_state.seekDragStart(msAt(at)); }
void VideoSeekBar::dragUpdate(double at) { m_state.seekDragUpdate(msAt(at)); }
void VideoSeekBar::dragEnd() { m_state.seekDragEnd(); }
void VideoSeekBar::tap(double at) { m_state.seekTap(msAt(at)); }

// The volume bar.

VideoVolumeBar::VideoVolumeBar(VideoControlsState& state, QWidget* parent)
    : VideoTrackBar(state, Qt::Vertical, parent) {
    setObjectName(QStringLiteral("video-volume-bar"));
    setCursor(Qt::PointingHandCursor);
}

// Flips the axis, since y grows downwards and volume upwards. In the popup, 140 high, the track is
// 124 long: y = 8 gives 124, the full end, and y = 132 gives 0.
double VideoVolumeBar::valueAt(double y) const {
    using namespace app_video_controls_detail;
    return VideoControlsState::volumePosition(height() - kTrackMargin - y, height() - 2.0 * kTrackMargin);
}

void VideoVolumeBar::paintEvent(QPaintEvent*) {
    using namespace app_video_controls_detail;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 170));
    p.drawRoundedRect(rect(), 8, 8);
    const double h = height() - 2.0 * kTrackMargin;
    const double x = width() / 2.0 - kTrackHeight / 2.0;
    p.setBrush(QColor(255, 255, 255, 70));
    p.drawRoundedRect(QRectF(x, kTrackMargin, kTrackHeight, h), 2, 2);
    const double v = std::clamp(m_state.effectiveVolume(), 0.0, 1.0);
    p.setBrush(Qt::white);
    // The fill runs from the level down to the bottom of the track: with h = 124 and v = 0.25 it
    // starts at 8 + 93 = 101 and is 31 high.
    p.drawRoundedRect(QRectF(x, kTrackMargin + h * (1 - v), kTrackHeight, h * v), 2, 2);
    p.drawEllipse(QPointF(width() / 2.0, kTrackMargin + h * (1 - v)), 6, 6);
}

void VideoVolumeBar::dragStart(double at) { m_state.volDragStart(valueAt(at)); }
void VideoVolumeBar::dragUpdate(double at) { m_state.volDragUpdate(valueAt(at)); }
void VideoVolumeBar::dragEnd() { m_state.volDragEnd(); }
void VideoVolumeBar::tap(double at) { m_state.volTap(valueAt(at)); }

// The barrier behind the volume popup.

VideoVolumeBarrier::VideoVolumeBarrier(std::function<void()> onPress, QWidget* parent)
    : QWidget(parent), m_onPress(std::move(onPress)) {
    setObjectName(QStringLiteral("video-volume-barrier"));
}

// The hole is in the barrier's own coordinates. The caller passes window coordinates, which are
// the same because the barrier starts at the window's origin.
void VideoVolumeBarrier::setHole(const QRect& hole) {
    m_hole = hole;
    remask();
}

void VideoVolumeBarrier::remask() {
    // Presses inside the hole reach the widget below (the volume button).
    setMask(QRegion(rect()).subtracted(QRegion(m_hole)));
}

void VideoVolumeBarrier::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The mask is cut from the current rect, so a new size needs a new mask or the added area
    // would not catch presses.
    remask();
}

void VideoVolumeBarrier::mousePressEvent(QMouseEvent* e) {
    e->accept();
    if (m_hole.contains(e->position().toPoint())) return;
    // Calls a copy, so the handler stays alive even if the call ends up destroying this barrier
    // and its m_onPress.
    if (auto press = m_onPress) press();
}

// The controls.

AppVideoControls::AppVideoControls(AppVideoControlsArgs args, QWidget* parent) : QWidget(parent), m_args(args) {
    m_state = std::make_unique<VideoControlsState>(args.player, args.time,
                                                   [](bool on) { kitPorts().setVideoFullscreen(on); });
    m_state->setOnPlay(args.onPlay);
    // The state decides when full screen starts and ends; these two hooks do the window work for
    // it.
    m_state->openLayerView = [this] { return openLayer(); };
    m_state->closeLayerView = [this] { closeLayer(); };
    AppLifecycle* lifecycle = args.lifecycle ? args.lifecycle : kitPort(kitPorts().lifecycle);
    m_state->observe(lifecycle);
    build(args);
}

AppVideoControls::AppVideoControls(AppVideoControlsArgs args, std::function<void(bool)> onExit, QWidget* parent)
    : QWidget(parent), m_args(args) {
    // The copy gets no full-screen callback, no layer hooks and no lifecycle. Those stay with the
    // inline controls, which learn of the exit through onExit.
    m_state = std::make_unique<VideoControlsState>(args.player, args.time, nullptr, true);
    m_state->setOnPlay(args.onPlay);
    m_state->onExitLayer = std::move(onExit);
    // The leading widget already sits in the inline chrome, and build() reparents whatever it is
    // given, so the copy must not see it.
    args.leading = nullptr;
    build(args);
}

AppVideoControls::~AppVideoControls() {
    // The state first: it closes a shown full-screen copy through this view,
    // which is then deleted at once rather than later.
    QPointer<QWidget> layer = m_layer;
    m_state.reset();
    // The local pointer is needed because closeLayer() clears m_layer.
    delete layer.data();
    // The popup and the barrier are children of the window, so Qt would not delete them along with
    // the controls. If the window went first, the QPointers are null and these deletes do nothing.
    delete m_volPopup.data();
    delete m_barrier.data();
}

// Both constructors end here. m_state must exist by then: the seek bar binds a reference to it and
// the closing sync() reads it.
void AppVideoControls::build(AppVideoControlsArgs& args) {
    using namespace app_video_controls_detail;
    setObjectName(m_state->isLayer() ? QStringLiteral("video-controls-fullscreen") : QStringLiteral("video-controls"));
    // Tracking on this widget and on the chrome delivers moves with no button held, which
    // mouseMoveEvent() needs to poke the state.
    setMouseTracking(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_chrome = new QWidget(this);
    m_chrome->setObjectName(QStringLiteral("video-chrome"));
    m_chrome->setMouseTracking(true);
    outer->addWidget(m_chrome);
    auto* column = new QVBoxLayout(m_chrome);
    column->setContentsMargins(8, 8, 8, 8);
    auto* top = new QHBoxLayout;
    if (args.leading) {
        args.leading->setParent(m_chrome);
        top->addWidget(args.leading);
    }
    top->addStretch(1);
    column->addLayout(top);
    column->addStretch(1);
    m_center = iconButton(QStringLiteral("video-center"), m_chrome);
    m_center->setIconSize(QSize(48, 48));
    column->addWidget(m_center, 0, Qt::AlignCenter);
    column->addStretch(1);
    auto* bottom = new QHBoxLayout;
    m_time = new QLabel(m_chrome);
    m_time->setObjectName(QStringLiteral("video-time"));
    m_time->setTextFormat(Qt::PlainText);
    m_time->setStyleSheet(QStringLiteral("color: white; font-size: 12px;"));
    m_seek = new VideoSeekBar(*m_state, m_chrome);
    m_volume = iconButton(QStringLiteral("video-volume"), m_chrome);
    m_fullscreen = iconButton(QStringLiteral("video-fullscreen"), m_chrome);
    bottom->addWidget(m_time);
    bottom->addWidget(m_seek, 1);
    bottom->addWidget(m_volume);
    bottom->addWidget(m_fullscreen);
    column->addLayout(bottom);

    VideoControlsState* state = m_state.get();
    connect(m_center, &QToolButton::clicked, this,
            [state] { runDetached(state->center(), QStringLiteral("video centre")); });
    connect(m_volume, &QToolButton::clicked, this, [state] { state->toggleVol(); });
    connect(m_fullscreen, &QToolButton::clicked, this, [state] { state->requestExitLayer(); });
    connect(state, &VideoControlsState::rebuild, this, &AppVideoControls::sync);
    sync();
}

// Copies the whole state on each call instead of tracking what changed, so a caller need not know
// which value moved.
void AppVideoControls::sync() {
    const VideoControlsState& s = *m_state;
    m_chrome->setVisible(s.shown());
    const AppIcon center = s.centerAction() == VideoControlsState::CenterAction::replay ? AppIcon::refresh
                           : s.centerAction() == VideoControlsState::CenterAction::pause ? AppIcon::pause
                                                                                          : AppIcon::play;
    m_center->setIcon(AppIcons::icon(center, Qt::white, 48));
    m_center->setProperty("action", int(s.centerAction()));
    m_time->setText(s.timeText());
    m_volume->setIcon(AppIcons::icon(s.effectiveVolume() > 0 ? AppIcon::volume : AppIcon::volumeOff, Qt::white));
    m_fullscreen->setIcon(AppIcons::icon(s.isLayer() ? AppIcon::fullscreenExit : AppIcon::fullscreen, Qt::white));
    m_seek->setEnabled(s.trackEnabled());
    m_seek->update();
    // Hiding the chrome does not hide the popup, which lives in the window, so it is brought in
    // line on each pass.
    syncVolumePopup();
}

void AppVideoControls::syncVolumePopup() {
    using namespace app_video_controls_detail;
    const bool open = m_state->volOpen() && m_state->shown();
    if (!open) {
        // Deleted later, because a press on the barrier may have led here and its handler is still
        // running. Hiding takes both off the screen at once, and clearing the pointers lets the
        // next opening build new ones.
        if (m_volPopup) m_volPopup->deleteLater();
        if (m_barrier) m_barrier->deleteLater();
        if (m_volPopup) m_volPopup->hide();
        if (m_barrier) m_barrier->hide();
        m_volPopup = nullptr;
        m_barrier = nullptr;
        return;
    }
    // With the top-level window as host, the popup can reach beyond the controls and the barrier
    // catches presses across the whole window.
    QWidget* host = window();
    const QRect button(m_volume->mapTo(host, QPoint(0, 0)), m_volume->size());
    if (!m_barrier) {
        VideoControlsState* state = m_state.get();
        m_barrier = new VideoVolumeBarrier([state] { state->closeVol(); }, host);
        m_barrier->setGeometry(host->rect());
        m_barrier->show();
        m_barrier->raise();
    }
    // Repeated for an existing barrier too, so an open popup follows a resized window or a moved
    // button.
    m_barrier->setGeometry(host->rect());
    m_barrier->setHole(button);
    if (!m_volPopup) {
        m_volPopup = new VideoVolumeBar(*m_state, host);
        m_volPopup->setObjectName(QStringLiteral("video-volume-popup"));
        m_volPopup->resize(kPopupSize);
        m_volPopup->show();
    }
    // Centres the popup on the button, then keeps it in the window: a button centre at 390 in a
    // window 400 wide gives 372, cut to 364. The inner max keeps the upper bound from dropping
    // below 0, which std::clamp does not allow.
    const int x = std::clamp(button.center().x() - kPopupSize.width() / 2, 0,
                             std::max(0, host->width() - kPopupSize.width()));
    // Sits 4 pixels above the button: a button top at 300 gives 156, while one at 100 gives -44
    // and so 0.
    const int y = std::max(0, button.top() - kPopupSize.height() - 4);
    m_volPopup->move(x, y);
    // The popup must end up above the barrier, or the barrier would take the presses meant for the
    // bar.
    m_volPopup->raise();
    m_volPopup->update();
}

void AppVideoControls::mousePressEvent(QMouseEvent* e) {
    // A press on the picture shows or hides the controls.
    if (e->button() == Qt::LeftButton) m_state->toggleShown();
    // Other buttons are accepted too, so their presses do not go on to the parent.
    e->accept();
}

void AppVideoControls::mouseMoveEvent(QMouseEvent* e) {
    if (m_state->shown()) m_state->poke();
    QWidget::mouseMoveEvent(e);
}

void AppVideoControls::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // No layout moves the popup, as it is placed by hand in window coordinates.
    if (m_volPopup) syncVolumePopup();
}

bool AppVideoControls::openLayer() {
    using namespace app_video_controls_detail;
    // One window at a time; false tells the state that nothing was opened.
    if (m_layer) return false;
    auto* layer = new FullscreenWindow;
    layer->setObjectName(QStringLiteral("video-fullscreen-window"));
    // Closing the window only hides it. It has no parent either, so closeLayer() or the destructor
    // has to delete it.
    layer->setAttribute(Qt::WA_DeleteOnClose, false);
    layer->setStyleSheet(QStringLiteral("background: black;"));
    auto* grid = new QGridLayout(layer);
    grid->setContentsMargins(0, 0, 0, 0);
    QWidget* surface = m_args.fullscreenSurface ? m_args.fullscreenSurface(layer) : new QWidget(layer);
    grid->addWidget(surface, 0, 0);
    // The copy reports its exit through a weak pointer, so the call does nothing once these
    // controls are gone.
    QPointer<AppVideoControls> self(this);
    auto* copy = new AppVideoControls(
        m_args,
        [self](bool rebuild) {
            if (self) self->m_state->exitLayer(rebuild);
        },
        layer);
    // Shares the grid cell with the surface and, being created after it, lies on top of the
    // picture.
    grid->addWidget(copy, 0, 0);
    // Escape takes the same way out as the copy's own full-screen button.
    layer->onBack = [copy] { copy->state().requestExitLayer(); };
    m_layer = layer;
    m_layerControls = copy;
    layer->showFullScreen();
    layer->activateWindow();
    // Key presses go to the focused widget, so the window itself takes the focus to receive
    // Escape.
    layer->setFocus();
    return true;
}

void AppVideoControls::closeLayer() {
    QWidget* layer = m_layer.data();
    if (!layer) return;
    if (m_layerControls) m_layerControls->m_state->setPlayer(nullptr);  // the player may go before the window
    // Cleared before the window is really gone, so openLayer() can build a new one while the old
    // still waits for its deletion.
    m_layer = nullptr;
    m_layerControls = nullptr;
    layer->hide();
    // Later: the copy's own button may be the caller.
    layer->deleteLater();
}

}  // namespace zk
