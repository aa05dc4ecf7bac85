/*
 * Paints a filled circle with the first letter of the translated title, in a widget whose size is
 * fixed at construction to the logo size plus its paddings.
 */
#include "widgets/ui/logo_widget.h"

#include "core/translator.h"
#include "themes/themes.h"

#include <QPainter>

namespace zk {

LogoWidget::LogoWidget(int width, int height, QMargins paddings, QWidget* parent)
    : QWidget(parent), m_size(width, height), m_paddings(paddings) {
    setFixedSize(sizeHint());
}

QSize LogoWidget::sizeHint() const {
    return m_size + QSize(m_paddings.left() + m_paddings.right(), m_paddings.top() + m_paddings.bottom());
}

void LogoWidget::paintEvent(QPaintEvent*) {
    const ThemeColor& tc = presentThemeColor();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect r = rect().marginsRemoved(m_paddings);
    // The shorter side sets the diameter, so the circle stays round and centred in an oblong area.
    const int d = std::min(r.width(), r.height());
    // QRect::center() rounds down on even sizes; the float centre keeps the circle whole.
    const QPointF c = QRectF(r).center();
    const QRectF circle(c.x() - d / 2.0, c.y() - d / 2.0, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(tc.primary());
    p.drawEllipse(circle);
    const QString name = zk::tr(QStringLiteral("title")).trimmed();
    // With a blank title the plain circle stays.
    if (name.isEmpty()) return;
    QFont f = font();
    f.setBold(true);
    // The letter is 45 % of the diameter, at least 8 pixels: a circle of 48 gives 21.
    f.setPixelSize(std::max(8, d * 9 / 20));
    p.setFont(f);
    p.setPen(tc.onPrimary());
    p.drawText(circle, Qt::AlignCenter, name.left(1).toUpper());
}

}  // namespace zk
