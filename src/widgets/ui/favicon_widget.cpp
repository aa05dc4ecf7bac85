/*
 * Paints a site's picture cropped to a rounded tile, or a globe when there is none to draw.
 * Showing the widget hands host and scheme to the loader, whose icon and failure values come back
 * through two subscriptions. An arriving icon fills either the SVG renderer or the image, and
 * paintEvent picks its branch from those.
 */
#include "widgets/ui/favicon_widget.h"

#include "themes/themes.h"
#include "widgets/capped_image.h"
#include "widgets/favicon_loader.h"
#include "widgets/ui/app_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace zk {

FaviconWidget::FaviconWidget(QString host, QString scheme, FaviconLoader* loader, QWidget* parent)
    : QWidget(parent), m_host(std::move(host)), m_scheme(std::move(scheme)),
      m_loader(loader ? loader : new FaviconLoader({}, this)) {
    setObjectName(QStringLiteral("favicon"));
    // Ties a loader passed in by the caller to the widget's lifetime.
    m_loader->setParent(this);
    setFixedSize(kSide, kSide);
    m_loader->icon().subscribe(this, [this](const std::optional<FaviconIcon>& icon) {
        // Both forms are cleared first, so at most one is ever set, and bytes that do not decode
        // leave the globe showing instead of the previous icon.
        m_picture = QImage();
        m_svg.reset();
        if (icon && icon->isSvg) {
            auto svg = std::make_unique<QSvgRenderer>(icon->bytes);
            if (svg->isValid()) m_svg = std::move(svg);
        } else if (icon) {
            m_picture = cappedImage(icon->bytes, FaviconLoader::kDecodeSide);
        }
        update();
    });
    m_loader->failed().changes(this, [this](bool) { update(); });
}

// Defined here because the header only declares QSvgRenderer, and unique_ptr needs the complete
// type to delete it.
FaviconWidget::~FaviconWidget() = default;

bool FaviconWidget::showsFallback() const {
    return m_host.isEmpty() || m_loader->failed().get() || (!m_svg && m_picture.isNull());
}

void FaviconWidget::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    m_loader->start(m_host, m_scheme);
}

void FaviconWidget::paintEvent(QPaintEvent*) {
    const ThemeColor& tc = presentThemeColor();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF tile(0, 0, kSide, kSide);
    QPainterPath clip;
    clip.addRoundedRect(tile, kRadius, kRadius);
    if (showsFallback()) {
        QColor fill = tc.primary();
        fill.setAlphaF(0.08);
        p.fillPath(clip, fill);
        QColor globe = tc.primary();
        globe.setAlpha(tc.isDark() ? 200 : 160);
        const QRectF box((kSide - 28) / 2.0, (kSide - 28) / 2.0, 28, 28);
        p.drawPixmap(box, AppIcons::pixmap(AppIcon::globe, globe, 28, devicePixelRatioF()), QRectF());
        return;
    }
    p.setClipPath(clip);
    if (m_svg) {
        // Covering: the longer side overflows and is cut off.
        QSizeF natural = m_svg->defaultSize().isEmpty() ? tile.size() : QSizeF(m_svg->defaultSize());
        // A drawing of 100 × 50 becomes 104 × 52 and starts at x = -26, so the clip cuts 26 from
        // either side.
        const QSizeF covered = natural.scaled(tile.size(), Qt::KeepAspectRatioByExpanding);
        m_svg->render(&p, QRectF((kSide - covered.width()) / 2, (kSide - covered.height()) / 2, covered.width(),
                                 covered.height()));
        return;
    }
    const QSizeF covered = QSizeF(m_picture.size()).scaled(tile.size(), Qt::KeepAspectRatioByExpanding);
    p.drawImage(QRectF((kSide - covered.width()) / 2, (kSide - covered.height()) / 2, covered.width(), covered.height()),
                m_picture);
}

}  // namespace zk
