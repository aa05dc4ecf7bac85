// The price rule pages other areas open or fill: the rules page of a store
// (the price page's rules row opens it), and what the rules page and the rule
// editor open from the areas beside them: the condition page of one condition
// and the price simulation sheet.
#pragma once

#include "core/extension_point.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"
#include "models/shop/common/shop_price.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class ShopPriceApi;

struct ShopPriceRulePages : ExtensionBag {
    ShopPriceRulePages() : ExtensionBag(QStringLiteral("shopPriceRules")) {}

    // A store's price rules page; completes when it is left.
    Ext<QCoro::Task<>(ShopManage store)> rules{this, "rules"};
    // One condition edited on its page, over the store's active locations: the
    // confirmed condition, none when the page is left otherwise.
    Ext<QCoro::Task<std::optional<ShopPriceCond>>(ShopPriceCond cond, QList<ShopLocation> locations, ShopManage store)>
        condPage{this, "condPage"};
    // The price simulation sheet over the pricing client; completes when it closes.
    Ext<QCoro::Task<>(ShopManage store, ShopPriceApi* api)> simSheet{this, "simSheet"};
};

}  // namespace zk
