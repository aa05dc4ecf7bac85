// What later areas put into the storefront's pages: the cart's pick panel,
// pick sheet and cart button, the reviews tab, sharing and contact, the clone
// bar, the promotions block, the checkout's pay method icons and the report
// sheet. A page shows a part only once it is filled and stands in for the
// rest (a product with one SKU and no options goes to the cart at once; other
// buy buttons stay off with a notice).
// The bag is the window's (AppExtensions::keep); registerShopUi makes it.
#pragma once

#include "core/extension_point.h"
#include "core/json.h"
#include "core/rx.h"
#include "models/shop/common/shop_cart.h"
#include "models/shop/common/shop_detail.h"
#include "models/shop/common/shop_share_target.h"
#include "models/shop/common/shop_store_info.h"
#include "models/shop/cart/shop_cart_add.h"
#include "services/shop/cart/ui/shop_pick_args.h"

#include <QMap>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace zk {

// A report the report sheet gave.
struct ShopReport {
    QString reason;
    QString detail;
    QString evidenceurl;
};

struct ShopStorefrontParts : ExtensionBag {
    using Tile = QWidget*(QWidget* parent);

    ShopStorefrontParts() : ExtensionBag(QStringLiteral("storefront")) {}

    // The cart's: the pick of specs, options and inputs on the product page.
    Ext<QWidget*(ShopPickPanelArgs args, QWidget* parent)> pickPanel{this, "pickPanel"};
    // The cart's: a product's pick sheet over the window; the add's answer, none when dismissed.
    Ext<QCoro::Task<std::optional<ShopCartAddResult>>(ShopPickSheetArgs args)> pickSheet{this, "pickSheet"};
    // The cart's: the title bar's cart button with its badge.
    Ext<Tile> cartButton{this, "cartButton"};
    // The reviews': a block of the newest reviews of a product (content type 19) or store (17).
    Ext<QWidget*(int contentType, QString targetId, const Rx<int>* revision, QWidget* parent)> reviewsTab{
        this, "reviewsTab"};
    // The reviews': the latest reviews of a product (19) or store (17) with their tools.
    Ext<QWidget*(int contentType, QString targetId, const Rx<int>* revision, QWidget* parent)> reviewBlock{
        this, "reviewBlock"};
    // The shell's: whether the share sheet has an action for a target, and the sheet.
    Ext<bool(const ShopShareTarget& target)> shareAvailable{this, "shareAvailable"};
    Ext<void(ShopShareTarget target)> share{this, "share"};
    // The shell's: whether a store of this kind takes chats, and the chat with it.
    Ext<bool(int storeKind)> contactable{this, "contactable"};
    Ext<void(QString merchantid, QString storeName)> contact{this, "contact"};
    // The clone area's: the button under a store that may be cloned, for a signed-in user not of its staff.
    Ext<QWidget*(const ShopStoreInfo& info, QWidget* parent)> cloneBar{this, "cloneBar"};
    // The promotions': a store's running promotions and coupons (productid "" for the store).
    Ext<QWidget*(QString merchantid, QString productid, const Rx<int>* revision, QWidget* parent)> promoBlock{
        this, "promoBlock"};
    // The balance area's: the round icon of a checkout pay option's method (method 2: the points icon).
    Ext<QWidget*(const ShopPayOption& option, QWidget* parent)> payIcon{this, "payIcon"};
    // The reports': the sheet that asks for a reason; none when dismissed.
    Ext<QCoro::Task<std::optional<ShopReport>>()> reportSheet{this, "reportSheet"};
};

}  // namespace zk
