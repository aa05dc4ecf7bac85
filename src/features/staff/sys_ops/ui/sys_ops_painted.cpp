/*
 * Computes sizes for plain text and tags and paints them straight onto a caller's QPainter, with
 * no child widgets. A caller derives the tag font with chipFont, then passes that same font to the
 * size functions and to paintChip; another font would make the reserved width and the drawn text
 * disagree. TextMeasures puts a bounded hash in front of the measuring functions, while painting
 * reads nothing from it.
 */
#include "features/staff/sys_ops/ui/sys_ops_painted.h"

#include "themes/themes.h"
#include "widgets/ui/text_scale.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace zk::sys_ops_painted {

namespace {
constexpr int kPadX = 6, kPadY = 2, kIcon = 12, kIconGap = 3;
constexpr qreal kRadius = 6;
}  // namespace

QSize labelSize(const QFont& font, const QString& text) {
    // As QLabel measures plain text: its bounds laid out in a wide box, left aligned.
    return QFontMetrics(font).boundingRect(0, 0, 2000, 2000, Qt::AlignLeft, text).size();
}

// A style may answer -1 for the uniform spacing, meaning the gap depends on the kinds of control;
// only then is layoutSpacing asked.
int boxGap(const QWidget* w) {
    QStyle* s = w->style();
    const int gap = s->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, w);
    return gap >= 0 ? gap : s->layoutSpacing(QSizePolicy::DefaultType, QSizePolicy::Label, Qt::Horizontal, nullptr, w);
}

QFont chipFont(const QFont& widgetFont) {
    QFont f = widgetFont;
    f.setPointSizeF(KitTextScale::points(11));
    f.setWeight(QFont::DemiBold);
    return f;
}

// With an icon and a text advancing 40.2, the width is 12 + 15 + 41 + 1 = 69; a font height of
// 13.4 gives 14 + 4 = 18.
QSize chipSize(const QFont& font, const Chip& chip) {
    const QFontMetricsF fm(font);
    const int fixed = 2 * kPadX + (chip.icon ? kIcon + kIconGap : 0);
    const int h = static_cast<int>(std::ceil(std::max<qreal>(fm.height(), chip.icon ? kIcon : 0))) + 2 * kPadY;
    return {fixed + static_cast<int>(std::ceil(fm.horizontalAdvance(chip.text))) + 1, h};
}

int chipMinimumWidth(const QFont& font, const Chip& chip) {
    return 2 * kPadX + (chip.icon ? kIcon + kIconGap : 0) + QFontMetrics(font).horizontalAdvance(QStringLiteral("…"));
}

void paintChip(QPainter& p, const QRect& rect, const Chip& chip, const QFont& font, qreal dpr) {
    const BadgeColors colors = badgeColors(presentThemeColor(), chip.tone);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect), kRadius, kRadius);
    p.fillPath(box, colors.background);
    int x = rect.x() + kPadX;
    if (chip.icon) {
        p.drawPixmap(QRect(x, rect.y() + (rect.height() - kIcon) / 2, kIcon, kIcon),
                     AppIcons::pixmap(*chip.icon, colors.foreground, kIcon, dpr));
        x += kIcon + kIconGap;
    }
    p.setFont(font);
    p.setPen(colors.foreground);
    // Must subtract the same padding and icon space as chipSize: at its width of 69 the room is
    // 42, so a text needing 41 is drawn whole. The clamp keeps a too narrow rect from giving a
    // negative width.
    const int room = std::max(0, rect.width() - 2 * kPadX - (chip.icon ? kIcon + kIconGap : 0));
    const QFontMetricsF fm(font);
    const QString shown = std::ceil(fm.horizontalAdvance(chip.text)) <= room ? chip.text : fm.elidedText(chip.text, Qt::ElideRight, room);
    p.drawText(QRect(x, rect.y(), rect.right() + 1 - x - kPadX, rect.height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
    p.restore();
}

template <class F>
QSize TextMeasures::kept(char kind, const QFont& font, const QString& text, F&& measure) {
    // The kind keeps different measures of one text apart, and the font's key covers its size, so
    // a changed text scale finds no stale entry.
    const QString key = QLatin1Char(kind) + font.key() + QChar(0x1f) + text;
    if (const auto it = m_sizes.constFind(key); it != m_sizes.cend()) return *it;
    // A page repeats a few dozen texts; its own texts (names, messages) are not kept.
    if (m_sizes.size() >= 512) m_sizes.clear();
    return *m_sizes.insert(key, measure());
}

QSize TextMeasures::label(const QFont& font, const QString& text) {
    return kept('l', font, text, [&] { return labelSize(font, text); });
}

QSize TextMeasures::chip(const QFont& font, const Chip& c) {
    // Tone changes only colours, so it stays out of the key; an icon changes the size, hence the
    // two letters.
    return kept(c.icon ? 'C' : 'c', font, c.text, [&] { return chipSize(font, c); });
}

int TextMeasures::chipMinimum(const QFont& font, const Chip& c) {
    // The minimum depends on the ellipsis and not on the tag's text, so one entry per font and
    // icon presence serves all tags.
    return kept(c.icon ? 'M' : 'm', font, QString(), [&] { return QSize(chipMinimumWidth(font, c), 0); }).width();
}

int TextMeasures::elidedLabelWidth(const QFont& font, const QString& text) {
    return kept('e', font, text, [&] {
        const QFontMetrics fm(font);
        // As ElidedLabel: eliding measures the drawn extent, which can pass the advance.
        return QSize(std::max(fm.horizontalAdvance(text), fm.boundingRect(text).width()) + 2, 0);
    }).width();
}


void paintText(QPainter& p, const QRect& rect, const QString& text, const QFont& font, const QColor& color) {
    p.save();
    // Intersecting keeps a clip the caller has already set; replacing it could paint outside that
    // area.
    p.setClipRect(rect, Qt::IntersectClip);
    p.setFont(font);
    p.setPen(color);
    p.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text);
    p.restore();
}

}  // namespace zk::sys_ops_painted
