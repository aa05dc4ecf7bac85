#include "app/startup/ui/register_shop_ui.h"

#include "services/shop/ui/shop_no_image_tile.h"
#include "services/system_pages/system_page_parts.h"

namespace zk {

void registerShopUi(SystemPageParts& systemPage) {
    systemPage.shopNoImageTile = [](QWidget* parent) -> QWidget* {
        return new ShopNoImageTile(ShopNoImagePref(), parent);
    };
}

}  // namespace zk
