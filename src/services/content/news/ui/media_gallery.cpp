/*
 * Shows pictures as pages side by side in one graphics scene and moves the view over them. Mouse
 * events set m_axis, m_dx and m_drag, and layoutPages() turns these and m_index into the part of
 * the scene on view, so a change to them shows only after it runs. Taps, long or fast vertical
 * drags and Escape all end in closeRequested, which open() connects to the overlay entry. While
 * m_zoomed is set, paging and dragging are off.
 */
#include "services/content/news/ui/media_gallery.h"

#include "core/translator.h"
#include "services/content/news/ui/news_image.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/text_scale.h"

#include <QApplication>
#include <QDateTime>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace zk {

namespace media_gallery_detail {

// The thumbnail under the full picture, both fitted inside the page.
QWidget* layered(const MediaGalleryArgs& args, int i) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("media_gallery_page_") + QString::number(i));
    page->setAttribute(Qt::WA_TranslucentBackground);
    page->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* stack = new QStackedLayout(page);
    stack->setStackingMode(QStackedLayout::StackAll);
    stack->setContentsMargins(0, 0, 0, 0);
    // There may be fewer thumbnails than pictures; such a page has the full layer alone.
    const QString thumb = i < args.thumbs.size() ? args.thumbs.at(i) : QString();
    const auto layer = [&](const QString& url, bool full) -> QWidget* {
        // A supplied image factory replaces NewsImage altogether and gets the page as the parent
        // for its widget.
        if (args.image) return args.image(url, full, page);
        NewsImageArgs a;
        a.url = url;
        a.full = full;
        a.fit = NewsImageFit::contain;
        a.cap = full ? 2048 : 1080;
        a.persist = args.persist;
        auto* img = new NewsImage(args.caches, a, page);
        img->setAttribute(Qt::WA_TranslucentBackground);
        return img;
    };
    QWidget* full = layer(args.urls.at(i), true);
    if (!thumb.isEmpty()) {
        // layersOf() finds the layers by the "galleryLayer" property, so a layer without it would
        // be left out there.
        QWidget* under = layer(thumb, false);
        under->setProperty("galleryLayer", QStringLiteral("thumb"));
        stack->addWidget(under);
    }
    full->setProperty("galleryLayer", QStringLiteral("full"));
    stack->addWidget(full);
    // In StackAll mode the layout keeps its current widget on top, and that is the first one
    // added, here the thumbnail. Without the raise it would cover the full picture.
    full->raise();
    return page;
}

}  // namespace media_gallery_detail

MediaGallery::MediaGallery(MediaGalleryArgs args, QWidget* parent) : QGraphicsView(parent), m_args(std::move(args)) {
    namespace d = media_gallery_detail;
    setObjectName(QStringLiteral("media_gallery"));
    setProperty(PullRefresh::kTakesDrag, true);  // swiped between pictures or down to close
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("QGraphicsView { background: transparent; }"));
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setFocusPolicy(Qt::StrongFocus);
    auto* scene = new QGraphicsScene(this);
    setScene(scene);
    // Pages for all addresses are built at once, and the scene takes them over through their
    // proxies. m_pageWidgets and m_pages share the same index.
    for (int i = 0; i < m_args.urls.size(); ++i) {
        QWidget* page = d::layered(m_args, i);
        m_pageWidgets << page;
        m_pages << scene->addWidget(page);
    }
    // The empty list is handled apart because std::clamp needs an upper bound not below the lower
    // one, and size - 1 would be -1.
    m_index = m_args.urls.isEmpty() ? 0 : std::clamp(m_args.initial, 0, static_cast<int>(m_args.urls.size()) - 1);

    m_top = new QWidget(this);
    m_top->setObjectName(QStringLiteral("media_gallery_top"));
    auto* row = new QHBoxLayout(m_top);
    row->setContentsMargins(8, 8, 16, 8);
    m_close = new QToolButton(m_top);
    m_close->setObjectName(QStringLiteral("media_gallery_close"));
    m_close->setIcon(AppIcons::icon(AppIcon::close, Qt::white, 24));
    m_close->setIconSize(QSize(24, 24));
    m_close->setAutoRaise(true);
    m_close->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border: none; }"));
    m_close->setToolTip(zk::tr(QStringLiteral("close")));
    m_close->setAccessibleName(zk::tr(QStringLiteral("close")));
    connect(m_close, &QToolButton::clicked, this, &MediaGallery::closeRequested);
    row->addWidget(m_close);
    row->addStretch(1);
    if (count() > 1) {
        m_counter = new QLabel(m_top);
        m_counter->setTextFormat(Qt::PlainText);
        m_counter->setObjectName(QStringLiteral("media_gallery_counter"));
        m_counter->setFont(KitTextScale::sized(m_counter->font(), 14));
        m_counter->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        row->addWidget(m_counter);
    }
    // A tap closes only after the double-click interval, which gives mouseDoubleClickEvent() time
    // to stop the timer and zoom instead.
    m_tap = new QTimer(this);
    m_tap->setSingleShot(true);
    m_tap->setInterval(QApplication::doubleClickInterval());
    connect(m_tap, &QTimer::timeout, this, &MediaGallery::closeRequested);
    updateCounter();
}

MediaGallery::~MediaGallery() = default;

QList<QWidget*> MediaGallery::layersOf(int page) const {
    QList<QWidget*> out;
    if (page < 0 || page >= m_pageWidgets.size()) return out;
    for (QWidget* w : m_pageWidgets.at(page)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->property("galleryLayer").isValid()) out << w;
    }
    return out;
}

// Pages out of range are ignored, so callers may pass m_index - 1 or + 1 at either end without
// checking.
void MediaGallery::setIndex(int page) {
    if (m_zoomed || page < 0 || page >= count() || page == m_index) return;
    m_index = page;
    layoutPages();
    updateCounter();
}

void MediaGallery::toggleZoom(const QPointF& at) {
    if (m_index >= m_pages.size()) return;
    QGraphicsProxyWidget* page = m_pages.at(m_index);
    if (m_zoomed) {
        page->setTransform(QTransform());
        m_zoomed = false;
    } else {
        // About the tapped point: a move by -1.5 times the point, then the scale.
        const QPointF local = page->mapFromScene(mapToScene(at.toPoint()));
        // QTransform applies the later call first, so a point is scaled and then moved. With a
        // zoom of 2.5 and a tap at x = 100, the result is 100 * 2.5 - 150 = 100: the tapped point
        // stays where it is.
        QTransform t;
        t.translate(-(kZoom - 1) * local.x(), -(kZoom - 1) * local.y());
        t.scale(kZoom, kZoom);
        page->setTransform(t);
        m_zoomed = true;
    }
    viewport()->update();
}

void MediaGallery::endDrag(double dy, double velocity) {
    if (m_zoomed) return;
    // Distance or speed alone is enough, upwards as well as downwards. m_drag is not reset when
    // closing, so the picture does not jump back first.
    if (std::abs(dy) > kCloseDrag || std::abs(velocity) > kCloseVelocity) {
        Q_EMIT closeRequested();
        return;
    }
    m_drag = 0;
    layoutPages();
}

// At width 400 and page 2 the view starts at x = 800; a drag of 50 px to the left makes m_dx -50
// and the start 850, which brings in the next page. A downward drag of 80 starts the view at y =
// -80, so the picture appears 80 px lower.
void MediaGallery::layoutPages() {
    const QSize s = viewport()->size();
    for (int i = 0; i < m_pages.size(); ++i) {
        m_pages.at(i)->setGeometry(QRectF(QPointF(i * s.width(), 0), QSizeF(s)));
    }
    scene()->setSceneRect(QRectF(0, 0, std::max(1, count()) * s.width(), s.height()));
    // The view looks at the current page, moved down by the drag and sideways by a drag in progress.
    const QPointF origin(m_index * s.width() - (m_axis == 1 ? m_dx : 0), -m_drag);
    // The view gets its own scene rect because centerOn() would otherwise stop at the scene's
    // edges, and neither a vertical drag nor a pull past the first or last page would show.
    setSceneRect(QRectF(origin, QSizeF(s)));
    centerOn(QRectF(origin, QSizeF(s)).center());
    viewport()->update();
}

void MediaGallery::placeChrome() {
    m_top->setGeometry(0, 0, width(), m_top->sizeHint().height());
    m_top->raise();
}

void MediaGallery::updateCounter() {
    if (m_counter) m_counter->setText(QString::number(m_index + 1) + QStringLiteral(" / ") + QString::number(count()));
}

void MediaGallery::resizeEvent(QResizeEvent* e) {
    QGraphicsView::resizeEvent(e);
    layoutPages();
    placeChrome();
}

void MediaGallery::drawBackground(QPainter* p, const QRectF& rect) {
    // The black fades with the distance dragged either way: 100 px gives 0.75, an alpha of 191,
    // and from 400 px on it is fully transparent.
    const double opacity = std::clamp(1.0 - std::abs(m_drag) / 400.0, 0.0, 1.0);
    p->fillRect(rect, QColor(0, 0, 0, static_cast<int>(std::lround(255 * opacity))));
}

void MediaGallery::mousePressEvent(QMouseEvent* e) {
    m_pressAt = e->position();
    m_pressMs = QDateTime::currentMSecsSinceEpoch();
    m_pressed = true;
    m_moved = false;
    m_axis = 0;
    m_dx = 0;
    e->accept();
}

void MediaGallery::mouseMoveEvent(QMouseEvent* e) {
    if (!m_pressed || m_zoomed) return;
    const QPointF d = e->position() - m_pressAt;
    // The direction is fixed once the pointer passes the start distance and holds until the next
    // press or release, so one gesture cannot both page and close.
    if (m_axis == 0 && d.manhattanLength() > QApplication::startDragDistance()) {
        m_axis = std::abs(d.x()) > std::abs(d.y()) ? 1 : 2;
        m_moved = true;
    }
    if (m_axis == 1) m_dx = d.x();
    if (m_axis == 2) m_drag = d.y();
    layoutPages();
    e->accept();
}

void MediaGallery::mouseReleaseEvent(QMouseEvent* e) {
    if (!m_pressed) return;
    m_pressed = false;
    const QPointF d = e->position() - m_pressAt;
    // At least 1 ms is assumed, so the speed below never divides by zero. It is the average over
    // the whole press: 60 px in 100 ms is 600 px per second.
    const double seconds = std::max<qint64>(1, QDateTime::currentMSecsSinceEpoch() - m_pressMs) / 1000.0;
    const int axis = m_axis;
    // Cleared before any layout below, so that the view lands exactly on a page; the local copy
    // still tells which way the drag went.
    m_axis = 0;
    m_dx = 0;
    if (!m_moved) {
        m_tap->start();
    } else if (axis == 1) {
        // More than a fifth of the width turns the page: at width 400, -90 goes to the next, 90 to
        // the previous, and 80 stays.
        const int step = d.x() < -width() / 5.0 ? 1 : d.x() > width() / 5.0 ? -1 : 0;
        if (step != 0) setIndex(m_index + step);
        // Needed even after setIndex(), which returns without a layout at the first and last page
        // and would leave the view off its place.
        layoutPages();
    } else if (axis == 2) {
        endDrag(d.y(), d.y() / seconds);
    }
    e->accept();
}

// Qt sends press, release, double click, release. The first release started the close timer, which
// is stopped here; clearing m_pressed makes the second release return early instead of starting it
// again.
void MediaGallery::mouseDoubleClickEvent(QMouseEvent* e) {
    m_tap->stop();
    m_pressed = false;
    toggleZoom(e->position());
    e->accept();
}

void MediaGallery::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Left:
            setIndex(m_index - 1);
            break;
        case Qt::Key_Right:
            setIndex(m_index + 1);
            break;
        case Qt::Key_Escape:
            Q_EMIT closeRequested();
            break;
        // Other keys go to the base class, which decides itself whether to accept them.
        default:
            QGraphicsView::keyPressEvent(e);
            return;
    }
    e->accept();
}

// Answers an empty value at once when there is no host or no picture; otherwise it waits for the
// outcome of the overlay entry.
QCoro::Task<std::any> MediaGallery::open(QWidget* context, MediaGalleryArgs args, OverlayHost* host) {
    if (!host) host = OverlayHost::of(context);
    if (!host || args.urls.isEmpty()) co_return std::any();
    auto* gallery = new MediaGallery(std::move(args));
    OverlayOptions o;
    o.placement = OverlayOptions::Placement::fill;
    // The gallery paints its own black, which fades during a drag; a coloured barrier would stay
    // visible behind it.
    o.barrierColor = Qt::transparent;
    o.barrierDismissible = false;
    OverlayEntry* entry = host->push(gallery, o);
    QPointer<OverlayEntry> alive = entry;
    connect(gallery, &MediaGallery::closeRequested, entry, [alive] {
        if (alive) alive->finish();
    });
    // Without the focus the arrow keys and Escape would not reach keyPressEvent().
    gallery->setFocus();
    OverlayResultAwaiter answer{entry->outcome()};
    co_return co_await answer;
}

}  // namespace zk
