#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_badge_paint.h"
#include "widgets/ui/text_scale.h"

#include "themes/themes.h"
#include "widgets/entity_badge.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zk {

namespace app_badge_detail {
constexpr int kPadX = 6;
constexpr int kPadY = 2;
constexpr int kIcon = 12;
constexpr int kIconGap = 3;
constexpr qreal kRadius = 6;
}  // namespace app_badge_detail

AppBadge::AppBadge(const QString& label, BadgeTone tone, std::optional<AppIcon> icon, QWidget* parent)
    : QWidget(parent), m_label(label), m_tone(tone), m_icon(icon) {
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAccessibleName(label);
}

void AppBadge::setText(const QString& label) {
    if (label == m_label) return;
    m_label = label;
    setAccessibleName(label);
    updateGeometry();
    update();
}

void AppBadge::setLabelPoints(qreal points) {
    if (points <= 0 || points == m_points) return;
    m_points = points;
    updateGeometry();
    update();
}

QFont AppBadge::labelFont() const {
    QFont f = font();
    f.setPointSizeF(KitTextScale::points(m_points));
    f.setWeight(QFont::DemiBold);
    return f;
}

int AppBadge::fixedPart() const {
    namespace d = app_badge_detail;
    return 2 * d::kPadX + (m_icon ? d::kIcon + d::kIconGap : 0);
}

QSize AppBadge::sizeHint() const {
    namespace d = app_badge_detail;
    const QFontMetricsF fm(labelFont());
    const int h = static_cast<int>(std::ceil(std::max<qreal>(fm.height(), m_icon ? d::kIcon : 0))) + 2 * d::kPadY;
    // Rounded up, so that the whole label fits where it is laid out at its hint.
    return {fixedPart() + static_cast<int>(std::ceil(fm.horizontalAdvance(m_label))) + 1, h};
}

QSize AppBadge::minimumSizeHint() const {
    // The icon stays; the label may shrink to its ellipsis.
    const QFontMetrics fm(labelFont());
    return {fixedPart() + fm.horizontalAdvance(QStringLiteral("…")), sizeHint().height()};
}

QString AppBadge::shownText() const {
    const QFontMetricsF fm(labelFont());
    return fm.elidedText(m_label, Qt::ElideRight, std::max(0, width() - fixedPart()));
}

void AppBadge::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) updateGeometry();
}

void AppBadge::paintEvent(QPaintEvent*) {
    namespace d = app_badge_detail;
    const BadgeColors colors = badgeColors(presentThemeColor(), m_tone);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), d::kRadius, d::kRadius);
    p.fillPath(box, colors.background);
    int x = d::kPadX;
    if (m_icon) {
        const QPixmap pm = AppIcons::pixmap(*m_icon, colors.foreground, d::kIcon, devicePixelRatioF());
        p.drawPixmap(QRect(x, (height() - d::kIcon) / 2, d::kIcon, d::kIcon), pm);
        x += d::kIcon + d::kIconGap;
    }
    p.setFont(labelFont());
    p.setPen(colors.foreground);
    p.drawText(QRect(x, 0, width() - x - d::kPadX, height()), Qt::AlignVCenter | Qt::AlignLeft, shownText());
}

QSize appBadgeSize(const QString& label, const QFont& font, qreal points) {
    namespace d = app_badge_detail;
    QFont f = font;
    f.setPointSizeF(KitTextScale::points(points));
    f.setWeight(QFont::DemiBold);
    const QFontMetricsF fm(f);
    // As AppBadge::sizeHint without the icon.
    return {2 * d::kPadX + static_cast<int>(std::ceil(fm.horizontalAdvance(label))) + 1,
            static_cast<int>(std::ceil(fm.height())) + 2 * d::kPadY};
}

void paintAppBadge(QPainter& p, const QRect& rect, const QString& label, BadgeTone tone, const QFont& font,
                   qreal points) {
    namespace d = app_badge_detail;
    const BadgeColors colors = badgeColors(presentThemeColor(), tone);
    QFont f = font;
    f.setPointSizeF(KitTextScale::points(points));
    f.setWeight(QFont::DemiBold);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect), d::kRadius, d::kRadius);
    p.fillPath(box, colors.background);
    p.setFont(f);
    p.setPen(colors.foreground);
    const QRect text = rect.adjusted(d::kPadX, 0, -d::kPadX, 0);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, QFontMetricsF(f).elidedText(label, Qt::ElideRight, text.width()));
    p.restore();
}

AppBadge* appEntityBadge(const EntityBadge& badge, const QString& key, QWidget* parent) {
    const EntityBadgeLook look = entityBadgeLook(badge);
    auto* tag = new AppBadge(badge.text(), look.tone, look.verified ? AppIcon::verifiedUser : AppIcon::shieldQuestion,
                             parent);
    if (!key.isEmpty()) tag->setObjectName(key);
    return tag;
}

}  // namespace zk
