#include "app/startup/ui/register_shop_merchant.h"

#include "app/startup/app_extensions.h"
#include "services/shop/ui/shop_edit_slots.h"
#include "services/shop/ui/shop_product_entries.h"

namespace zk {

ShopMerchantParts registerShopMerchant(AppExtensions& extensions) {
    return {extensions.keep(std::make_unique<ShopEditSlots>()), extensions.keep(std::make_unique<ShopProductPages>())};
}

}  // namespace zk
