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
constexpr int kPad = 3;
}  // namespace shop_fund_line_row_detail

ShopFundLineRow::ShopFundLineRow(QString label, QString value, double points, bool bold, bool faintLabel, QWidget* parent)
    : QWidget(parent), m_label(std::move(label)), m_value(std::move(value)), m_bold(bold), m_faint(faintLabel) {
    setFont(KitTextScale::sized(font(), points));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QFont ShopFundLineRow::valueFont() const {
    QFont f = font();
    if (m_bold) f.setWeight(QFont::Bold);
    return f;
}

QSize ShopFundLineRow::sizeHint() const {
    namespace d = shop_fund_line_row_detail;
    const QFontMetrics label(font()), value(valueFont());
    const int h = std::max(label.height(), value.height()) + 2 * d::kPad;
    return {label.horizontalAdvance(m_label) + d::kGap + value.horizontalAdvance(m_value), h};
}

QSize ShopFundLineRow::minimumSizeHint() const {
    namespace d = shop_fund_line_row_detail;
    const QFontMetrics value(valueFont());
    return {value.horizontalAdvance(m_value) + d::kGap, sizeHint().height()};
}

void ShopFundLineRow::paintEvent(QPaintEvent*) {
    namespace d = shop_fund_line_row_detail;
    QPainter p(this);
    const QRect box = rect().adjusted(0, d::kPad, 0, -d::kPad);
    const QColor text = palette().color(QPalette::WindowText);
    p.setFont(valueFont());
    const int valueWidth = QFontMetrics(valueFont()).horizontalAdvance(m_value);
    p.setPen(text);
    p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, m_value);
    p.setFont(font());
    p.setPen(m_faint ? presentThemeColor().soft() : text);
    const QRect labelBox = box.adjusted(0, 0, -(valueWidth + d::kGap), 0);
    p.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(font()).elidedText(m_label, Qt::ElideRight, labelBox.width()));
}

void ShopFundLineRow::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) updateGeometry();
}

}  // namespace zk
