/*
 * Draws a round icon from a bundled picture, or a letter on a tinted disc when no picture loaded.
 * The constructor settles the choice once, and each paint only tests whether the pixmap is null.
 */
#include "page_parts/wallet/parts/ui/wc_peer_icon.h"

#include "themes/themes.h"

#include <QPainter>
#include <QPainterPath>

namespace zk {

WcPeerIcon::WcPeerIcon(const QString& asset, const QString& initial, int size, QWidget* parent)
    : QWidget(parent), m_initial(initial), m_size(size) {
    if (!asset.isEmpty()) m_logo = QPixmap(QStringLiteral(":/") + asset);
    // A path that loads nothing leaves the pixmap null too, so it counts as a placeholder just
    // like an empty asset.
    if (m_logo.isNull()) setObjectName(QStringLiteral("wc_peer_icon_placeholder"));
    setFixedSize(size, size);
    setAccessibleName(QString());
}

void WcPeerIcon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, m_size, m_size);
    QPainterPath circle;
    circle.addEllipse(r);
    if (!m_logo.isNull()) {
        p.setClipPath(circle);
        p.drawPixmap(r.toRect(), m_logo.scaled(m_size, m_size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
        return;
    }
    const ThemeColor& theme = presentThemeColor();
    QColor tint = theme.primary();
    tint.setAlphaF(theme.isDark() ? 0.16 : 0.08);
    p.fillPath(circle, tint);
    QFont f = font();
    f.setBold(true);
    // Size 40 gives int(16.8) = 16 pixels; the floor of 1 keeps tiny icons off zero, which
    // setPixelSize rejects.
    f.setPixelSize(qMax(1, int(m_size * 0.42)));
    p.setFont(f);
    p.setPen(theme.primary());
    p.drawText(r, Qt::AlignCenter, m_initial);
}

}  // namespace zk
