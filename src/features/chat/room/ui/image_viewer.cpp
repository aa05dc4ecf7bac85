/*
 * Shows one chat picture on black, with zoom by double tap and wheel. ImageViewerView mirrors the
 * controller's state: its subscriptions run refresh(), which sets the save button and picks the
 * expired, text, loading or picture page. Once the bytes are there they are decoded and handed to
 * ZoomImageView. That view keeps the user's zoom as a transform apart from the fit to the window,
 * and apply() combines the two after a change of image, zoom or size. open() gives the controller
 * to the view as a child and starts it.
 */
#include "features/chat/room/ui/image_viewer.h"

#include "core/translator.h"
#include "features/chat/room/image_viewer_controller.h"
#include "features/chat/room/ui/media_viewer_parts.h"
#include "widgets/capped_image.h"
#include "widgets/kit_animation.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/overlay/overlay_dialogs.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/plain_tool_tip.h"
#include "widgets/ui/pull_refresh.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace zk {

namespace image_viewer_detail {

constexpr int kMaxSide = 2048;

// Mixes the six affine parts one by one. The zooms built in this file are a scale plus a move, so
// the steps between are too: halfway from scale 1 to 2.5 is 1.75.
QTransform lerp(const QTransform& a, const QTransform& b, double t) {
    auto mix = [t](double x, double y) { return x + (y - x) * t; };
    return QTransform(mix(a.m11(), b.m11()), mix(a.m12(), b.m12()), mix(a.m21(), b.m21()), mix(a.m22(), b.m22()),
                      mix(a.dx(), b.dx()), mix(a.dy(), b.dy()));
}

// Measures how long the two unit vectors become, so a move has no effect on the result and a
// rotation would not distort it.
double largestScale(const QTransform& t) {
    return std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
}

QToolButton* barButton(AppIcon icon, const QString& name, const QString& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    setPlainToolTip(b, tip);
    b->setIcon(AppIcons::icon(icon, Qt::white, 24));
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

}  // namespace image_viewer_detail

namespace ivd = image_viewer_detail;

ZoomImageView::ZoomImageView(TimeSource time, QWidget* parent) : QGraphicsView(parent) {
    setObjectName(QStringLiteral("image_viewer_view"));
    // setScene() does not take ownership, so the scene is given the view as its parent.
    setScene(new QGraphicsScene(this));
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(Qt::black);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setProperty(PullRefresh::kTakesDrag, true);
    // apply() places the picture itself, so the view must not shift it to hold an anchor point.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setRenderHint(QPainter::SmoothPixmapTransform);
    // The item exists from the start with an empty pixmap, so apply() can run on a resize before
    // there is an image.
    m_item = scene()->addPixmap(QPixmap());
    // The animation runs from 0 to 1, and each value becomes a zoom between m_from and m_to.
    m_animation = std::make_unique<KitAnimation>(time, kZoomMs, [this](double v) {
        m_zoom = ivd::lerp(m_from, m_to, v);
        apply();
    });
}

ZoomImageView::~ZoomImageView() = default;

void ZoomImageView::setImage(const QImage& image) {
    m_item->setPixmap(QPixmap::fromImage(image));
    scene()->setSceneRect(m_item->boundingRect());
    apply();
}

// A running animation is stopped first, or its next step would overwrite the zoom set here.
void ZoomImageView::setZoom(const QTransform& zoom) {
    m_animation->stop();
    m_zoom = zoom;
    apply();
}

bool ZoomImageView::animating() const { return m_animation->isRunning(); }

// Toggles between the plain fit and a close-up. The close-up starts from the fitted picture and
// not from the current zoom, so a slightly zoomed picture ends at the same place as an untouched
// one.
void ZoomImageView::doubleTapAt(const QPointF& at) {
    // Taken before the animation is set back to 0, which stands for m_from. A second tap during a
    // run thus continues from what is on screen.
    m_from = m_zoom;
    if (ivd::largestScale(m_zoom) > kZoomOutAbove) {
        m_to = QTransform();
    } else {
        // The tapped point q shows at 2.5 q - at.
        m_to = QTransform::fromScale(kZoomIn, kZoomIn) * QTransform::fromTranslate(-at.x(), -at.y());
    }
    m_animation->setValue(0);
    m_animation->animateTo(1, kZoomMs, KitAnimation::Curve::easeOut);
}

void ZoomImageView::mouseDoubleClickEvent(QMouseEvent* event) {
    doubleTapAt(event->position());
    event->accept();
}

void ZoomImageView::wheelEvent(QWheelEvent* event) {
    const double factor = event->angleDelta().y() > 0 ? 1.25 : 0.8;
    // The scale stays within 1 to 8. At 7 a step up would give 8.75 and is held at 8, so the step
    // applied is 8/7; at 1 a step down leaves the scale unchanged.
    const double next = std::clamp(ivd::largestScale(m_zoom) * factor, 1.0, 8.0);
    const double step = next / std::max(ivd::largestScale(m_zoom), 1e-6);
    const QPointF at = event->position();
    // Moves the pointer's position to the origin, scales, and moves back, so the spot under the
    // pointer stays put. With the pointer at x 200 and a step of 1.25, a detail at 240 goes to
    // 250.
    setZoom(m_zoom * QTransform::fromTranslate(-at.x(), -at.y()) * QTransform::fromScale(step, step) *
            QTransform::fromTranslate(at.x(), at.y()));
    event->accept();
}

void ZoomImageView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    apply();
}

void ZoomImageView::apply() {
    // The picture fitted inside the view and centred, then the user's zoom.
    const QRectF bounds = m_item->boundingRect();
    const QSizeF area = viewport()->size();
    QTransform fit;
    if (!bounds.isEmpty() && !area.isEmpty()) {
        // The 1.0 keeps small pictures at their own size. A 2000 x 1000 picture in an 800 x 600
        // view gets 0.4, the least of 0.4, 0.6 and 1, and is drawn 800 x 400 with 100 free above
        // and below.
        const double s = std::min({area.width() / bounds.width(), area.height() / bounds.height(), 1.0});
        fit = QTransform::fromScale(s, s) *
              QTransform::fromTranslate((area.width() - bounds.width() * s) / 2, (area.height() - bounds.height() * s) / 2);
    }
    // With the scene rectangle equal to the viewport and no view transform, scene units are
    // viewport pixels. That is why mouse positions can go into m_zoom directly.
    setSceneRect(QRectF(QPointF(0, 0), area));
    resetTransform();
    // Qt applies the left factor first, so the picture is fitted and then zoomed.
    m_item->setTransform(fit * m_zoom);
    viewport()->update();
}

ImageViewerView::ImageViewerView(ImageViewerController& controller, TimeSource time, QWidget* parent)
    : QWidget(parent), m_c(controller) {
    setObjectName(QStringLiteral("image_viewer"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#image_viewer { background: black; } QLabel { color: rgba(255,255,255,178); }"
                                 " QToolButton { background: transparent; border: none; }"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QHBoxLayout();
    bar->setContentsMargins(8, 8, 8, 8);
    QToolButton* close = ivd::barButton(AppIcon::close, QStringLiteral("image_viewer_close"), zk::tr(QStringLiteral("close")), this);
    m_save = ivd::barButton(AppIcon::download, QStringLiteral("image_viewer_save"), zk::tr(QStringLiteral("msg_save")), this);
    m_saving = new QLabel(QStringLiteral("…"), this);
    m_saving->setTextFormat(Qt::PlainText);
    m_saving->setObjectName(QStringLiteral("image_viewer_saving"));
    m_saving->setFixedSize(24, 24);
    m_saving->setAlignment(Qt::AlignCenter);
    bar->addWidget(close);
    bar->addStretch(1);
    bar->addWidget(m_saving);
    bar->addWidget(m_save);
    column->addLayout(bar);

    m_body = new QStackedWidget(this);
    // 0: expired
    m_body->addWidget(mediaExpiredPage(m_body, QColor(255, 255, 255, 178), std::nullopt, [c = &m_c] { c->retry(); }));
    // 1: a text
    m_text = new QLabel(m_body);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setObjectName(QStringLiteral("image_viewer_text"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_body->addWidget(m_text);
    // 2: loading, over the blur placeholder when there is one
    auto* loadingPage = new QWidget(m_body);
    auto* layers = new QGridLayout(loadingPage);
    layers->setContentsMargins(0, 0, 0, 0);
    // The controller may have no placeholder. Both widgets share one grid cell, and the ring's
    // widget is created later, so it lies on top.
    if (QWidget* blur = m_c.placeholder(loadingPage)) layers->addWidget(blur, 0, 0);
    auto* loading = new QWidget(loadingPage);
    layers->addWidget(loading, 0, 0);
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addStretch(1);
    m_ring = new QProgressBar(loading);
    m_ring->setObjectName(QStringLiteral("image_viewer_ring"));
    m_ring->setFixedWidth(160);
    m_ring->setTextVisible(false);
    m_ring->setRange(0, 0);
    m_percent = new QLabel(loading);
    m_percent->setTextFormat(Qt::PlainText);
    m_percent->setObjectName(QStringLiteral("image_viewer_percent"));
    m_percent->setAlignment(Qt::AlignCenter);
    loadingColumn->addWidget(m_ring, 0, Qt::AlignHCenter);
    loadingColumn->addSpacing(10);
    loadingColumn->addWidget(m_percent);
    loadingColumn->addStretch(1);
    m_body->addWidget(loadingPage);
    // 3: the picture
    m_view = new ZoomImageView(time, m_body);
    m_body->addWidget(m_view);
    column->addWidget(m_body, 1);

    ImageViewerController* c = &m_c;
    connect(close, &QToolButton::clicked, this, [this] { closeOwnRoute(this); });
    connect(m_save, &QToolButton::clicked, this, [c] { c->saveShown(); });
    const auto update = [this] { refresh(); };
    m_c.bytes().subscribe(this, [update](const auto&) { update(); });
    m_c.errorText().subscribe(this, [update](const QString&) { update(); });
    m_c.goneText().subscribe(this, [update](const QString&) { update(); });
    m_c.expired().subscribe(this, [update](bool) { update(); });
    m_c.saving().subscribe(this, [update](bool) { update(); });
    m_c.progress().subscribe(this, [update](double) { update(); });
    // The number itself is not used; a change makes refresh() ask canSave() again.
    m_c.saveRev().subscribe(this, [update](int) { update(); });
}

// Runs before QObject deletes the view's children, so a controller owned by the view can still be
// called.
ImageViewerView::~ImageViewerView() { m_c.close(); }

void ImageViewerView::refresh() {
    const bool saving = m_c.saving().get();
    // The button and the dots take turns in the same spot, and neither shows when the picture
    // cannot be saved.
    m_save->setVisible(m_c.canSave() && !saving);
    m_saving->setVisible(m_c.canSave() && saving);
    // The gone text takes precedence over an error text, and expiry, tested next, over both.
    const QString notice = !m_c.goneText().get().isEmpty() ? m_c.goneText().get() : m_c.errorText().get();
    if (m_c.expired().get()) {
        m_body->setCurrentIndex(0);
    } else if (!notice.isEmpty()) {
        m_text->setText(notice);
        m_body->setCurrentIndex(1);
    } else if (!m_c.bytes().get()) {
        const double p = m_c.progress().get();
        // Progress of 0.426 shows as 43%. At 0 the bar is a busy indicator with no number beside
        // it.
        if (p > 0) {
            m_ring->setRange(0, 100);
            m_ring->setValue(int(std::lround(std::clamp(p, 0.0, 1.0) * 100)));
            m_percent->setText(QString::number(std::lround(p * 100)) + QLatin1Char('%'));
        } else {
            m_ring->setRange(0, 0);
            m_percent->clear();
        }
        m_body->setCurrentIndex(2);
    } else {
        // Saving and progress changes come through here as well, so the picture is decoded only
        // the first time.
        if (!m_imageSet) {
            m_imageSet = true;
            const QImage image = cappedImage(*m_c.bytes().get(), image_viewer_detail::kMaxSide);
            // A null image means the bytes could not be turned into a picture, so the failure text
            // is shown in place of an empty view.
            if (image.isNull()) {
                m_text->setText(zk::tr(QStringLiteral("msg_load_failed")));
                m_body->setCurrentIndex(1);
                return;
            }
            m_view->setImage(image);
        }
        m_body->setCurrentIndex(3);
    }
}

// The view is constructed from a reference while the unique_ptr still owns the controller; only
// then is ownership released and passed to the view. The time source ends up driving the zoom
// animation.
QCoro::Task<> ImageViewerView::open(std::unique_ptr<ImageViewerController> controller, TimeSource time) {
    if (!controller || !OverlayHost::of()) return showMediaViewer(nullptr, std::nullopt);
    auto* view = new ImageViewerView(*controller, time);
    ImageViewerController* c = controller.release();
    c->setParent(view);
    c->start();
    return showMediaViewer(view, QColor(Qt::black));
}

}  // namespace zk
