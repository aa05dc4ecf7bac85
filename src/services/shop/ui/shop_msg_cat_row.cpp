/*
 * Pairs the shop's message categories with an icon and a label key in one table built on first
 * use, and looks rows up in it by a linear search.
 */
#include "services/shop/ui/shop_msg_cat_row.h"

namespace zk {

const QList<ShopMsgCatRow>& shopMsgCats() {
    static const QList<ShopMsgCatRow> rows{
        {ShopMsgCat::order, AppIcon::bill, shopMsgCatLabelKey(ShopMsgCat::order)},
        {ShopMsgCat::ship, AppIcon::localShipping, shopMsgCatLabelKey(ShopMsgCat::ship)},
        {ShopMsgCat::promo, AppIcon::campaign, shopMsgCatLabelKey(ShopMsgCat::promo)},
        {ShopMsgCat::bcast, AppIcon::premium, shopMsgCatLabelKey(ShopMsgCat::bcast)},
    };
    return rows;
}

ShopMsgCatRow shopMsgCatRow(ShopMsgCat cat) {
    for (const ShopMsgCatRow& row : shopMsgCats()) {
        if (row.cat == cat) return row;
    }
    // A category without a row gets the first one, order, so callers need no empty case.
    return shopMsgCats().front();
}

}  // namespace zk
