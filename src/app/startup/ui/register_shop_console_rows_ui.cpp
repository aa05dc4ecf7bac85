#include "app/startup/ui/register_shop_console_rows_ui.h"

#include "app/startup/app_extensions.h"
#include "app/startup/ui/window_parts.h"
#include "core/ready_task.h"
#include "page_parts/shop_catalog/ui/shop_catalog_pages.h"
#include "services/shop/shop_services.h"
#include "services/shop/ui/shop_console_rows.h"
#include "services/shop/ui/shop_product_entries.h"
#include "services/shop_morder/ui/shop_manage_c14_entry.h"
#include "services/shop_price/ui/shop_price_pages.h"
#include "services/shop_promo/ui/shop_promo_m_pages.h"
#include "services/shop_refund/ui/shop_refund_entries.h"
#include "services/shop_ship/ui/shop_ship_pages.h"
#include "services/shop_stock/ui/shop_stock_pages.h"

#include <memory>

namespace zk {

namespace register_shop_console_rows_ui_detail {

template <typename Bag>
const Bag* bagIn(const AppExtensions& extensions) {
    for (const std::unique_ptr<ExtensionBag>& bag : extensions.windowBags)
        if (auto* found = dynamic_cast<const Bag*>(bag.get())) return found;
    return nullptr;
}

// A page that opens without telling when it closes: the step ends once it is opened.
std::function<QCoro::Task<>(const ShopManage&)> step(std::function<void(const ShopManage&)> open) {
    if (!open) return {};
    return [open](const ShopManage& store) {
        open(store);
        return readyTask();
    };
}

template <typename Entry>
ShopConsoleRow overMy(const Entry& e, QString title, std::function<void(const ShopManage&)> open) {
    ShopConsoleRow row;
    row.key = e.key;
    row.icon = e.icon;
    row.title = std::move(title);
    if (e.visible) row.visible = [visible = e.visible](const ShopManage& store) { return visible(store.my); };
    row.open = step(std::move(open));
    return row;
}

// Each group reads its area's list when the console is built: the areas register after the bag.
void fill(ShopConsoleRows& rows, const AppExtensions* all) {
    rows.products = [all] {
        QList<ShopConsoleRow> out;
        const ShopProductPages* pages = bagIn<ShopProductPages>(*all);
        if (!pages) return out;
        for (const ShopProductEntry& e : shopProductEntries(*pages)) {
            ShopConsoleRow row;
            row.key = e.key;
            row.icon = e.icon;
            row.title = e.title();
            row.visible = [perm = e.perm](const ShopManage& store) { return store.my.can(perm); };
            row.open = step(e.open);
            out.append(std::move(row));
        }
        return out;
    };
    rows.catalog = [all] {
        QList<ShopConsoleRow> out;
        const ShopCatalogPages* pages = bagIn<ShopCatalogPages>(*all);
        if (!pages) return out;
        for (const ShopCatalogEntry& e : shopCatalogEntries(*pages)) {
            ShopConsoleRow row;
            row.key = e.key;
            row.icon = e.icon;
            row.title = e.title();
            row.visible = e.visible;
            row.open = step(e.build);
            out.append(std::move(row));
        }
        return out;
    };
    rows.c2 = [all] {
        QList<ShopConsoleRow> out;
        if (const ShopPricePages* pages = bagIn<ShopPricePages>(*all))
            for (const ShopManageC2Entry& e : shopManageC2Entries(*pages)) out.append(overMy(e, e.label(), e.page));
        return out;
    };
    rows.c3 = [all] {
        QList<ShopConsoleRow> out;
        if (const ShopStockPages* pages = bagIn<ShopStockPages>(*all))
            for (const ShopManageC3Entry& e : shopManageC3Entries(*pages)) out.append(overMy(e, e.title(), e.open));
        return out;
    };
    rows.c4 = [all] {
        QList<ShopConsoleRow> out;
        if (const ShopShipPages* pages = bagIn<ShopShipPages>(*all))
            for (const ShopManageC4Entry& e : shopManageC4Entries(*pages)) out.append(overMy(e, e.title(), e.build));
        return out;
    };
    rows.c14 = [all] {
        QList<ShopConsoleRow> out;
        if (const ShopMOrderPages* pages = bagIn<ShopMOrderPages>(*all))
            for (const ShopManageC14Entry& e : shopManageC14Entries(*pages)) out.append(overMy(e, e.title(), e.open));
        return out;
    };
    rows.c15a = [all] {
        QList<ShopConsoleRow> out;
        if (const ShopRefundPages* pages = bagIn<ShopRefundPages>(*all))
            for (const ShopManageC14Entry& e : shopManageC15aEntries(*pages)) out.append(overMy(e, e.title(), e.open));
        return out;
    };
    rows.c17 = [all] {
        QList<ShopConsoleRow> out;
        if (const ShopPromoMPages* pages = bagIn<ShopPromoMPages>(*all))
            for (const ShopManageC17Entry& e : shopManageC17Entries(*pages)) out.append(overMy(e, e.label(), e.page));
        return out;
    };
}

}  // namespace register_shop_console_rows_ui_detail

ShopConsoleRows& registerShopConsoleRows(AppExtensions& extensions, ShopServices* shop) {
    ShopConsoleRows& rows = extensions.keep(std::make_unique<ShopConsoleRows>());
    register_shop_console_rows_ui_detail::fill(rows, &extensions);
    if (shop) shop->setFilePicker(&windowFilePicker);
    return rows;
}

}  // namespace zk
