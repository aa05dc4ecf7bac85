/*
 * Shows a tool button whose look follows one number, the count of active filters. The constructor
 * and setCount clamp and store that count, then call restyle, which picks the icon, its colour and
 * the tooltip and asks for a repaint. paintEvent lets the base class draw the button and then lays
 * the badge from badgeText over it.
 */
#include "widgets/ui/app_filter_button.h"
#include "core/text/count_text.h"
#include "widgets/ui/plain_tool_tip.h"
#include "widgets/ui/text_scale.h"

#include "core/translator.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"

#include <QPainter>
#include <QPaintEvent>

namespace zk {

AppFilterButton::AppFilterButton(int count, std::function<void()> onPressed, bool compact, QWidget* parent)
    : QToolButton(parent), m_count(std::max(0, count)), m_compact(compact) {
    setObjectName(QStringLiteral("search_filter"));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(compact ? QSize(32, 32) : QSize(40, 40));
    // An empty callback is left unconnected, since calling an empty std::function throws.
    if (onPressed) connect(this, &QToolButton::clicked, this, [cb = std::move(onPressed)] { cb(); });
    restyle();
}

void AppFilterButton::setCount(int count) {
    m_count = std::max(0, count);
    restyle();
}

std::optional<QString> AppFilterButton::badgeText() const {
    if (!isActive()) return std::nullopt;
    // An empty string still counts as a badge: paintEvent tests for a value first, then for
    // emptiness, which means the dot.
    return m_compact ? QString() : QString::number(m_count);
}

void AppFilterButton::restyle() {
    const ThemeColor& tc = presentThemeColor();
    const QColor color = isActive() ? tc.primary() : m_compact ? tc.muted() : palette().color(QPalette::WindowText);
    setIcon(AppIcons::icon(isActive() ? AppIcon::filterFilled : AppIcon::filter, color, 20));
    setIconSize(QSize(20, 20));
    setPlainToolTip(this, isActive() ? zk::trCount(QStringLiteral("filter_active"), m_count)
                          : zk::tr(QStringLiteral("filter_title")));
    update();
}

void AppFilterButton::paintEvent(QPaintEvent* e) {
    QToolButton::paintEvent(e);
    const auto badge = badgeText();
    if (!badge) return;
    const ThemeColor& tc = presentThemeColor();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(tc.primary());
    // In the 40 pixel button this is (27, 12), in the compact one (23, 8).
    const QPointF corner(width() / 2.0 + 7, height() / 2.0 - 8);
    if (badge->isEmpty()) {
        p.drawEllipse(corner, 4, 4);
        return;
    }
    QFont f = font();
    f.setPixelSize(KitTextScale::pixels(9));
    f.setBold(true);
    p.setFont(f);
    // One digit keeps the minimum of 14, a circle at radius 7; text 12 wide gives a pill of 18.
    const qreal w = std::max<qreal>(14, QFontMetricsF(f).horizontalAdvance(*badge) + 6);
    const QRectF box(corner.x() - w / 2, corner.y() - 7, w, 14);
    p.drawRoundedRect(box, 7, 7);
    p.setPen(tc.onPrimary());
    p.drawText(box, Qt::AlignCenter, *badge);
}

}  // namespace zk
