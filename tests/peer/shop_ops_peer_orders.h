// More orders for the console's order search: a store's orders beyond a page,
// and the address views a staff member has spent.
#pragma once

#include <QString>
#include <QStringList>

namespace zk::peer {

class ShopOpsPeer;
class ShopOrderPeer;

// n paid orders of the demo store for buyerSn, numbered "SO-20261230-<8001 + i>",
// placed i hours apart from an hour ago; their order numbers.
QStringList seedShopOpsOrders(ShopOrderPeer& orders, const QString& buyerSn, int n, qint64 nowMs);

}  // namespace zk::peer
