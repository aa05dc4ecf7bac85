/*
 * Builds the request bodies for product and store searches, and a digest of each that identifies
 * the search whatever page is asked for. It also rounds the buyer's position, reads parts of
 * replies, and shapes the failures raised by shop reads. A filter that changes the results belongs
 * in both toJson and digest; if the digest lacks it, two different searches look the same.
 */
#include "models/shop/common/shop_query.h"

#include "core/translator.h"
#include "models/shop/common/shop_read.h"

#include <QHashFunctions>

namespace zk {

// A message of nothing but spaces counts as empty and gives way to the translated text.
QString ShopManageError::text() const {
    const QString message = m_result.message().trimmed();
    return message.isEmpty() ? zk::tr(QStringLiteral("sys_load_failed")) : message;
}

namespace rd = shop_read;

namespace shop_query_detail {

// Returns a reference, so reply must outlive its use; shopPageOf walks it within one call.
const Json& itemsOf(const Json& reply) {
    return rd::list(rd::at(reply, "items"));
}

QString textOf(const Json& reply, const char* key) {
    return rd::str(rd::at(reply, key));
}

QString flagText(bool on) {
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

Json nearJson(const std::optional<ShopNear>& near) {
    return near ? near->toJson() : Json();
}

}  // namespace shop_query_detail

// Arguments that are no map become an empty one, so args() can be read by key. The failure holds
// its own copy and does not depend on value afterwards.
ShopBrowseFailure ShopBrowseFailure::of(const QString& key, const Json& value) {
    const Json& args = rd::at(value, "args");
    return ShopBrowseFailure(key, args.is_object() ? args : Json::object());
}

std::optional<ShopNear> ShopNear::of(const QString& lat, const QString& lon, int src) {
    const QString la = shopQuantizeCoord(lat);
    const QString lo = shopQuantizeCoord(lon);
    // One unusable coordinate discards the whole position; there is never half a place.
    if (la.isEmpty() || lo.isEmpty()) return std::nullopt;
    return ShopNear{la, lo, src};
}

// Covers the same three fields as the defaulted ==, so equal positions hash alike.
size_t qHash(const ShopNear& near, size_t seed) {
    return qHashMulti(seed, near.lat, near.lon, near.src);
}

// The cursor is a parameter, so one query object serves every page. Without a position, "near" is
// sent as null.
Json ShopProductQuery::toJson(const QString& after) const {
    Json attrJson = Json::object();
    for (auto it = attrs.cbegin(); it != attrs.cend(); ++it) {
        Json values = Json::array();
        for (const QString& v : it.value()) values.push_back(toStd(v));
        attrJson[toStd(it.key())] = values;
    }
    return Json{{"q", toStd(q)},
                {"country", toStd(country)},
                {"category", toStd(category)},
                {"attrs", attrJson},
                {"price_min", toStd(priceMin)},
                {"price_max", toStd(priceMax)},
                {"deliveries", deliveries},
                {"open_now", openNow},
                {"distance_km", distanceKm},
                {"near", shop_query_detail::nearJson(near)},
                {"wholesale", wholesale},
                {"merchantid", toStd(merchantid)},
                {"sort", toStd(sort)},
                {"after", toStd(after)},
                {"limit", limit}};
}

QString ShopProductQuery::digest() const {
    // QMap walks its keys in code-unit order, so the order of choosing does not matter.
    QStringList attrParts;
    // An attribute with no values left counts as not chosen: {"color": ["red", "blue"], "size":
    // []} gives "color=red,blue".
    for (auto it = attrs.cbegin(); it != attrs.cend(); ++it)
        if (!it.value().isEmpty()) attrParts.append(it.key() + QLatin1Char('=') + it.value().join(QLatin1Char(',')));
    // Every field keeps its place, and a missing position leaves an empty slot, so values cannot
    // slide into a neighbour's position.
    return QStringList{q,
                       country,
                       category,
                       attrParts.join(QLatin1Char(';')),
                       priceMin,
                       priceMax,
                       QString::number(deliveries),
                       shop_query_detail::flagText(openNow),
                       QString::number(distanceKm),
                       near ? near->key() : QString(),
                       shop_query_detail::flagText(wholesale),
                       merchantid,
                       sort}
        .join(QLatin1Char('|'));
}

Json ShopStoreQuery::toJson(const QString& after) const {
    return Json{{"q", toStd(q)},
                {"country", toStd(country)},
                {"category", toStd(category)},
                {"open_now", openNow},
                {"deliveries", deliveries},
                {"distance_km", distanceKm},
                {"near", shop_query_detail::nearJson(near)},
                {"sort", toStd(sort)},
                {"after", toStd(after)},
                {"limit", limit}};
}

// Follows the product digest with fewer fields; a query with its initial values gives
// "|||false|0|0||default".
QString ShopStoreQuery::digest() const {
    return QStringList{q,
                       country,
                       category,
                       shop_query_detail::flagText(openNow),
                       QString::number(deliveries),
                       QString::number(distanceKm),
                       near ? near->key() : QString(),
                       sort}
        .join(QLatin1Char('|'));
}

}  // namespace zk
