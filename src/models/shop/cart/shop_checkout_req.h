// What the checkout sends: a buy-now purchase (also carried in the checkout
// route's query), the buyer's choice per store and the whole request. Bodies
// keep their keys in the order the server documents.
#pragma once

#include "core/json.h"
#include "models/shop/cart/shop_coupon_choice.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <optional>

namespace zk {

// One product bought straight to checkout.
struct ShopBuyNow {
    QString merchantid;
    QString locationid = QStringLiteral("0");
    QString productid;
    QString skuid = QStringLiteral("0");
    Json picks = Json::object();
    QString qty;

    // None unless the query names valid ids, a quantity of up to 12 digits and
    // 3 decimals, and picks (URL-safe Base64 of JSON, "=" optional) that are a
    // non-empty map of "options", "combo" and "inputs" lists.
    static std::optional<ShopBuyNow> fromQuery(const QUrlQuery& query);
    // merchantid, locationid, productid, skuid, qty and, when there are picks, "picks".
    QUrlQuery toQuery() const;
    Json toJson() const;

    bool operator==(const ShopBuyNow&) const = default;
};

struct ShopStoreChoice {
    QString merchantid;
    QString locationid = QStringLiteral("0");
    qint64 delivery = 0;  // 1 express, 2 city delivery, 4 pickup
    qint64 method = 0;    // 0: not chosen
    QString pmid;
    QString note;
    QString pointsOffset;  // minor units; "" or "0": none
    ShopCouponChoice coupons;

    QString key() const { return merchantid + QLatin1Char(':') + locationid; }
    // Without the points, which travel in the request's "points_offset".
    Json toJson() const;
    bool hasPoints() const;

    struct Change {
        std::optional<ShopCouponChoice> coupons;
        std::optional<qint64> delivery;
        std::optional<qint64> method;
        std::optional<QString> note;
        std::optional<QString> pmid;
        std::optional<QString> pointsOffset;
    };
    ShopStoreChoice copyWith(const Change& change) const;

    bool operator==(const ShopStoreChoice&) const = default;
};

struct ShopCheckoutRequest {
    QStringList items;  // server cart line ids, used without a buy-now
    std::optional<ShopBuyNow> buyNow;
    QString addressid;
    QList<ShopStoreChoice> perStore;
    ShopCouponChoice platformCoupon;

    // "items" or "buy_now", "addressid", "per_store", "points_offset", "platform_coupon".
    Json toJson() const;
    // The request's "points_offset" as JSON text, "[]" without one.
    QString pointsKey() const;
};

}  // namespace zk
