/*
 * Holds the fixed list of notice categories with icon and label key, and finds a category's row by
 * a linear search.
 */
#include "services/shop/notice/ui/shop_msg_cat_row.h"

namespace zk {

const QList<ShopMsgCatRow>& shopMsgCats() {
    static const QList<ShopMsgCatRow> rows{
        {ShopMsgCat::order, AppIcon::bill, QStringLiteral("shop_msg_order")},
        {ShopMsgCat::ship, AppIcon::localShipping, QStringLiteral("shop_msg_ship")},
        {ShopMsgCat::promo, AppIcon::campaign, QStringLiteral("shop_msg_promo")},
        {ShopMsgCat::bcast, AppIcon::premium, QStringLiteral("shop_msg_bcast")},
    };
    return rows;
}

ShopMsgCatRow shopMsgCatRow(ShopMsgCat cat) {
    for (const ShopMsgCatRow& row : shopMsgCats()) {
        if (row.cat == cat) return row;
    }
    // A category without a row gets the first one, order, so callers always have something to
    // draw.
    return shopMsgCats().front();
}

}  // namespace zk
