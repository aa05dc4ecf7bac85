// The table of the shop's notice categories as pages show them: each
// category's glyph and label key, in the categories' order.
#pragma once

#include "models/shop/common/shop_notice.h"
#include "widgets/ui/app_icons.h"

#include <QList>
#include <QString>

namespace zk {

struct ShopMsgCatRow {
    ShopMsgCat cat;
    AppIcon icon;
    QString labelKey;
};

const QList<ShopMsgCatRow>& shopMsgCats();
ShopMsgCatRow shopMsgCatRow(ShopMsgCat cat);

}  // namespace zk
