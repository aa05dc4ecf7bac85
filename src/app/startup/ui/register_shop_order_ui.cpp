/*
 * Collects what the buyer's order pages need from the order client, the shop and the extensions,
 * and registers the pages with it. The action registry and the order points are passed by address,
 * so the extensions must outlive the pages.
 */
#include "app/startup/ui/register_shop_order_ui.h"

#include "app/startup/app_extensions.h"
#include "features/shop/order/ui/register_shop_order_pages.h"
#include "services/shop/order/shop_order_actions.h"
#include "services/shop/order/shop_order_services.h"

namespace zk {

void registerShopOrderUi(AppExtensions& extensions, ShopServices* shop, ShopOrderServices* orders, const TimeSource* time,
                         std::function<QList<QWidget*>(QWidget* capture, QString fileName, QString keyPrefix)> qrEntries,
                         std::function<void()> flushSent) {
    if (!orders) return;
    ShopOrderPagesDeps pages;
    pages.api = &orders->api();
    pages.shop = shop;
    pages.time = time;
    pages.actions = &extensions.shopOrderActions;
    ShopOrderPoints* points = &extensions.shopOrders;
    // Looks the header up at each call, so one set on the points after this registration is still
    // found. With none set it answers null, otherwise the header is built over an empty card.
    pages.aftersaleHeader = [points](QWidget* parent) -> QWidget* {
        return points->aftersaleHeader ? points->aftersaleHeader(parent, ShopOrderCard{}) : nullptr;
    };
    pages.qrEntries = std::move(qrEntries);
    pages.flushSent = std::move(flushSent);
    registerShopOrderPages(std::move(pages));
}

}  // namespace zk
