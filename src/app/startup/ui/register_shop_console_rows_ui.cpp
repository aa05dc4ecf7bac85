/*
 * Fills the console's row groups with functions instead of finished lists. A call finds its area's
 * bag among the window bags and passes it to that area's row builder, so an area without a bag
 * gives an empty group and no error. Registration also hands the shop the window's file picker.
 */
#include "app/startup/ui/register_shop_console_rows_ui.h"

#include "app/startup/app_extensions.h"
#include "app/startup/ui/window_parts.h"
#include "page_parts/shop/catalog/ui/shop_catalog_pages.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/kit/ui/shop_console_rows.h"
#include "services/shop/product/ui/shop_product_entries.h"
#include "services/shop/morder/ui/shop_manage_c14_entry.h"
#include "services/shop/price/ui/shop_price_pages.h"
#include "services/shop/promo/ui/shop_promo_m_pages.h"
#include "services/shop/refund/ui/shop_refund_entries.h"
#include "services/shop/ship/ui/shop_ship_pages.h"
#include "services/shop/stock/ui/shop_stock_pages.h"

#include <memory>

namespace zk {

namespace register_shop_console_rows_ui_detail {

// Returns the first bag of the wanted dynamic type, or null. The bag still belongs to the
// extensions.
template <typename Bag>
const Bag* bagIn(const AppExtensions& extensions) {
    for (const std::unique_ptr<ExtensionBag>& bag : extensions.windowBags)
        if (auto* found = dynamic_cast<const Bag*>(bag.get())) return found;
    return nullptr;
}

// Each group reads its area's list when the console is built: the areas register after the bag.
template <typename Pages>
std::function<QList<ShopConsoleRow>()> over(const AppExtensions* all, QList<ShopConsoleRow> (*rows)(const Pages&)) {
    // Keeps a raw pointer to the extensions and searches anew on each call, so nothing found
    // earlier is reused.
    return [all, rows] {
        const Pages* pages = bagIn<Pages>(*all);
        return pages ? rows(*pages) : QList<ShopConsoleRow>();
    };
}

void fill(ShopConsoleRows& rows, const AppExtensions* all) {
    rows.products = over<ShopProductPages>(all, &shopProductConsoleRows);
    rows.catalog = over<ShopCatalogPages>(all, &shopCatalogConsoleRows);
    rows.c2 = over<ShopPricePages>(all, &shopPriceConsoleRows);
    rows.c3 = over<ShopStockPages>(all, &shopStockConsoleRows);
    rows.c4 = over<ShopShipPages>(all, &shopShipConsoleRows);
    rows.c14 = over<ShopMOrderPages>(all, &shopMOrderConsoleRows);
    rows.c15a = over<ShopRefundPages>(all, &shopRefundConsoleRows);
    rows.c17 = over<ShopPromoMPages>(all, &shopPromoConsoleRows);
}

}  // namespace register_shop_console_rows_ui_detail

ShopConsoleRows& registerShopConsoleRows(AppExtensions& extensions, ShopServices* shop) {
    // The rows are kept by the same extensions whose address they capture.
    ShopConsoleRows& rows = extensions.keep(std::make_unique<ShopConsoleRows>());
    register_shop_console_rows_ui_detail::fill(rows, &extensions);
    // Without a shop the groups are filled all the same; only the picker is left out.
    if (shop) shop->setFilePicker(&windowFilePicker);
    return rows;
}

}  // namespace zk
