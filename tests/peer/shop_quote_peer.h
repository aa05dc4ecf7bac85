// The marketplace's price quotes ("/api/v1/shop/product/quote", answered
// through ShopPeer::answer, which also switches them off and holds them back) over the demo
// products: the pricing engine's breakdown of a SKU (its price lists and rules)
// plus what the picked options, combo items (with their own options) and
// filled inputs add, times the quantity. It also gives
// two of Kopi Kampung's products option groups, a set-meal combo of the shop's
// own drinks and snacks, and inputs, so the pick has something to pick.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QList>
#include <QString>

#include <optional>

namespace zk::peer {

class ShopPeer;

class ShopQuotePeer {
public:
    explicit ShopQuotePeer(ShopPeer* shop) : m_shop(shop) {}

    // A quote's reply: "price", the breakdown (shop_price_engine.h) with "currency", "qty" and "line".
    SealedReply quote(const SealedCall& call);
    // What a product's picks ({"options", "combo", "inputs"}) add to its unit price, in
    // minor units; none when a pick names nothing the product offers.
    std::optional<qint64> addOnOf(const QString& productid, const Json& picks) const;
    // The same one by one, as a breakdown's additions: {"kind" ("option", "combo" or
    // "input"), "id", "name", "each", "n"} each, in the order picked.
    std::optional<Json> addsOf(const QString& productid, const Json& picks) const;
    // The option groups, combo and inputs of a demo product that has them, added to its detail.
    void extend(const QString& merchantid, const QString& productid, Json& detail) const;
    // Whether a demo product has options, a combo or inputs (its card then asks for a pick).
    bool hasPicks(const QString& merchantid, const QString& productid) const;
    // The demo products with picks: the first with options, a combo and a text input, the
    // second with an option group for its last SKU only, a number and a date input.
    QString withCombo() const;
    QString withInputs() const;
    static QString merchant() { return QStringLiteral("1001"); }

    // What was asked: every quote body, in order.
    QList<Json> bodies;
    // Scripts.
    bool failQuotes = false;  // every quote answers "shop.busy"

private:
    Json extrasOf(const QString& productid) const;

    ShopPeer* m_shop;
};

}  // namespace zk::peer
