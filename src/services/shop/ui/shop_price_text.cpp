/*
 * Draws a shop price as a run of styled text spans on one baseline, shrunk when the width is too
 * small. setArgs turns the arguments into spans once, and the accessible name, the size hints and
 * the painting all work from that list. The drawing itself is in paintShopPrice, which measures
 * for itself and needs only a painter, a rectangle and a base font. ShopAmountText takes another
 * way and hands a formatted amount and a style to AppAmountText.
 */
#include "services/shop/ui/shop_price_text.h"

#include "themes/themes.h"
#include "widgets/ui/text_scale.h"

#include <QPainter>

#include <algorithm>

namespace zk {

namespace shop_price_text_detail {

AmountTextStyle styleOf(const ShopAmountTextArgs& a) {
    AmountTextStyle s;
    s.fontSize = a.size;
    s.fontWeight = a.weight;
    s.color = a.color;
    s.textAlign = a.alignment;
    s.selectable = false;
    s.key = QStringLiteral("shop_amount_text");
    return s;
}

}  // namespace shop_price_text_detail

ShopPriceText::ShopPriceText(ShopPriceTextArgs args, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("shop_price_text"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setArgs(std::move(args));
}

void ShopPriceText::setArgs(ShopPriceTextArgs args) {
    m_args = std::move(args);
    // When no spans come back an empty list is kept, so text() is empty, the natural width is 0
    // and paintEvent draws nothing.
    m_spans = ShopPriceLook::spans(m_args.amount, m_args.currency, m_args.each, m_args.ranged, m_args.size, m_args.list,
                                   m_args.weight)
                  .value_or(QList<ShopPriceSpan>{});
    setAccessibleName(text());
    // New spans can change the size hint, so the layout is told as well as the painting.
    updateGeometry();
    update();
}

QString ShopPriceText::text() const {
    QString out;
    for (const ShopPriceSpan& s : m_spans) out += s.text;
    return out;
}

QFont ShopPriceText::fontOf(const ShopPriceSpan& span, double scale) const {
    QFont f = KitTextScale::sized(font(), span.size * scale);
    f.setWeight(static_cast<QFont::Weight>(std::clamp(span.weight, 100, 900)));
    f.setStrikeOut(span.struck);
    return f;
}

double ShopPriceText::naturalWidth() const {
    double w = 0;
    for (const ShopPriceSpan& s : m_spans) w += QFontMetricsF(fontOf(s, 1.0)).horizontalAdvance(s.text);
    return w;
}

// Only ever shrinks: a natural width of 200 in a widget 150 wide gives 0.75, one of 100 gives 1.0.
// An empty price or a widget without width gives 1.0, which also avoids a division by zero.
double ShopPriceText::fitScale() const {
    const double w = naturalWidth();
    if (w <= 0 || width() <= 0) return 1.0;
    return std::min(1.0, width() / w);
}

QSize ShopPriceText::sizeHint() const {
    const int h = QFontMetrics(KitTextScale::sized(font(), m_args.size)).height();
    return QSize(qCeil(naturalWidth()), h);
}

// The zero width lets a layout squeeze the price below its natural width; painting then scales the
// text down to fit.
QSize ShopPriceText::minimumSizeHint() const {
    return QSize(0, sizeHint().height());
}

void ShopPriceText::paintEvent(QPaintEvent*) {
    if (m_spans.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor text = m_args.color.isValid() ? m_args.color : palette().color(QPalette::WindowText);
    paintShopPrice(p, QRectF(rect()), m_spans, font(), text, m_args.alignment);
}

void paintShopPrice(QPainter& p, const QRectF& rect, const QList<ShopPriceSpan>& spans, const QFont& base,
                    const QColor& color, Qt::Alignment alignment) {
    if (spans.isEmpty() || rect.width() <= 0) return;
    auto fontOf = [&base](const ShopPriceSpan& s, double scale) {
        QFont f = KitTextScale::sized(base, s.size * scale);
        f.setWeight(static_cast<QFont::Weight>(std::clamp(s.weight, 100, 900)));
        f.setStrikeOut(s.struck);
        return f;
    };
    double natural = 0;
    for (const ShopPriceSpan& s : spans) natural += QFontMetricsF(fontOf(s, 1.0)).horizontalAdvance(s.text);
    const double scale = natural > 0 ? std::min(1.0, rect.width() / natural) : 1.0;
    QColor faded = color;
    // Sets the alpha outright, so a colour that was already translucent also ends up at 0.55.
    faded.setAlphaF(0.55);
    double total = 0;
    double ascent = 0;
    for (const ShopPriceSpan& s : spans) {
        // Widths are measured again with the scaled fonts, not taken as natural times scale, so
        // the alignment rests on the same advances the drawing loop steps by.
        const QFontMetricsF m(fontOf(s, scale));
        total += m.horizontalAdvance(s.text);
        ascent = std::max(ascent, m.ascent());
    }
    double x = rect.left();
    // With neither flag the text starts at the left edge. A total of 60 in a rectangle from 0 to
    // 100 starts at 40 for right and at 20 for centre; centre wins if both are set.
    if (alignment & Qt::AlignRight) x = rect.right() - total;
    if (alignment & Qt::AlignHCenter) x = rect.left() + (rect.width() - total) / 2;
    // All spans share the baseline that centres the tallest ascent, lifted by 1: height 20 and
    // ascent 14 put it 16 below the top.
    const double baseline = rect.top() + (rect.height() + ascent) / 2 - 1;
    p.save();
    for (const ShopPriceSpan& s : spans) {
        const QFont f = fontOf(s, scale);
        p.setFont(f);
        p.setPen(s.tone == ShopPriceSpan::Tone::Faded ? faded : color);
        p.drawText(QPointF(x, baseline), s.text);
        x += QFontMetricsF(f).horizontalAdvance(s.text);
    }
    p.restore();
}

ShopAmountText::ShopAmountText(const ShopAmount& amount, ShopAmountTextArgs args, QWidget* parent)
    : AppAmountText(shopAmountDisplay(amount), shop_price_text_detail::styleOf(args), parent) {}

}  // namespace zk
