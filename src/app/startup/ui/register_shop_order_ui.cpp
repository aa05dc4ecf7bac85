#include "app/startup/ui/register_shop_order_ui.h"

#include "app/startup/app_extensions.h"
#include "app/startup/ui/register_shop_ui.h"
#include "features/shop_order/ui/register_shop_order_pages.h"
#include "repositories/shop_order/shop_order_repository.h"
#include "services/shop/shop_services.h"
#include "services/shop_order/shop_order_actions.h"
#include "services/shop_order/shop_order_api.h"

#include <memory>

namespace zk {

void registerShopOrderUi(AppExtensions& extensions, const ShopUiDeps& deps, std::function<void()> flushSent) {
    if (!deps.shop) return;
    auto repo = std::make_shared<ShopOrderRepository>(deps.shop->deps().http);
    ShopOrderPagesDeps pages;
    pages.api = std::make_shared<ShopOrderApi>(
        [repo](QString path, Json body, bool quiet) { return repo->call(std::move(path), std::move(body), quiet); });
    pages.shop = deps.shop;
    pages.time = deps.time;
    pages.actions = &extensions.shopOrderActions;
    ShopOrderPoints* points = &extensions.shopOrders;
    pages.aftersaleHeader = [points](QWidget* parent) -> QWidget* {
        return points->aftersaleHeader ? points->aftersaleHeader(parent, ShopOrderCard{}) : nullptr;
    };
    pages.qrEntries = deps.qrEntries;
    pages.flushSent = std::move(flushSent);
    registerShopOrderPages(std::move(pages));
}

}  // namespace zk
