/*
 * Loads a picture through the caller's loader, draws it as a rounded tile and opens a zoomable
 * viewer over the window. The constructor starts fetch(), which ends with either decoded bytes or
 * the failed flag, and refresh() turns that state into the spinner, the broken icon or the hand
 * cursor. A shared alive flag tells a late download whether its tile still exists. The viewer
 * decodes its own picture from the tile's bytes, is a child of the window rather than of the tile,
 * and is deleted by the tile's destructor if still open.
 */
#include "services/shop/media/ui/shop_private_image.h"

#include "core/uncaught_error.h"
#include "core/translator.h"
#include "services/shop/media/ui/kyc_image.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_logo_busy.h"
#include "widgets/ui/pull_refresh.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

namespace zk {

namespace shop_private_image_detail {

constexpr int kRadius = 8;

// The picture covering a square of side.
void drawCover(QPainter& p, const QImage& image, const QRect& box) {
    // Scales until both sides reach the box, then centres it, so the longer side overhangs evenly
    // and the caller's clip cuts it. A 200x100 picture in a 72x72 box becomes 144x72 and loses
    // about 36 pixels left and right.
    const QSize scaled = image.size().scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    QRect target(QPoint(0, 0), scaled);
    target.moveCenter(box.center());
    p.drawImage(target, image);
}

}  // namespace shop_private_image_detail

void wipeShopPrivateImage(QByteArray& bytes) { wipeKycImage(bytes); }

ShopPrivateImage::ShopPrivateImage(ShopPrivateImageArgs args, QWidget* parent)
    : QWidget(parent), m_args(std::move(args)) {
    setObjectName(m_args.keyPrefix + QStringLiteral("_thumb"));
    setFixedSize(m_args.size, m_args.height > 0 ? m_args.height : m_args.size);
    setAccessibleName(m_args.label);
    setFocusPolicy(Qt::TabFocus);
    m_spinner = new AppInlineSpinner({}, this);
    m_broken = new QLabel(this);
    m_broken->setObjectName(m_args.keyPrefix + QStringLiteral("_failed"));
    const ThemeColor& theme = presentThemeColor();
    QColor skin = theme.primary();
    skin.setAlpha(theme.isDark() ? 200 : 160);
    m_broken->setPixmap(AppIcons::pixmap(AppIcon::error, skin, 24, devicePixelRatioF()));
    m_broken->setAlignment(Qt::AlignCenter);
    m_broken->hide();
    refresh();
    // Comes last because the coroutine runs at once up to its first wait: a loader that is missing
    // or answers immediately reaches refresh() in here, which needs both child widgets. In that
    // case onFailed too can run before the constructor returns.
    runDetached(fetch(), QStringLiteral("shop private image"));
}

// The flag falls first, so a fetch still waiting leaves the tile alone when it resumes. The viewer
// goes next, before the bytes it was lent are zeroed; it needs the explicit delete because the
// tile is not its parent. If it was closed earlier, the QPointer is null and the delete does
// nothing.
ShopPrivateImage::~ShopPrivateImage() {
    *m_alive = false;
    delete m_viewer.data();
    m_image = QImage();
    wipeShopPrivateImage(m_bytes);
}

QCoro::Task<> ShopPrivateImage::fetch() {
    // Taken before the wait: the resumed code can ask whether the tile exists without touching any
    // member of it.
    std::weak_ptr<bool> alive = m_alive;
    std::optional<QByteArray> got;
    // A copy in this frame: the tile (and its copy) may go while the loader runs.
    const ShopPrivateLoader loader = m_args.loader;
    try {
        if (loader) got = co_await loader();
    } catch (...) {
        // A loader that throws counts as one that gave no bytes, so both end in the failed state
        // below.
        got.reset();
    }
    if (alive.expired() || !*alive.lock()) {
        // The tile went while the bytes were on their way: they are never shown.
        if (got) wipeShopPrivateImage(*got);
        co_return;
    }
    if (got && !got->isEmpty()) {
        // The tile draws the first provider's picture; the viewer decodes the second one from the
        // same bytes.
        m_image = kycImageProviders(*got)[0].decode();
        if (m_image.isNull()) {
            // Bytes that are no picture fail as a lost download does, so the caller offers its retry.
            wipeShopPrivateImage(*got);
        } else {
            // Bytes are kept only once they have decoded, so hasBytes() also means there is a
            // picture to draw and to open.
            m_bytes = std::move(*got);
        }
    }
    m_failed = m_image.isNull();
    refresh();
    // The callback runs last, when the flag and the icon are already up to date and nothing after
    // it uses the tile.
    if (m_failed && m_args.onFailed) m_args.onFailed();
}

void ShopPrivateImage::refresh() {
    // Loading is derived, not stored: no bytes and no failure yet. Once fetch() has finished,
    // either the bytes or the failed flag is set, so the spinner cannot stay.
    const bool loading = m_bytes.isEmpty() && !m_failed;
    m_spinner->setVisible(loading);
    m_broken->setVisible(m_failed);
    // No layout places these two children, so each refresh positions them again, also after a
    // resize.
    m_broken->setGeometry(rect());
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
    setCursor(hasBytes() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void ShopPrivateImage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    refresh();
}

void ShopPrivateImage::paintEvent(QPaintEvent*) {
    namespace d = shop_private_image_detail;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), d::kRadius, d::kRadius);
    p.setClipPath(clip);
    p.fillRect(rect(), presentThemeColor().fieldFill());
    // Without a picture just the rounded background is painted; the spinner or the broken icon
    // lies above it as a child widget.
    if (m_image.isNull()) return;
    if (m_args.fit) {
        // Here the whole picture stays visible: 200x100 in a 72x72 tile becomes 72x36, with 18
        // pixels of background above and below.
        QRect target(QPoint(0, 0), m_image.size().scaled(size(), Qt::KeepAspectRatio));
        target.moveCenter(rect().center());
        p.drawImage(target, m_image);
    } else {
        d::drawCover(p, m_image, rect());
    }
    if (!m_shown) {
        // Set before the call is queued, so a repaint that comes before the timer fires does not
        // queue a second one.
        m_shown = true;
        // After this frame, and only while the tile still stands.
        if (m_args.onShown) QTimer::singleShot(0, this, [this] { m_args.onShown(); });
    }
}

ShopPrivateImageViewer* ShopPrivateImage::openViewer() {
    if (!hasBytes()) return nullptr;
    // An open viewer is handed back instead of stacking another. The QPointer clears itself when
    // the viewer is deleted, so a later click builds a new one.
    if (m_viewer) return m_viewer;
    QWidget* host = window();
    // A tile that is itself the window gives no parent, and the viewer then opens as a window of
    // its own.
    m_viewer = new ShopPrivateImageViewer(m_bytes, m_args.label, m_args.keyPrefix, host == this ? nullptr : host);
    m_viewer->show();
    m_viewer->raise();
    m_viewer->setFocus();
    return m_viewer;
}

void ShopPrivateImage::mouseReleaseEvent(QMouseEvent* e) {
    // A press that is dragged off the tile before the release opens nothing.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) openViewer();
    QWidget::mouseReleaseEvent(e);
}

void ShopPrivateImage::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        openViewer();
        return;
    }
    QWidget::keyPressEvent(e);
}

ShopPrivateImageViewer::ShopPrivateImageViewer(const QByteArray& bytes, const QString& label, const QString& keyPrefix,
                                               QWidget* parent)
    : QWidget(parent) {
    setObjectName(keyPrefix + QStringLiteral("_viewer"));
    setAttribute(Qt::WA_StyledBackground);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    if (parent) setGeometry(parent->rect());
    m_image = kycImageProviders(bytes)[1].decode();
    auto* scene = new QGraphicsScene(this);
    m_view = new QGraphicsView(scene, this);
    m_view->setObjectName(keyPrefix + QStringLiteral("_viewer_view"));
    m_view->setBackgroundBrush(Qt::black);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setDragMode(QGraphicsView::ScrollHandDrag);
    m_view->setProperty(PullRefresh::kTakesDrag, true);
    // Wheel zoom keeps the point under the cursor in place.
    m_view->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    m_view->setRenderHint(QPainter::SmoothPixmapTransform);
    m_view->setAccessibleName(label);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Wheel events reach the viewport, not the view itself, so the filter has to sit there to zoom
    // before the view scrolls.
    m_view->viewport()->installEventFilter(this);
    if (!m_image.isNull()) scene->addItem(new QGraphicsPixmapItem(QPixmap::fromImage(m_image)));
    m_close = new QToolButton(this);
    m_close->setObjectName(keyPrefix + QStringLiteral("_viewer_close"));
    m_close->setIcon(AppIcons::icon(AppIcon::close, Qt::white, 24));
    m_close->setIconSize(QSize(24, 24));
    m_close->setAutoRaise(true);
    m_close->setToolTip(zk::tr(QStringLiteral("close")));
    m_close->setAccessibleName(zk::tr(QStringLiteral("close")));
    // Deletion waits for the event loop, because the button sending this signal is a child of the
    // viewer and must outlive its own click.
    connect(m_close, &QToolButton::clicked, this, &QObject::deleteLater);
    // A child widget does not follow its parent's size by itself; eventFilter() watches for the
    // parent's resize and fits again.
    if (parent) parent->installEventFilter(this);
    fit();
}

ShopPrivateImageViewer::~ShopPrivateImageViewer() {
    // The scene's item holds a pixmap copy of the picture, so clearing the scene lets go of that
    // copy along with m_image.
    if (m_view) m_view->scene()->clear();
    m_image = QImage();
}

void ShopPrivateImageViewer::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // The view's viewport has its size only once shown: fitting before that scales to nothing.
    fit();
}

// Runs at construction, on show and whenever the parent resizes. It needs m_view and m_close to
// exist, and it drops any wheel zoom, returning to the whole picture.
void ShopPrivateImageViewer::fit() {
    if (parentWidget()) setGeometry(parentWidget()->rect());
    m_view->setGeometry(rect());
    m_close->move(12, 12);
    m_close->raise();
    if (!m_image.isNull()) {
        m_view->resetTransform();
        m_view->fitInView(m_view->scene()->itemsBoundingRect(), Qt::KeepAspectRatio);
    }
}

bool ShopPrivateImageViewer::eventFilter(QObject* watched, QEvent* e) {
    if (watched == parentWidget() && e->type() == QEvent::Resize) fit();
    if (watched == m_view->viewport() && e->type() == QEvent::Wheel) {
        auto* w = static_cast<QWheelEvent*>(e);
        // The two factors undo each other: 1.25 x 0.8 = 1, so one step in and one step out give
        // the earlier scale.
        const double f = w->angleDelta().y() > 0 ? 1.25 : 0.8;
        m_view->scale(f, f);
        // Consumed here, otherwise the view would scroll as well as zoom.
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void ShopPrivateImageViewer::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        deleteLater();
        return;
    }
    QWidget::keyPressEvent(e);
}

}  // namespace zk
