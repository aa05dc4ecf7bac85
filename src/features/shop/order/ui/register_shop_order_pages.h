// The buyer's order list "/shop/orders" and order page "/shop/order" over the
// buyer order client and the order action registry: the list's cards are
// ShopOrderCardTile, the page's actions a stacked ShopOrderActionBar.
#pragma once

#include "features/shop/order/shop_order_list_controller.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace zk {

class ShopOrderActions;
class ShopOrderApi;
class ShopServices;
struct TimeSource;

struct ShopOrderPagesDeps {
    ShopOrderApi* api = nullptr;
    ShopServices* shop = nullptr;  // the pictures of lines and the pay method icons
    const TimeSource* time = nullptr;  // the app's; the system's when null
    const ShopOrderActions* actions = nullptr;  // the actions and prepare steps
    // What the after-sale tab shows above its orders; none: nothing.
    std::function<QWidget*(QWidget* parent)> aftersaleHeader;
    std::function<QList<QWidget*>(QWidget* capture, QString fileName, QString keyPrefix)> qrEntries;
    // Sends what the payment page left unsent; called as each page opens.
    std::function<void()> flushSent;
};

void registerShopOrderPages(ShopOrderPagesDeps deps);

}  // namespace zk
