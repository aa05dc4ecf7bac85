/*
 * Makes bulk product rows directly in the merchant peer's item list and stands in front of the
 * product peer for two calls, batch publishing and sorting. Both handlers consult the public
 * scripts first and forward only what is not scripted, then the batch handler merges the two kinds
 * of answer back into one list. Because the rows live with the merchant peer, what is added here
 * is what the product peer later publishes or moves.
 */
#include "peer/shop_batch_peer.h"

#include "peer/shop_merchant_peer.h"
#include "peer/shop_peer.h"
#include "peer/shop_product_peer.h"

namespace zk::peer {

namespace shop_batch_peer_detail {

// Reads a field as text whether it came as a string or a number, so 7 and "7" both give "7". A
// missing field, a null and a map that is no object all give an empty string.
QString text(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

SealedReply failure(const QString& key) { return SealedReply::failure(ResponseCode::customError, key, key); }

}  // namespace shop_batch_peer_detail

QStringList ShopBatchPeer::addDrafts(const QString& merchantid, int n, const QString& title, const QString& section) {
    m_merchant->seedOnce();
    auto& items = m_merchant->m_items;
    const auto first = std::find_if(items.begin(), items.end(),
                                    [&](const ShopMerchantPeer::Item& i) { return i.merchantid == merchantid; });
    if (first == items.end()) return {};
    // A copy, because the appends below may move the list's storage and leave `first` dangling.
    Json model = first->record;
    const Json tpl = m_market->templateOf(shop_batch_peer_detail::text(model, "category"));
    if (!model["attrs"].is_object()) model["attrs"] = Json::object();
    for (const Json& f : tpl.is_object() ? tpl.value("fields", Json::array()) : Json::array())
        if (f.value("required", false)) model["attrs"][f.value("key", std::string())] = "1";
    QStringList ids;
    for (int k = 1; k <= n; ++k) {
        // The counter runs on across calls and stores, so ids do not repeat: three drafts take
        // 9300001 to 9300003 and the next call starts at 9300004.
        const QString productid = QString::number(m_nextDraft++);
        Json record = model;
        record["productid"] = toStd(productid);
        record["version"] = "1";
        record["state"] = 0;
        record["audit"] = 0;
        record["ban"] = 0;
        record["hold"] = 0;
        record["hold_locs"] = Json::array();
        const std::string name = toStd(title + QLatin1Char(' ') + QString::number(k));
        record["title"] = Json{{"zh", name}, {"en", name}, {"ms", name}};
        record["sections"] = section.isEmpty() ? Json::array() : Json::array({toStd(section)});
        // The index is taken before the append, when size() is still the position the new row will
        // get. Swapping the two lines would point every key one past its row.
        m_merchant->m_at.insert(merchantid + QLatin1Char(':') + productid, items.size());
        items.append(ShopMerchantPeer::Item{merchantid, productid, std::move(record)});
        ids << productid;
    }
    return ids;
}

QStringList ShopBatchPeer::addListed(const QString& merchantid, int n, const QString& title) {
    const QStringList ids = addDrafts(merchantid, n, title);
    // The state is set on the record itself and not through stateBatch, so chunkSizes and the
    // scripts are untouched and audit stays 0.
    for (const QString& productid : ids)
        if (ShopMerchantPeer::Item* i = m_merchant->item(merchantid, productid)) i->record["state"] = 1;
    return ids;
}

SealedReply ShopBatchPeer::stateBatch(const SealedCall& call) {
    namespace d = shop_batch_peer_detail;
    const Json items = call.body.is_object() ? call.body.value("items", Json::array()) : Json::array();
    // Counted before the refusal check, so the size of the list is this call's own number: with
    // tooOftenCall at 2 the second call is refused and the third goes through.
    chunkSizes.append(int(items.size()));
    if (tooOftenCall > 0 && chunkSizes.size() == tooOftenCall) return d::failure(QStringLiteral("shop.write_too_often"));
    // The scripted ones are answered here; the rest are published by the product peer.
    SealedCall rest = call;
    rest.body["items"] = Json::array();
    for (const Json& it : items)
        if (!violations.contains(d::text(it, "productid"))) rest.body["items"].push_back(it);
    SealedReply reply = m_products->answer(QStringLiteral("/shop/product/state_batch"), rest);
    // When the product peer refuses the whole batch, its answer goes out unchanged and no scripted
    // violations are added.
    if (reply.map.value("state", 0) != 1) return reply;
    QHash<QString, Json> done;
    for (const Json& it : reply.map["value"].value("items", Json::array())) done.insert(d::text(it, "productid"), it);
    const QString merchantid = d::text(call.body, "merchantid");
    Json out = Json::array();
    // Walks the request and not the product peer's answer, so results keep the order sent,
    // scripted products included. An id the product peer left out is answered "shop.not_found".
    for (const Json& it : items) {
        const QString productid = d::text(it, "productid");
        if (violations.contains(productid)) {
            out.push_back(Json{{"productid", toStd(productid)}, {"audit", 0}, {"key", "shop.bad_product"},
                               {"violations", violations.value(productid)}});
            continue;
        }
        Json answered = done.value(productid, Json{{"productid", toStd(productid)}, {"key", "shop.not_found"}});
        if (d::text(answered, "key") == QLatin1String("system.success")) {
            answered["key"] = "";
            // Read after the publish, since the record then shows whether the product went to
            // review; success itself is reported as an empty key.
            const std::optional<Json> record = m_merchant->record(merchantid, productid);
            answered["audit"] = record ? record->value("audit", 0) : 0;
        }
        answered["violations"] = Json::array();
        out.push_back(std::move(answered));
    }
    reply.map["value"] = Json{{"items", out}};
    return reply;
}

SealedReply ShopBatchPeer::sort(const SealedCall& call) {
    namespace d = shop_batch_peer_detail;
    const QString productid = d::text(call.body, "productid");
    if (refuseMove.contains(productid)) return d::failure(refuseMove.value(productid));
    return m_products->answer(QStringLiteral("/shop/product/sort"), call);
}

void ShopBatchPeer::install(TestPeer& api) {
    api.onSealedCall(QStringLiteral("/api/v1/shop/product/state_batch"), [this](const SealedCall& call) { return stateBatch(call); });
    api.onSealedCall(QStringLiteral("/api/v1/shop/product/sort"), [this](const SealedCall& call) { return sort(call); });
}

}  // namespace zk::peer
