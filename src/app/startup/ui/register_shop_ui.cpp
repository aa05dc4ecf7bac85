#include "app/startup/ui/register_shop_ui.h"

#include "app/startup/app_extensions.h"
#include "core/kv_box.h"
#include "services/shop/ui/shop_no_image_tile.h"
#include "services/shop/ui/shop_storefront_parts.h"
#include "services/system_pages/system_page_parts.h"

namespace zk {

ShopStorefrontParts& registerShopUi(AppExtensions& extensions, ShopUiDeps deps) {
    (void)deps;
    extensions.systemPage.shopNoImageTile = [](QWidget* parent) -> QWidget* {
        return new ShopNoImageTile([]() -> KvBox& { return KvBox::defaultBox(); }, parent);
    };
    ShopStorefrontParts& parts = extensions.keep(std::make_unique<ShopStorefrontParts>());
    return parts;
}

}  // namespace zk
