/*
 * Plays a video in a stack of four pages: expired, failed, loading and the picture. Changes in the
 * controller's state lead to refresh, which picks the page; a change of player first runs
 * syncPlayer, which sends the player's frames to the VideoSurface and puts controls on it. open
 * builds the view around the controller, makes the controller the view's child and only then
 * starts it. On the way out the controls are deleted before the controller is closed.
 */
#include "features/chat/room/ui/video_page.h"

#include "core/translator.h"
#include "features/chat/room/video_page_controller.h"
#include "features/chat/room/ui/media_viewer_parts.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_video_controls.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/plain_tool_tip.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace zk {

VideoSurface::VideoSurface(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("video_surface"));
    // Qt no longer clears the background before painting, so paintEvent has to cover the whole
    // widget itself; its black fill does that even when there is no frame.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// A null image clears the picture back to black. Frames that arrive faster than the widget
// repaints are merged by update(), and the latest one is drawn.
void VideoSurface::setFrame(const QImage& frame) {
    m_frame = frame;
    update();
}

void VideoSurface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (m_frame.isNull()) return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Fits the whole frame inside the widget and centres it. A 1920x1080 frame in an 800x800
    // widget becomes 800x450, drawn 175 pixels from the top with black above and below.
    const QSize fit = m_frame.size().scaled(size(), Qt::KeepAspectRatio);
    p.drawImage(QRect(QPoint((width() - fit.width()) / 2, (height() - fit.height()) / 2), fit), m_frame);
}

VideoPageView::VideoPageView(VideoPageController& controller, TimeSource time, QWidget* parent)
    : QWidget(parent), m_c(controller), m_time(time) {
    setObjectName(QStringLiteral("video_page"));
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the black set below would not show.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#video_page { background: black; } QLabel { color: rgba(255,255,255,178); }"
                                 " QToolButton { background: transparent; border: none; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(8, 8, 8, 8);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("video_page_close"));
    setPlainToolTip(close, zk::tr(QStringLiteral("close")));
    close->setIcon(AppIcons::icon(AppIcon::close, Qt::white, 24));
    close->setIconSize(QSize(24, 24));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    bar->addWidget(close);
    bar->addStretch(1);
    column->addLayout(bar);

    // The order in which the pages are added fixes their indices, and refresh selects by these
    // numbers; a page put in between would shift the later ones.
    m_body = new QStackedWidget(this);
    // 0: expired
    m_body->addWidget(mediaExpiredPage(m_body, QColor(255, 255, 255, 178), QMargins(24, 16, 24, 16), [c = &m_c] { c->retry(); }));
    // 1: the failure view
    auto* failure = new QWidget(m_body);
    auto* failureColumn = new QVBoxLayout(failure);
    failureColumn->setContentsMargins(24, 16, 24, 16);
    failureColumn->addStretch(1);
    m_error = new QLabel(failure);
    // Keeps text that looks like markup from being rendered as rich text.
    m_error->setTextFormat(Qt::PlainText);
    m_error->setObjectName(QStringLiteral("video_error_text"));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    failureColumn->addWidget(m_error);
    failureColumn->addSpacing(24);
    m_elsewhere = new QPushButton(failure);
    m_elsewhere->setObjectName(QStringLiteral("video_open_elsewhere"));
    m_elsewhere->setIcon(AppIcons::icon(m_c.canShareFiles() ? AppIcon::share : AppIcon::download, Qt::white, 18));
    m_elsewhere->setText(zk::tr(m_c.canShareFiles() ? QStringLiteral("msg_open_other_app") : QStringLiteral("msg_save")));
    failureColumn->addWidget(m_elsewhere);
    failureColumn->addStretch(1);
    m_body->addWidget(failure);
    // 2: loading over the blur placeholder
    auto* loadingPage = new QWidget(m_body);
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    loadingColumn->setContentsMargins(16, 0, 16, 0);
    loadingColumn->addStretch(1);
    m_ring = new QProgressBar(loadingPage);
    m_ring->setObjectName(QStringLiteral("video_progress_ring"));
    m_ring->setFixedWidth(160);
    m_ring->setTextVisible(false);
    // A range of 0 to 0 makes the bar a busy indicator until refresh has a fraction to show.
    m_ring->setRange(0, 0);
    m_percent = new QLabel(loadingPage);
    m_percent->setTextFormat(Qt::PlainText);
    m_percent->setObjectName(QStringLiteral("video_progress_percent"));
    m_percent->setAlignment(Qt::AlignCenter);
    m_percent->setStyleSheet(QStringLiteral("color: white; font-size: 13px;"));
    m_bytes = new QLabel(loadingPage);
    m_bytes->setTextFormat(Qt::PlainText);
    m_bytes->setObjectName(QStringLiteral("video_progress_bytes"));
    m_bytes->setAlignment(Qt::AlignCenter);
    m_bytes->setStyleSheet(QStringLiteral("font-size: 12px;"));
    loadingColumn->addWidget(m_ring, 0, Qt::AlignHCenter);
    loadingColumn->addSpacing(10);
    loadingColumn->addWidget(m_percent);
    loadingColumn->addSpacing(4);
    loadingColumn->addWidget(m_bytes);
    loadingColumn->addStretch(1);
    m_body->addWidget(loadingPage);
    // 3: the picture under the controls
    m_surface = new VideoSurface(m_body);
    m_body->addWidget(m_surface);
    column->addWidget(m_body, 1);

    VideoPageController* c = &m_c;
    connect(close, &QToolButton::clicked, this, [this] { closeOwnRoute(this); });
    connect(m_elsewhere, &QPushButton::clicked, this, [c] { c->openElsewhere(); });
    const auto update = [this] { refresh(); };
    m_c.errorText().subscribe(this, [update](const QString&) { update(); });
    m_c.expired().subscribe(this, [update](bool) { update(); });
    m_c.preparing().subscribe(this, [update](bool) { update(); });
    m_c.awaitingBytes().subscribe(this, [update](bool) { update(); });
    m_c.gotBytes().subscribe(this, [update](qint64) { update(); });
    m_c.totalBytes().subscribe(this, [update](const std::optional<qint64>&) { update(); });
    // The player is synced first, so the surface has its frame callback and controls before
    // refresh can bring the picture page forward.
    m_c.playerRev().subscribe(this, [this](int) {
        syncPlayer();
        refresh();
    });
    refresh();
}

VideoPageView::~VideoPageView() {
    // The controls let go of the player before the page does.
    delete m_controls.data();
    m_c.close();
}

void VideoPageView::syncPlayer() {
    PlayablePlayerPort* port = m_c.player();
    // The property remembers which port the controls were built for. It is compared as an address
    // and not dereferenced, since that player may no longer exist.
    if (m_controls && (!port || port != static_cast<PlayablePlayerPort*>(m_controls->property("zk_port").value<void*>()))) {
        // The test further down relies on m_controls becoming null with this delete. The surface
        // is cleared too, or the last frame of the old player would stay visible.
        delete m_controls.data();
        m_surface->setFrame(QImage());
    }
    // With the same player and its controls in place there is nothing to do, so a further revision
    // does not disturb playback.
    if (!port || m_controls) return;
    // The callback is stored in the port, which can outlive the surface while the view is being
    // destroyed; the guarded pointer turns a late frame into a no-op.
    QPointer<VideoSurface> surface(m_surface);
    port->setOnFrame([surface](const QImage& frame) {
        if (surface) surface->setFrame(frame);
    });
    AppVideoControlsArgs args;
    args.player = port;
    VideoPageController* c = &m_c;
    args.onPlay = [c] { return c->userPlay(); };
    args.time = m_time;
    auto* controls = new AppVideoControls(args, m_surface);
    controls->setProperty("zk_port", QVariant::fromValue(static_cast<void*>(port)));
    auto* grid = new QGridLayout(m_surface);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(controls, 0, 0);
    controls->show();
    m_controls = controls;
}

// The order of the tests is the precedence: expiry hides an error, and an error hides both loading
// and a player that already exists.
void VideoPageView::refresh() {
    if (m_c.expired().get()) {
        m_body->setCurrentIndex(0);
    } else if (!m_c.errorText().get().isEmpty()) {
        m_error->setText(m_c.errorText().get());
        // The button needs bytes to pass on, so a failure without them shows only its text.
        m_elsewhere->setVisible(m_c.hasShareBytes());
        m_body->setCurrentIndex(1);
    } else if (!m_c.player()) {
        const std::optional<double> f = m_c.fraction();
        if (f) {
            m_ring->setRange(0, 1000);
            // The bar rounds to thousandths while the percentage is cut down, so 100% is not shown
            // early: a fraction of 0.996 gives 996 on the bar and 99% as text.
            m_ring->setValue(int(std::lround(*f * 1000)));
            m_percent->setText(QString::number(int(std::floor(*f * 100))) + QLatin1Char('%'));
        } else {
            m_ring->setRange(0, 0);
            m_percent->clear();
        }
        m_percent->setVisible(f.has_value());
        m_bytes->setText(m_c.bytesText());
        m_body->setCurrentIndex(2);
    } else {
        m_body->setCurrentIndex(3);
    }
}

QCoro::Task<> VideoPageView::open(std::unique_ptr<VideoPageController> controller, TimeSource time) {
    // Without a controller or an overlay host no view is built; a controller passed in is
    // destroyed with its unique_ptr.
    if (!controller || !OverlayHost::of()) return showMediaViewer(nullptr, std::nullopt);
    auto* view = new VideoPageView(*controller, time);
    // Ownership moves from the unique_ptr to the view as QObject parent. The view keeps a
    // reference to the controller and calls close() in its destructor, so the controller has to
    // live until that body has run.
    VideoPageController* c = controller.release();
    c->setParent(view);
    // Started only after the view's constructor has subscribed, so the changes that starting
    // causes reach the page.
    c->start();
    return showMediaViewer(view, QColor(Qt::black));
}

}  // namespace zk
