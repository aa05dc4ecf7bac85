// The operations peer's claims as orders: the claims' orders live in the
// order peer, a verdict moves them, and the flagged orders are listed.
#include "peer/shop_ops_peer.h"

#include "peer/shop_order_peer.h"

namespace zk::peer {

namespace shop_ops_peer_claims_detail {

// Rows on one page of riskyOrders.
constexpr int kPageSize = 20;
constexpr int kPayRowClaimed = 10;  // the buyer says it is paid
constexpr int kPayRowPaid = 3;
constexpr int kPayRowAwaiting = 1;
constexpr int kQrMethod = 5;

QString text(const Json& body, const char* key) {
    return jsonText(body.value(key, Json()));
}

}  // namespace shop_ops_peer_claims_detail

// Builds one order with one pay row for each claim already in claims, so the claims must be seeded
// first; with none, nothing is added.
void ShopOpsPeer::seedClaimOrders(const QString& buyerSn) {
    namespace d = shop_ops_peer_claims_detail;
    if (!m_orders) return;
    const qint64 now = m_now();
    for (const Claim& c : claims) {
        // An order the order peer already holds is left alone, along with its orderOps entry, so a
        // second call adds no duplicates and undoes no verdict.
        if (m_orders->order(c.orderid)) continue;
        ShopOrderPeer::Order o;
        o.sn = buyerSn;
        o.orderid = c.orderid;
        o.no = c.no.isEmpty() ? QStringLiteral("QR-") + c.orderid : c.no;
        o.merchantid = c.merchantid;
        o.storeName = c.storeName;
        o.method = d::kQrMethod;
        o.createMs = c.createMs > 0 ? c.createMs : now;
        // The amount is in minor units: "1250" with two decimals is 12.50. The single line below
        // carries the same amount, so the lines add up to the total.
        o.total = Json{{"fiat", toStd(c.currency)}, {"amount", toStd(c.payable)}, {"decimals", 2}};
        o.lines = Json::array({Json{{"lineid", "1"}, {"title", "Tea set"}, {"qty", 1}, {"pay_amt", toStd(c.payable)}}});
        ShopOrderPeer::PayRow row;
        row.payid = c.payid;
        row.method = d::kQrMethod;
        row.due = o.total;
        // A closed claim gives a completed, paid order. Any other gives an order still awaiting
        // payment whose row carries the buyer's claim, which is the row applyVerdict later moves.
        if (c.state == 3) {
            o.state = ShopOrderPeer::kCompleted;
            o.paidMs = o.createMs;
            row.state = d::kPayRowPaid;
        } else {
            o.state = ShopOrderPeer::kAwaitPay;
            row.state = d::kPayRowClaimed;
            row.claim = Json{{"has_shot", !c.shot.isEmpty()}, {"n", c.claimN}, {"times_ms", Json::array({o.createMs})}};
        }
        o.rows << row;
        m_orders->orders().append(o);
        OrderOps ops;
        ops.offPlatform = true;
        ops.buyerSn = buyerSn;
        // A store with repeated claims: its open orders are flagged.
        ops.risk = c.state != 3 && c.merchantid == QLatin1String("3001") ? 1 : 0;
        orderOps.insert(o.orderid, ops);
    }
}

// An order without an orderOps entry gets the defaults: risk 0, not off platform, and the buyer
// taken from the order itself.
Json ShopOpsPeer::orderRow(const ShopOrderPeer::Order& o) const {
    const OrderOps ops = orderOps.value(o.orderid);
    return Json{{"merchantid", toStd(o.merchantid)},
                {"orderid", toStd(o.orderid)},
                {"no", toStd(o.no)},
                {"store_name", toStd(o.storeName)},
                {"buyer_sn", toStd(ops.buyerSn.isEmpty() ? o.sn : ops.buyerSn)},
                {"state", o.state},
                {"method", o.method},
                {"off_platform", ops.offPlatform},
                {"currency", o.total.value("fiat", "MYR")},
                {"payable", o.total.value("amount", "0")},
                {"risk", ops.risk},
                {"create_ms", o.createMs},
                {"paid_ms", o.paidMs},
                {"done_ms", 0}};
}

// The cursor counts flagged orders, not all orders. With 45 flagged, the first page holds 0 to 19
// and returns "20", the second returns "40", and the third holds five rows and no cursor. A
// missing or non-numeric cursor reads as 0 and starts at the top.
SealedReply ShopOpsPeer::riskyOrders(const Json& body) const {
    namespace d = shop_ops_peer_claims_detail;
    Json items = Json::array();
    QString next;
    if (m_orders) {
        const qint64 from = d::text(body, "cursor").toLongLong();
        qint64 index = 0;
        for (const ShopOrderPeer::Order& o : m_orders->orders()) {
            if (orderOps.value(o.orderid).risk == 0) continue;
            if (index++ < from) continue;
            // Fullness is tested only once a further flagged order turns up, so exactly 20 of them
            // give no cursor. The index has already moved past that order, hence the minus one: it
            // becomes the first row of the next page.
            if (items.size() == size_t(d::kPageSize)) {
                next = QString::number(index - 1);
                break;
            }
            items.push_back(orderRow(o));
        }
    }
    Json page{{"items", items}};
    if (!next.isEmpty()) page["cursor"] = toStd(next);
    return SealedReply::success(page);
}

// Closes the claim first and then touches the order. Without an order peer, or without a matching
// pay row, the claim is still closed and the call still succeeds.
SealedReply ShopOpsPeer::applyVerdict(const Json& body) {
    namespace d = shop_ops_peer_claims_detail;
    Claim* c = claim(d::text(body, "merchantid"), d::text(body, "payid"));
    if (!c) return SealedReply::failure(ResponseCode::customError, QStringLiteral("shop.not_found"), QStringLiteral("no such claim"));
    const int result = int(d::text(body, "result").toLongLong());
    c->state = 3;
    c->result = result;
    // The order follows: paid goes on to the store, not paid waits for payment again,
    // withdrawn leaves it as it is.
    if (m_orders && m_orders->row(c->orderid, c->payid)) {
        if (result == 1) {
            m_orders->setRowState(c->orderid, c->payid, d::kPayRowPaid);
        } else if (result == 2) {
            m_orders->setRowState(c->orderid, c->payid, d::kPayRowAwaiting);
            ++c->denyN;
        }
    }
    return SealedReply::success(Json::object());
}

}  // namespace zk::peer
