// The rows a price breakdown is shown in, in order: the base price and its
// source, each applied rule (before → after), the unit price after the rules,
// each addition, the unit price after them, the quantity, the slots, then the
// line total under a divider, the points price and the list price. Texts are
// translated; money is ShopMoney::text in the breakdown's currency, so an
// amount that is not an integer shows as "".
#pragma once

#include "models/shop/cart/shop_price_breakdown.h"

#include <QList>
#include <QString>

namespace zk {

struct ShopBreakRow {
    QString key;  // the row's value key
    QString label;
    QString sub;  // "" for none
    QString amount;
    bool strong = false;
    bool dividerAbove = false;

    bool operator==(const ShopBreakRow&) const = default;
};

QList<ShopBreakRow> shopBreakRows(const ShopPriceBreakdown& b);

// "shop_unit_" and the code in lower case translated; the code itself when the pack has no such key.
QString shopUnitLabel(const QString& code);

}  // namespace zk
