#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_badge_paint.h"
#include "widgets/ui/text_scale.h"

#include "themes/themes.h"
#include "widgets/entity_badge.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace zk {

namespace app_badge_detail {
constexpr int kPadX = 6;
constexpr int kPadY = 2;
constexpr int kIcon = 12;
constexpr int kIconGap = 3;
constexpr qreal kRadius = 6;

// A label's measures in a font, for every badge at once: rows of a list make the same
// few tags ("product", a state) again and again.
struct TextSizes {
    int advance = 0;   // the label's width, rounded up
    qreal height = 0;  // the font's
    int ellipsis = 0;  // the ellipsis's width
};
const TextSizes& textSizes(const QString& label, const QFont& font) {
    static QHash<QString, TextSizes> sizes;
    const QString key = label + QChar(0x1f) + font.key();
    if (const auto it = sizes.constFind(key); it != sizes.cend()) return *it;
    const QFontMetricsF fm(font);
    const TextSizes t{static_cast<int>(std::ceil(fm.horizontalAdvance(label))), fm.height(),
                      QFontMetrics(font).horizontalAdvance(QStringLiteral("…"))};
    if (sizes.size() >= 256) sizes.clear();
    return *sizes.insert(key, t);
}
}  // namespace app_badge_detail

AppBadge::AppBadge(const QString& label, BadgeTone tone, std::optional<AppIcon> icon, QWidget* parent)
    : QWidget(parent), m_label(label), m_tone(tone), m_icon(icon) {
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAccessibleName(label);
}

AppBadge::~AppBadge() = default;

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

const AppBadge::Measures& AppBadge::measures() const {
    namespace d = app_badge_detail;
    const QFont f = labelFont();
    if (m_measured && m_measures.label == m_label && m_measures.font == f) return m_measures;
    const d::TextSizes& t = d::textSizes(m_label, f);
    const int h = static_cast<int>(std::ceil(std::max<qreal>(t.height, m_icon ? d::kIcon : 0))) + 2 * d::kPadY;
    // Rounded up, so that the whole label fits where it is laid out at its hint.
    m_measures.hint = {fixedPart() + t.advance + 1, h};
    // The icon stays; the label may shrink to its ellipsis.
    m_measures.minimum = {fixedPart() + t.ellipsis, h};
    m_measures.advance = t.advance;
    m_measures.label = m_label;
    m_measures.font = f;
    m_measures.elidedFor = -1;
    m_measures.elided.clear();
    m_measures.shaped.reset();
    m_measured = true;
    return m_measures;
}

const QString& AppBadge::elidedTo(int width) const {
    const Measures& m = measures();
    if (m.elidedFor != width) {
        // Where the whole label fits, eliding gives it back as it is.
        QString elided = m.advance <= width ? m_label : QFontMetricsF(m.font).elidedText(m_label, Qt::ElideRight, width);
        // A new width that shows the same text keeps its shaping.
        if (elided != m_measures.elided) m_measures.shaped.reset();
        m_measures.elided = std::move(elided);
        m_measures.elidedFor = width;
    }
    return m_measures.elided;
}

// Laid out as QPainter::drawText lays out a text in a rectangle (one line a line
// break, each on a whole pixel, no wrapping), so that drawing the kept lines gives
// the same pixels without shaping the text again.
const QTextLayout& AppBadge::shapedTo(int width) const {
    const QString& text = elidedTo(width);
    Measures& m = m_measures;
    if (m.shaped) return *m.shaped;
    QString flow = text;
    flow.replace(QLatin1Char('\n'), QChar::LineSeparator);
    m.shaped = std::make_unique<QTextLayout>(flow, m.font, this);
    QTextOption option;
    option.setTextDirection(layoutDirection());
    option.setAlignment(Qt::AlignLeft);
    m.shaped->setTextOption(option);
    m.shaped->setCacheEnabled(true);
    if (flow.isEmpty()) {
        m.shapedHeight = QFontMetricsF(m.font, this).height();
        m.shapedWidth = 0;
        return *m.shaped;
    }
    const qreal leading = QFontMetricsF(m.font, this).leading();
    qreal height = -leading;
    qreal widest = 0;
    m.shaped->beginLayout();
    for (QTextLine line = m.shaped->createLine(); line.isValid(); line = m.shaped->createLine()) {
        line.setLineWidth(0x01000000);
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        widest = std::max(widest, line.naturalTextWidth());
    }
    m.shaped->endLayout();
    m.shapedHeight = height;
    m.shapedWidth = widest;
    return *m.shaped;
}

QSize AppBadge::sizeHint() const { return measures().hint; }

QSize AppBadge::minimumSizeHint() const { return measures().minimum; }

QString AppBadge::shownText() const { return elidedTo(std::max(0, width() - fixedPart())); }

void AppBadge::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) updateGeometry();
    if (event->type() == QEvent::LayoutDirectionChange) m_measures.shaped.reset();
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
    p.setFont(measures().font);
    p.setPen(colors.foreground);
    const QTextLayout& shaped = shapedTo(std::max(0, width() - fixedPart()));
    if (shaped.text().isEmpty()) return;
    // Where drawText would put the text centred in the box left of the padding, clipped as it clips.
    const QRectF area(x, 0, width() - x - d::kPadX, height());
    const QPointF at(area.x(), area.y() + (area.height() - m_measures.shapedHeight) / 2);
    if (!area.contains(QRectF(at, QSizeF(m_measures.shapedWidth, m_measures.shapedHeight))))
        p.setClipRect(area, Qt::IntersectClip);
    for (int i = 0; i < shaped.lineCount(); ++i) shaped.lineAt(i).draw(&p, at);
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
