// What the storefront hands the cart: an add request, its buy-now form and
// the answers of an add, with the two rules the cart keys lines by.
#pragma once

#include "core/json.h"
#include "models/shop/cart/shop_checkout_req.h"

#include <QString>

#include <optional>

namespace zk {

// The sum of two quantity texts, written with the larger number of decimals
// of the two; none when either is no quantity.
std::optional<QString> shopQtySum(const QString& a, const QString& b);
// "{}" for an empty map (or no map), else the JSON without spaces with every
// map's keys sorted by their UTF-16 code units at every depth, so equal picks
// give equal texts whatever order they were built in.
QString shopPicksCanon(const Json& picks);

struct ShopCartAddReq {
    QString merchantid;
    QString locationid = QStringLiteral("0");
    QString productid;
    QString skuid = QStringLiteral("0");
    QString qty;
    Json picks = Json::object();

    // merchantid|locationid|productid|skuid|canonical picks|qty
    QString key() const;
    // {"merchantid", "locationid", "productid", "skuid", "qty"} and the picks' entries.
    Json quoteJson() const;
    ShopBuyNow buyNow() const;
    // The pick carries options or a quantity other than one: only then a quote can differ.
    bool needsQuote() const;
};

// The server cart's answer to an add.
struct ShopCartAddReply {
    QString adjusted;  // the quantity the server took ("" when as asked)
    std::optional<qint64> count;
    QString itemid;  // "" unless a valid id
    static ShopCartAddReply fromJson(const Json& value);
};

// added: the server cart took it; local: kept on the device (the guest cart or
// a store page's own cart); full: the device cart has no room; failed: the
// server add failed.
enum class ShopCartAddState { added, local, full, failed };

struct ShopCartAddResult {
    ShopCartAddState state = ShopCartAddState::added;
    std::optional<qint64> count;  // the server cart's lines, only when added and sent
    QString itemid;               // the server line or the guest line
};

}  // namespace zk
