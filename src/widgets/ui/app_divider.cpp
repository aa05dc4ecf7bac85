#include "widgets/ui/app_divider.h"

#include "themes/themes.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace zk {

AppDivider::AppDivider(int height, int indent, int endIndent, QWidget* parent)
    : QWidget(parent), m_indent(indent), m_endIndent(endIndent) {
    setFixedHeight(std::max(1, height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void AppDivider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(QRect(m_indent, height() / 2, std::max(0, width() - m_indent - m_endIndent), 1),
               m_color.isValid() ? m_color : presentThemeColor().divider());
}

DividerWidget::DividerWidget(const QString& text, int height, QWidget* parent) : QWidget(parent), m_text(text) {
    setObjectName(QStringLiteral("divider_widget"));
    setFixedHeight(std::max(height, fontMetrics().height()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int DividerWidget::captionMaxWidth(int windowWidth) {
    if (windowWidth <= 0) return kCaptionMax;
    return std::min(kCaptionMax, static_cast<int>(std::floor(windowWidth * 0.6)));
}

QRect DividerWidget::captionRect() const {
    const int rowWidth = std::min(kRowWidth, width());
    const int left = (width() - rowWidth) / 2;
    if (m_text.isEmpty()) return QRect(left + rowWidth / 2, 0, 0, height());
    const QWidget* top = window();
    const int limit = captionMaxWidth(top ? top->width() : 0);
    // The whole advance, rounded up: a width rounded down elides a text that fits.
    const int advance = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_text)));
    const int w = std::min(limit, advance);
    return QRect(left + (rowWidth - w) / 2, 0, w, height());
}

QString DividerWidget::shownText() const {
    return fontMetrics().elidedText(m_text, Qt::ElideRight, captionRect().width());
}

void DividerWidget::paintEvent(QPaintEvent*) {
    const ThemeColor& tc = presentThemeColor();
    QPainter p(this);
    const int rowWidth = std::min(kRowWidth, width());
    const int left = (width() - rowWidth) / 2;
    const QRect caption = captionRect();
    const int indent = m_text.isEmpty() ? 0 : 15;
    const int y = height() / 2;
    p.fillRect(QRect(left + indent, y, std::max(0, caption.left() - left - 2 * indent), 1), tc.divider());
    const int rightStart = caption.right() + 1 + indent;
    p.fillRect(QRect(rightStart, y, std::max(0, left + rowWidth - indent - rightStart), 1), tc.divider());
    if (!m_text.isEmpty()) {
        p.setPen(tc.muted());
        p.drawText(caption, Qt::AlignCenter, shownText());
    }
}

}  // namespace zk
