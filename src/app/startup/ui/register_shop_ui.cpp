#include "app/startup/ui/register_shop_ui.h"

#include "core/kv_box.h"
#include "features/shop_home/ui/register_shop_home_page.h"
#include "features/shop_search/ui/register_shop_search_page.h"
#include "services/shop/ui/shop_no_image_tile.h"
#include "services/system_pages/system_page_parts.h"

namespace zk {

void registerShopUi(SystemPageParts& systemPage) {
    systemPage.shopNoImageTile = [](QWidget* parent) -> QWidget* {
        return new ShopNoImageTile([]() -> KvBox& { return KvBox::defaultBox(); }, parent);
    };
}

void registerShopSearchUi(ShopServices& shop, const TimeSource& time, std::function<bool()> signedIn) {
    registerShopHomePage(shopHomeDeps(shop, std::move(signedIn), time));
    registerShopSearchPage(shopSearchDeps(shop, time));
}

}  // namespace zk
