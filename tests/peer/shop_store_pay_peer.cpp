/*
 * Answers the pay-method list call from rows that are made on a store's first accepted request and
 * then kept. The installed handler counts the call, goes through the refusals in a fixed order and
 * filters the store's rows by location. The rows are handed out by reference, so a change made to
 * them shows in later answers. Feature switch, store list, owner and latency are read from the
 * market at each call, but a store's currency only when its rows are made.
 */
#include "peer/shop_store_pay_peer.h"

#include "core/net/response_code.h"
#include "peer/shop_peer.h"
#include "peer/shop_product_peer.h"

#include <algorithm>

namespace zk::peer {

namespace shop_store_pay_peer_detail {

// A missing key, a null or a non-object gives an empty string. A number is dumped, so 1001 and
// "1001" compare equal.
QString text(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

SealedReply failure(const char* key) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QString::fromLatin1(key));
}

Json note(const char* zh, const char* en, const char* ms) { return Json{{"zh", zh}, {"en", en}, {"ms", ms}}; }

// A ref other than "0" is the pmid of another row of the store. "available" stays true even for a
// row whose state is 2.
Json row(const std::string& pmid, qint64 method, const std::string& asset, const std::string& locationid, const Json& text,
         qint64 state, const std::string& ref = "0") {
    return Json{{"pmid", pmid},    {"locationid", locationid},
                {"ref_pmid", ref}, {"method", method},
                {"asset", asset},  {"note", text},
                {"note_text", text.value("en", "")}, {"state", state},
                {"version", "1"},  {"available", true}};
}

}  // namespace shop_store_pay_peer_detail

// Don't hold the reference across a call for another store: inserting that store's rows may move
// these.
QList<Json>& ShopStorePayPeer::methods(const QString& merchantid) {
    namespace d = shop_store_pay_peer_detail;
    if (auto it = m_methods.find(merchantid); it != m_methods.end()) return *it;
    QList<Json> rows;
    // Stays in use when the market doesn't list the store.
    QString currency = QStringLiteral("MYR");
    for (const ShopPeer::Store& s : m_market->stores())
        if (s.merchantid == merchantid) currency = s.currency;
    const Json none = d::note("", "", "");
    const std::string id = toStd(merchantid);
    // The pmid is the merchantid with two digits appended, so store 1001 starts at "100101".
    rows.append(d::row(id + "01", 1, toStd(currency), "0", none, 1));
    if (merchantid == QLatin1String(ShopProductPeer::kOwnStore)) {
        const Json cash = d::note("柜台付现", "Cash at the counter", "Tunai di kaunter");
        rows.append(d::row(id + "02", 2, "PTS", "0", none, 1));
        rows.append(d::row(id + "03", 4, "", "0", cash, 1));
        rows.append(d::row(id + "04", 4, "", "0", d::note("银行转账", "Bank transfer", "Pindahan bank"), 2));
        rows.append(d::row(id + "05", 4, "", "2", cash, 1, id + "03"));
    }
    return *m_methods.insert(merchantid, rows);
}

SealedReply ShopStorePayPeer::answer(const SealedCall& call) {
    namespace d = shop_store_pay_peer_detail;
    // Counted before the checks, so refused calls are in posts() too.
    ++m_posts;
    if (m_market->featureOff) return d::failure("feature.off");
    if (call.session.guest()) return d::failure("shop.login_required");
    const Json body = call.body.is_object() ? call.body : Json::object();
    const QString merchantid = d::text(body, "merchantid");
    const auto& stores = m_market->stores();
    if (std::none_of(stores.begin(), stores.end(), [&](const ShopPeer::Store& s) { return s.merchantid == merchantid; }))
        return d::failure("shop.not_found");
    // Who may take money for the store is the owner's business.
    if (call.session.sn != m_market->merchant.ownerSn) return d::failure("shop.no_permission");
    const QString locationid = d::text(body, "locationid");
    const bool all = locationid.isEmpty() || locationid == QLatin1String("0");
    Json out = Json::array();
    // The match is exact: asking for location "2" leaves out the store-wide rows, which carry "0".
    for (const Json& m : methods(merchantid))
        if (all || d::text(m, "locationid") == locationid) out.push_back(m);
    SealedReply reply = SealedReply::success(Json{{"methods", out},
                                                  {"kyc", Json{{"passed", true}, {"level", 3}, {"need", 3}}},
                                                  {"points_allowed", true},
                                                  {"version", "1"}});
    // Refusals have returned by now, so the market's latency is set on successful replies only.
    reply.holdMs = m_market->latencyMs;
    return reply;
}

void ShopStorePayPeer::install(TestPeer& api) {
    // The handler captures this, so the peer must live as long as the api may call it.
    api.onSealedCall(QStringLiteral("/api/v1/shop/paymethod/list"), [this](const SealedCall& call) { return answer(call); });
}

}  // namespace zk::peer
