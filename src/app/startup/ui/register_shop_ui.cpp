#include "app/startup/ui/register_shop_ui.h"

#include "app/startup/app_extensions.h"
#include "core/kv_box.h"
#include "features/shop_product/ui/register_shop_product_page.h"
#include "routing/guards.h"
#include "services/shop/shop_services.h"
#include "services/shop/ui/shop_no_image_tile.h"
#include "services/shop/ui/shop_storefront_parts.h"
#include "services/system_pages/system_page_parts.h"

namespace zk {

ShopStorefrontParts& registerShopUi(AppExtensions& extensions, ShopUiDeps deps) {
    extensions.systemPage.shopNoImageTile = [](QWidget* parent) -> QWidget* {
        return new ShopNoImageTile([]() -> KvBox& { return KvBox::defaultBox(); }, parent);
    };
    ShopStorefrontParts& parts = extensions.keep(std::make_unique<ShopStorefrontParts>());
    if (ShopServices* shop = deps.shop) {
        // The product page.
        ShopProductPageDeps product;
        product.shop = shop;
        product.time = deps.time;
        product.parts = &parts;
        product.signedIn = [] { return loggedInNow(); };
        product.lang = shop->deps().localeCode;
        registerShopProductPage(std::move(product));
    }
    return parts;
}

}  // namespace zk
