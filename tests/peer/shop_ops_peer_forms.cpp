// What the operations console's approval flows change in ShopOpsPeer: the
// funds of its orders, settlement holds and each merchant's credit.
#include "core/text/big_int.h"
#include "peer/shop_ops_peer.h"

namespace zk::peer {

namespace shop_ops_peer_forms_detail {

// Amounts are decimal texts. A missing one, a value of another type or a text that does not parse
// counts as 0.
BigInt count(const Json& fund, const char* key) {
    const Json& v = fund.contains(key) ? fund.at(key) : Json();
    if (!v.is_string()) return 0;
    return parseBigInt(toQString(v.get<std::string>())).value_or(0);
}

}  // namespace shop_ops_peer_forms_detail

// Searches the funds of all orders and returns a pointer for changing the entry in place. The
// order id is written on a hit alone, so the caller's value stays as it was when nothing is found.
Json* ShopOpsPeer::fund(const QString& fundid, QString* orderid) {
    for (auto it = orderOps.begin(); it != orderOps.end(); ++it) {
        for (Json& f : it->funds) {
            if (f.value("fundid", std::string()) != toStd(fundid)) continue;
            if (orderid) *orderid = it.key();
            return &f;
        }
    }
    return nullptr;
}

QString ShopOpsPeer::fundRemainder(const Json& f) {
    namespace d = shop_ops_peer_forms_detail;
    // Paid 1000 and subsidy 100, less 200 refunded, 300 settled, 50 in reserve and a fee of 20,
    // leaves 530. The result is not held at 0, so it can be negative.
    const BigInt left = d::count(f, "paid") + d::count(f, "subsidy") - d::count(f, "refunded") - d::count(f, "settled") -
                        d::count(f, "reserve") - d::count(f, "fee");
    return QString::fromStdString(left.str());
}

ShopOpsPeer::Hold* ShopOpsPeer::hold(const QString& holdid) {
    for (Hold& h : holds)
        if (h.holdid == holdid) return &h;
    return nullptr;
}

Json& ShopOpsPeer::creditOf(const QString& merchantid) {
    // Even a caller that just reads creates the default entry, a score of 90 without penalties or
    // ban.
    if (!credit.contains(merchantid))
        credit.insert(merchantid, Json{{"score", 90}, {"penalties", Json::array()}, {"banned", false}});
    return credit[merchantid];
}

void ShopOpsPeer::seedHolds() {
    // Replaces the whole list, so holds added earlier are gone.
    holds = {Hold{QStringLiteral("6101"), QStringLiteral("3001"), QString(), 3, true, {}, {}, 0, 0}};
    Json& c = creditOf(QStringLiteral("3001"));
    c["penalties"] = Json::array({Json{{"penaltyid", "5501"}, {"kind", 2}, {"end_ms", 0}}});
}

}  // namespace zk::peer
