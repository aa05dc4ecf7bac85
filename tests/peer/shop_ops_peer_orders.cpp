/*
 * Fills the shop peers with data for the console's order search: completed orders appended
 * straight to the order peer, and address views stamped at the present time for one staff member.
 */
#include "peer/shop_ops_peer_orders.h"

#include "peer/shop_ops_peer.h"
#include "peer/shop_order_peer.h"

namespace zk::peer {

namespace shop_ops_peer_orders_detail {
constexpr qint64 kHourMs = 3600000;
}  // namespace shop_ops_peer_orders_detail

void ShopOpsPeer::spendAddressViews(const QString& sn, int n) {
    const qint64 now = m_now();
    for (int i = 0; i < n; ++i) m_addressViews[sn] << now;
}

QStringList seedShopOpsOrders(ShopOrderPeer& orders, const QString& buyerSn, int n, qint64 nowMs) {
    namespace d = shop_ops_peer_orders_detail;
    QStringList numbers;
    for (int i = 0; i < n; ++i) {
        ShopOrderPeer::Order o;
        o.sn = buyerSn;
        o.orderid = QString::number(8001 + i);
        o.no = QStringLiteral("SO-20261230-") + o.orderid;
        o.merchantid = QStringLiteral("3001");
        o.storeName = QStringLiteral("Ann's Teas");
        o.state = ShopOrderPeer::kCompleted;
        // Odd and even orders alternate between methods 1 and 2.
        o.method = 1 + i % 2;
        // The first order is the newest: i = 0 lies one hour before nowMs, i = 2 three hours.
        o.createMs = nowMs - (i + 1) * d::kHourMs;
        o.paidMs = o.createMs + 60000;
        // The line's pay_amt repeats this sum, so both agree: i = 3 gives "1030", or 10.30 MYR.
        o.total = Json{{"fiat", "MYR"}, {"amount", std::to_string(1000 + 10 * i)}, {"decimals", 2}};
        o.lines = Json::array({Json{{"lineid", "1"}, {"title", "Green tea 50 g"}, {"qty", 1},
                                    {"pay_amt", std::to_string(1000 + 10 * i)}, {"refunded", "0"}}});
        orders.orders().append(o);
        numbers << o.no;
    }
    return numbers;
}

}  // namespace zk::peer
