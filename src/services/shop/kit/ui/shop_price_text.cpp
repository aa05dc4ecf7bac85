/*
 * Lays out and paints a shop price made of styled spans, and wraps it in a widget. setArgs() turns
 * the arguments into spans, from which the measuring, the accessible name and the painting all
 * work. layoutShopPrice() decides scales and baselines, and both paintShopPrice() and fitScale()
 * go through it, so the reported scale is the one drawn. The same font recipe stands in fontOf(),
 * in the layout and in the painting; the three must stay in step, or pieces overlap or drift
 * apart. Other amounts take a separate path through AppAmountText.
 */
#include "services/shop/kit/ui/shop_price_text.h"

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
    // Without a result from spans() the list is empty: nothing is painted, the accessible name is
    // empty and the width hint is 0, while the height hint still follows the size.
    m_spans = ShopPriceLook::spans(m_args.amount, m_args.currency, m_args.each, m_args.ranged, m_args.size, m_args.list,
                                   m_args.weight)
                  .value_or(QList<ShopPriceSpan>{});
    setAccessibleName(text());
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
    // The weight is a plain number in the span, so it is held to 100..900, the span of QFont's
    // named weights, before the cast.
    f.setWeight(static_cast<QFont::Weight>(std::clamp(span.weight, 100, 900)));
    f.setStrikeOut(span.struck);
    return f;
}

double ShopPriceText::naturalWidth() const {
    double w = 0;
    for (const ShopPriceSpan& s : m_spans) w += QFontMetricsF(fontOf(s, 1.0)).horizontalAdvance(s.text);
    return w;
}

double ShopPriceText::fitScale() const {
    if (naturalWidth() <= 0 || width() <= 0) return 1.0;
    const QList<ShopPricePlaced> placed = layoutShopPrice(QRectF(rect()), m_spans, font(), m_args.alignment);
    // The first piece speaks for the line. Pieces that share a line unsplit have one scale, and in
    // a split line the price comes first, so a list price drawn smaller does not show in this
    // value.
    return placed.isEmpty() ? 1.0 : placed.first().scale;
}

QSize ShopPriceText::sizeHint() const {
    // The height of one line at the base size, whatever the spans hold. With the Fixed vertical
    // policy a layout gives just that, so a list price moved below the price seldom finds room in
    // this widget.
    const int h = QFontMetrics(KitTextScale::sized(font(), m_args.size)).height();
    return QSize(qCeil(naturalWidth()), h);
}

QSize ShopPriceText::minimumSizeHint() const {
    // A minimum width of 0 lets a layout squeeze the price, which then scales down instead of
    // forcing the row wider.
    return QSize(0, sizeHint().height());
}

void ShopPriceText::paintEvent(QPaintEvent*) {
    if (m_spans.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor text = m_args.color.isValid() ? m_args.color : palette().color(QPalette::WindowText);
    paintShopPrice(p, QRectF(rect()), m_spans, font(), text, m_args.alignment);
}

QList<ShopPricePlaced> layoutShopPrice(const QRectF& rect, const QList<ShopPriceSpan>& spans, const QFont& base,
                                      Qt::Alignment alignment) {
    QList<ShopPricePlaced> out;
    if (spans.isEmpty() || rect.width() <= 0) return out;
    auto fontOf = [&base](const ShopPriceSpan& s, double scale) {
        QFont f = KitTextScale::sized(base, s.size * scale);
        f.setWeight(static_cast<QFont::Weight>(std::clamp(s.weight, 100, 900)));
        f.setStrikeOut(s.struck);
        return f;
    };
    auto widthOf = [&fontOf](const QList<ShopPriceSpan>& part, double scale) {
        double w = 0;
        for (const ShopPriceSpan& s : part) w += QFontMetricsF(fontOf(s, scale)).horizontalAdvance(s.text);
        return w;
    };
    // Text does not scale exactly with its size (hinting): measured again until it fits.
    auto fit = [&widthOf](const QList<ShopPriceSpan>& part, double room) {
        double scale = 1.0;
        // Each pass corrects by the measured excess: 120 wide in a room of 100 gives 0.833, and if
        // that still measures 101 the scale becomes 0.825. It only ever shrinks, and stops after
        // four corrections even if a trace of excess is left.
        for (int i = 0; i < 4; ++i) {
            const double w = widthOf(part, scale);
            if (w <= room || w <= 0) break;
            scale *= room / w;
        }
        return scale;
    };
    // A line is one or two parts, each drawn at its own scale.
    using Part = std::pair<QList<ShopPriceSpan>, double>;
    QList<QList<Part>> lines;
    const double width = rect.width();
    QList<ShopPriceSpan> main;
    QList<ShopPriceSpan> struck;
    // Sorts the pieces into two groups, each in its own order. Only a line that has to be split
    // uses them; otherwise the spans are drawn in the order given.
    for (const ShopPriceSpan& s : spans) (s.struck ? struck : main).append(s);
    auto ascentDescent = [&fontOf](const QList<Part>& line) {
        double a = 0;
        double d = 0;
        for (const auto& [part, scale] : line) {
            for (const ShopPriceSpan& s : part) {
                const QFontMetricsF m(fontOf(s, scale));
                a = std::max(a, m.ascent());
                d = std::max(d, m.descent());
            }
        }
        return std::pair{a, d};
    };
    // Either everything fits at full size, or there is only one kind of piece and nothing to trade
    // off, so the whole line shares one scale.
    if (struck.isEmpty() || main.isEmpty() || widthOf(spans, 1.0) <= width) {
        lines.append({Part{spans, fit(spans, width)}});
    } else {
        // What does not fit: the struck list price gives way, never the price.
        constexpr double kLeastStruckScale = 0.75;
        const double mainScale = fit(main, width);
        const double room = width - widthOf(main, mainScale);
        const double struckNatural = widthOf(struck, 1.0);
        // Example: width 100, price 70, list price 38. The room is 30 and 38 * 0.75 = 28.5 fits,
        // so it stays beside the price at about 0.79. A list price of 44 needs 33 and goes to the
        // other branch, as does any when the price alone fills the width.
        if (struckNatural * kLeastStruckScale <= room) {
            lines.append({Part{main, mainScale}, Part{struck, fit(struck, room)}});
        } else {
            lines.append({Part{main, mainScale}});
            QList<ShopPriceSpan> below = struck;
            // Blanks at the ends would push the list price off the edge it is aligned to once it
            // starts its own line. struck is not empty in this branch, so first() exists.
            below.first().text = below.first().text.trimmed();
            const QList<Part> second{Part{below, fit(below, width)}};
            const auto [ma, md] = ascentDescent(lines.first());
            const auto [ba, bd] = ascentDescent(second);
            // Below it when the box has the height, else left out.
            if (ma + md + ba + bd <= rect.height() + 0.5) lines.append(second);
        }
    }
    double height = 0;
    for (const QList<Part>& line : lines) {
        const auto [a, d] = ascentDescent(line);
        height += a + d;
    }
    // Centres the block of lines in the box; with two lines each baseline is its top plus its
    // ascent. A single line ignores top and descent: in a box 40 high an ascent of 12 puts the
    // baseline at 25.
    double top = rect.top() + (rect.height() - height) / 2;
    for (const QList<Part>& line : lines) {
        const auto [ascent, descent] = ascentDescent(line);
        double total = 0;
        for (const auto& [part, scale] : line) total += widthOf(part, scale);
        // Each line is aligned by itself. Left is the default when no horizontal flag is set,
        // centre wins over right, and vertical flags have no effect.
        double x = rect.left();
        if (alignment & Qt::AlignRight) x = rect.right() - total;
        if (alignment & Qt::AlignHCenter) x = rect.left() + (rect.width() - total) / 2;
        // A single line sits in the middle of the box; two stack.
        const double baseline = lines.size() == 1 ? rect.top() + (rect.height() + ascent) / 2 - 1 : top + ascent;
        for (const auto& [part, scale] : line) {
            for (const ShopPriceSpan& s : part) {
                out.append({s, scale, QPointF(x, baseline)});
                x += QFontMetricsF(fontOf(s, scale)).horizontalAdvance(s.text);
            }
        }
        top += ascent + descent;
    }
    return out;
}

void paintShopPrice(QPainter& p, const QRectF& rect, const QList<ShopPriceSpan>& spans, const QFont& base,
                    const QColor& color, Qt::Alignment alignment) {
    const QList<ShopPricePlaced> placed = layoutShopPrice(rect, spans, base, alignment);
    if (placed.isEmpty()) return;
    QColor faded = color;
    faded.setAlphaF(0.55);
    // The painter may belong to a caller with more to draw, so its font and pen are put back
    // afterwards.
    p.save();
    for (const ShopPricePlaced& at : placed) {
        QFont f = KitTextScale::sized(base, at.span.size * at.scale);
        f.setWeight(static_cast<QFont::Weight>(std::clamp(at.span.weight, 100, 900)));
        f.setStrikeOut(at.span.struck);
        p.setFont(f);
        p.setPen(at.span.tone == ShopPriceSpan::Tone::Faded ? faded : color);
        // at.at lies on the baseline, which is what drawText() expects of a point, so pieces of
        // different sizes line up at the foot.
        p.drawText(at.at, at.span.text);
    }
    p.restore();
}

ShopAmountText::ShopAmountText(const ShopAmount& amount, ShopAmountTextArgs args, QWidget* parent)
    : AppAmountText(shopAmountDisplay(amount), shop_price_text_detail::styleOf(args), parent) {}

}  // namespace zk
