// What the storefront's pages hand the cart's pick panel and pick sheet.
#pragma once

#include "models/shop/common/shop_detail.h"
#include "models/shop/cart/shop_cart_add.h"
#include "models/shop/cart/shop_pick_state.h"

#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

// What the pick panel edits in place and reports back.
struct ShopPickPanelArgs {
    const ShopProductDetail* detail = nullptr;
    QMap<QString, QString>* specPick = nullptr;  // dimension id -> value, edited in place
    ShopPickState* pick = nullptr;               // options, combo items and inputs
    std::function<void()> changed;
    bool showErrors = false;  // after the first add that found errors
    bool enabled = true;      // false while the owner adds
    int errorTick = 0;        // a new tick with errors shown brings the first one into view
};

// What the pick sheet needs to add a product from a card or a store row.
struct ShopPickSheetArgs {
    QString merchantid;
    QString locationid;  // "" for none
    QString productid;
    // Where the line goes (shopCartAdd for the page's carts); the sheet closes on added or local.
    std::function<QCoro::Task<ShopCartAddResult>(ShopCartAddReq)> add;
};

}  // namespace zk
