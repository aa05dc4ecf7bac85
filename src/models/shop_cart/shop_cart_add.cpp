/*
 * Builds the request to add a product to the cart, or to price it first, and reads the reply. One
 * set of ids, picks and quantity feeds the quote body, the buy-now value and a comparison key. The
 * key and needsQuote both rest on shopPicksCanon, so they agree on which picks are equal.
 */
#include "models/shop_cart/shop_cart_add.h"

#include "models/shop/shop_read.h"
#include "models/shop/shop_values.h"

#include <algorithm>

namespace zk {

namespace shop_cart_add_detail {

// Counts the digits after the point: "1.250" gives 3, "2" gives 0.
int decimalsOf(const QString& qty) {
    const qsizetype point = qty.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : int(qty.size() - point - 1);
}

// Sorts map keys at every depth but leaves array elements in their order, since that order is part
// of the value.
Json sorted(const Json& value) {
    if (value.is_array()) {
        Json out = Json::array();
        for (const Json& e : value) out.push_back(sorted(e));
        return out;
    }
    if (!value.is_object()) return value;
    std::vector<std::string> keys;
    for (auto it = value.begin(); it != value.end(); ++it) keys.push_back(it.key());
    std::sort(keys.begin(), keys.end());
    Json out = Json::object();
    for (const std::string& k : keys) out[k] = sorted(value.at(k));
    return out;
}

Json picksOrEmpty(const Json& picks) { return picks.is_object() ? picks : Json::object(); }

}  // namespace shop_cart_add_detail

std::optional<QString> shopQtySum(const QString& a, const QString& b) {
    namespace d = shop_cart_add_detail;
    const std::optional<qint64> x = ShopQty::milli(a);
    const std::optional<qint64> y = ShopQty::milli(b);
    if (!x || !y) return std::nullopt;
    // The sum takes the longer fraction of the two: "1.5" and "0.25" are formatted with 2
    // decimals.
    return ShopQty::format(*x + *y, std::max(d::decimalsOf(a), d::decimalsOf(b)));
}

// A non-map and an empty map give the same "{}", which needsQuote compares against.
QString shopPicksCanon(const Json& picks) {
    if (!picks.is_object() || picks.empty()) return QStringLiteral("{}");
    return toQString(shop_cart_add_detail::sorted(picks).dump());
}

QString ShopCartAddReq::key() const {
    return QStringList{merchantid, locationid, productid, skuid, shopPicksCanon(picks), qty}.join(QLatin1Char('|'));
}

Json ShopCartAddReq::quoteBody() const {
    Json out = Json{{"merchantid", toStd(merchantid)}, {"locationid", toStd(locationid)},
                    {"productid", toStd(productid)},   {"skuid", toStd(skuid)},
                    {"qty", toStd(qty)}};
    const Json p = shop_cart_add_detail::picksOrEmpty(picks);
    // The picks are laid flat beside the ids rather than nested under a key of their own.
    for (auto it = p.begin(); it != p.end(); ++it) out[it.key()] = it.value();
    return out;
}

ShopBuyNow ShopCartAddReq::buyNow() const { return ShopBuyNow{merchantid, locationid, productid, skuid, picks, qty}; }

bool ShopCartAddReq::needsQuote() const {
    // The quantity is compared as text, so "1.0" asks for a quote just as "2" does; only exactly
    // "1" without picks goes without.
    return shopPicksCanon(picks) != QLatin1String("{}") || qty != QLatin1String("1");
}

ShopCartAddReply ShopCartAddReply::fromJson(const Json& value) {
    namespace rd = shop_read;
    ShopCartAddReply out;
    out.adjusted = rd::str(rd::at(value, "adjusted"));
    const Json& count = rd::at(value, "count");
    // An absent or null count leaves the field at its default, so it can be told from a count that
    // was sent.
    if (!count.is_null()) out.count = rd::integer(count);
    const QString itemid = rd::str(rd::at(value, "itemid"));
    if (shopIdValid(itemid)) out.itemid = itemid;
    return out;
}

}  // namespace zk
