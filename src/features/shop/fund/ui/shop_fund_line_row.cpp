/*
 * Paints a stack of label and amount lines in one widget and tells layouts how large it is.
 * measure() works out both size hints and the height of each line, and keeps them until a font or
 * style change clears m_hint. The hint methods and paintEvent() call it first, so they work from
 * the same numbers.
 */
#include "features/shop/fund/ui/shop_fund_line_row.h"

#include "themes/theme_color.h"
#include "themes/themes.h"
#include "widgets/ui/text_scale.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace zk {

namespace shop_fund_line_row_detail {
constexpr int kGap = 8;
}  // namespace shop_fund_line_row_detail

ShopFundLineRow::ShopFundLineRow(QList<ShopFundLine> lines, QWidget* parent) : QWidget(parent), m_lines(std::move(lines)) {
    // label() and value() read the front line, so the list must not stay empty.
    if (m_lines.isEmpty()) m_lines.append(ShopFundLine{});
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

ShopFundLineRow::ShopFundLineRow(QString label, QString value, double points, bool bold, bool faintLabel, QWidget* parent)
    : ShopFundLineRow(QList<ShopFundLine>{ShopFundLine{std::move(label), std::move(value), points, bold, false, faintLabel}},
                      parent) {}

ShopFundLineRow::Fonts ShopFundLineRow::fontsOf(const ShopFundLine& line) const {
    Fonts f{KitTextScale::sized(font(), line.points), {}};
    // The value copies the label's font before a weight is set, so a demi-bold label doesn't reach
    // the amount.
    f.value = f.label;
    if (line.strongLabel) f.label.setWeight(QFont::DemiBold);
    if (line.bold) f.value.setWeight(QFont::Bold);
    return f;
}

void ShopFundLineRow::measure() const {
    namespace d = shop_fund_line_row_detail;
    // A valid m_hint stands for the whole measurement, m_heights included.
    if (m_hint.isValid()) return;
    int width = 0, minWidth = 0, height = 0;
    m_heights.clear();
    for (const ShopFundLine& line : m_lines) {
        const Fonts f = fontsOf(line);
        const QFontMetrics label(f.label), value(f.value);
        const int valueWidth = line.value.isEmpty() ? 0 : value.horizontalAdvance(line.value) + d::kGap;
        const int h = std::max(label.height(), line.value.isEmpty() ? 0 : value.height()) + 2 * line.pad;
        m_heights.append(h);
        width = std::max(width, label.horizontalAdvance(line.label) + valueWidth);
        // Only amounts count towards the least width, since a label can be cut. A label of 100
        // with an amount of 50 gives a width of 158 and a least width of 58.
        minWidth = std::max(minWidth, valueWidth);
        height += h;
    }
    m_hint = QSize(width, height);
    m_minHint = QSize(minWidth, height);
}

QSize ShopFundLineRow::sizeHint() const {
    measure();
    return m_hint;
}

QSize ShopFundLineRow::minimumSizeHint() const {
    measure();
    return m_minHint;
}

void ShopFundLineRow::paintEvent(QPaintEvent*) {
    namespace d = shop_fund_line_row_detail;
    measure();
    QPainter p(this);
    const QColor text = palette().color(QPalette::WindowText);
    const ThemeColor theme = presentThemeColor();
    int y = 0;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const ShopFundLine& line = m_lines[i];
        const Fonts f = fontsOf(line);
        const QRect box(0, y + line.pad, width(), m_heights[i] - 2 * line.pad);
        int valueWidth = 0;
        if (!line.value.isEmpty()) {
            p.setFont(f.value);
            p.setPen(text);
            valueWidth = QFontMetrics(f.value).horizontalAdvance(line.value) + d::kGap;
            p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, line.value);
        }
        p.setFont(f.label);
        p.setPen(line.faintLabel ? theme.soft() : text);
        const QRect labelBox = box.adjusted(0, 0, -valueWidth, 0);
        p.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(f.label).elidedText(line.label, Qt::ElideRight, labelBox.width()));
        y += m_heights[i];
    }
}

void ShopFundLineRow::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        // An invalid hint makes the next measure() start over, and updateGeometry() has the layout
        // ask again.
        m_hint = QSize();
        updateGeometry();
    }
}

}  // namespace zk
