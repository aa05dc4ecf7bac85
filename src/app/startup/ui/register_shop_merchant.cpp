#include "app/startup/ui/register_shop_merchant.h"

#include "app/startup/app_extensions.h"
#include "services/shop/kit/ui/shop_edit_slots.h"
#include "services/shop/product/ui/shop_product_entries.h"
#include "services/shop/product/ui/shop_product_vis_row.h"

namespace zk {

ShopMerchantParts registerShopMerchant(AppExtensions& extensions) {
    ShopMerchantParts parts{extensions.keep(std::make_unique<ShopEditSlots>()),
                            extensions.keep(std::make_unique<ShopProductPages>())};
    // The visibility row is the shop's own; the page it opens comes with the store console area.
    parts.slots.vis = parts.slots.keep(shopProductVisSlot(&parts.slots));
    return parts;
}

}  // namespace zk
