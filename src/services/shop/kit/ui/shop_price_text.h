// The only ways shop money is drawn. ShopPriceText: a product price on one
// line, the currency and decimals smaller than the whole part, the range and
// unit wording around it and a higher list price struck through, scaled down
// (never up) to fit its box. ShopAmountText: a ShopAmount of any kind
// (points, another asset, crypto or fiat) as an AppAmountText, not selectable.
//
// Object names: "shop_price_text", "shop_amount_text".
#pragma once

#include "models/shop/common/shop_price_text.h"
#include "widgets/ui/app_amount_text.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <optional>

class QPainter;

namespace zk {

struct ShopPriceTextArgs {
    QString amount;
    QString currency;
    QString list;
    bool ranged = false;
    bool each = false;
    int size = 14;
    int weight = 600;
    QColor color;  // invalid: the theme's text colour
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

class ShopPriceText : public QWidget {
    Q_OBJECT
public:
    explicit ShopPriceText(ShopPriceTextArgs args, QWidget* parent = nullptr);
    void setArgs(ShopPriceTextArgs args);
    // The pieces drawn, in order; empty for an empty line.
    const QList<ShopPriceSpan>& spans() const { return m_spans; }
    // The line as plain text.
    QString text() const;
    // The scale the line is drawn at in the present width (at most 1).
    double fitScale() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QFont fontOf(const ShopPriceSpan& span, double scale) const;
    double naturalWidth() const;

    ShopPriceTextArgs m_args;
    QList<ShopPriceSpan> m_spans;
};

// Where each piece goes in rect. The line is scaled down (never up) to fit its
// width; a struck list price that does not fit beside the price at three
// quarters of its size goes below it when rect has the height, else is left
// out, so the price itself keeps its size.
struct ShopPricePlaced {
    ShopPriceSpan span;
    double scale = 1.0;
    QPointF at;  // the baseline's left end
};
QList<ShopPricePlaced> layoutShopPrice(const QRectF& rect, const QList<ShopPriceSpan>& spans, const QFont& base,
                                      Qt::Alignment alignment);
// The pieces laid out as above; the cards paint their prices with it too.
void paintShopPrice(QPainter& p, const QRectF& rect, const QList<ShopPriceSpan>& spans, const QFont& base,
                    const QColor& color, Qt::Alignment alignment);

struct ShopAmountTextArgs {
    double size = 14;
    std::optional<QFont::Weight> weight;
    QColor color;
    Qt::Alignment alignment = {};
};

class ShopAmountText : public AppAmountText {
    Q_OBJECT
public:
    explicit ShopAmountText(const ShopAmount& amount, ShopAmountTextArgs args = {}, QWidget* parent = nullptr);
};

}  // namespace zk
