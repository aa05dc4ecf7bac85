/*
 * Picks between two widgets for a pick's price line: a ShopPriceText filled from the computed
 * line, or a blank widget when that line is empty, so the caller gets a non-null widget either
 * way.
 */
#include "services/shop/cart/ui/shop_pick_price.h"

#include "services/shop/kit/ui/shop_price_text.h"
#include "themes/themes.h"

#include <QWidget>

namespace zk {

QWidget* shopPickPrice(const ShopProductDetail& detail, const QString& valueKey, const QString& qty,
                       const std::optional<ShopPriceBreakdown>& quote, const QString& quoteKey,
                       const QString& currentKey, const std::optional<Json>& sku, QWidget* parent) {
    const ShopPickPriceLine line = shopPickPriceLine(detail, qty, quote, quoteKey, currentKey, sku);
    if (line.isEmpty()) {
        // The blank widget also carries valueKey and belongs to parent, so the sheet can lay it
        // out and later replace it just like a real price.
        auto* empty = new QWidget(parent);
        empty->setObjectName(valueKey);
        empty->setFixedSize(0, 0);
        return empty;
    }
    ShopPriceTextArgs args;
    args.amount = line.amount;
    args.currency = line.currency;
    args.ranged = line.from;
    args.each = line.each;
    args.size = 20;
    args.weight = 700;
    args.color = presentThemeColor().dangerAction();
    args.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    auto* price = new ShopPriceText(std::move(args), parent);
    price->setObjectName(valueKey);
    return price;
}

}  // namespace zk
