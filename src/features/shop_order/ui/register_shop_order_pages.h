// The buyer's order list "/shop/orders" and order page "/shop/order" over the
// buyer order client, with the order card, the action bar and the registry's
// prepare steps handed in by the shop's order area.
#pragma once

#include "features/shop_order/shop_order_list_controller.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QWidget;

namespace zk {

class ShopOrderApi;
class ShopServices;
struct TimeSource;

struct ShopOrderPagesDeps {
    std::shared_ptr<ShopOrderApi> api;  // kept as long as the pages
    ShopServices* shop = nullptr;  // the pictures of lines and the pay method icons
    const TimeSource* time = nullptr;  // the app's; the system's when null
    ShopOrderListPrepare prepare;
    // The order's card with its action bar (onDone reloads the list, onTap opens the order).
    std::function<QWidget*(const ShopOrderCard& card, std::function<QCoro::Task<>()> onDone, std::function<void()> onTap,
                           QWidget* parent)>
        card;
    // The order's action bar, stacked, for its page.
    std::function<QWidget*(const ShopOrderCard& card, std::function<QCoro::Task<>()> onDone, QWidget* parent)> actionBar;
    std::function<QWidget*(QWidget* parent)> aftersaleHeader;
    std::function<QList<QWidget*>(QWidget* capture, QString fileName, QString keyPrefix)> qrEntries;
    // Sends what the payment page left unsent; called as each page opens.
    std::function<void()> flushSent;
};

void registerShopOrderPages(ShopOrderPagesDeps deps);

}  // namespace zk
