// The buyer's order pages in the window phase: "/shop/orders" and
// "/shop/order" in place of their placeholders, over the one order client and
// the order action registry.
#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace zk {

struct AppExtensions;
class ShopOrderServices;
class ShopServices;
struct TimeSource;

// After registerShopOrderActionsUi. qrEntries: the save and send entries under
// a pickup code. flushSent sends what the payment page left unsent (the sent
// crypto payments).
void registerShopOrderUi(AppExtensions& extensions, ShopServices* shop, ShopOrderServices* orders, const TimeSource* time,
                         std::function<QList<QWidget*>(QWidget* capture, QString fileName, QString keyPrefix)> qrEntries,
                         std::function<void()> flushSent = {});

}  // namespace zk
