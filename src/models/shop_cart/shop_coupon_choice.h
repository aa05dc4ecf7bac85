// What a buyer chose among coupons at checkout, and the promotion records a
// checkout preview carries per store and for the platform.
#pragma once

#include "core/json.h"
#include "models/shop/shop_amount.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct ShopCouponChoice {
    enum class Mode { automatic = 0, none = 1, chosen = 2 };
    Mode mode = Mode::automatic;
    QStringList ids;  // only for chosen

    static ShopCouponChoice automatic() { return {}; }
    static ShopCouponChoice noCoupon() { return {Mode::none, {}}; }
    static ShopCouponChoice chosen(QStringList ids) { return {Mode::chosen, std::move(ids)}; }
    // "auto", "none" or one coupon id; an empty text reads as automatic.
    static ShopCouponChoice ofValue(const QString& value);

    bool isAuto() const { return mode == Mode::automatic; }
    // "auto", "none" or the first chosen id.
    QString value() const;
    // A store's "coupons": none for automatic, [] for none, else the ids.
    std::optional<Json> storeJson() const;
    // The request's "platform_coupon": none for automatic, "0" for none, else the id.
    std::optional<Json> platformJson() const;

    bool operator==(const ShopCouponChoice&) const = default;
};

struct ShopCkPlatOffer {
    QString id;
    qint64 kind = 0;
    QString name;
    Json rule = Json::object();
    qint64 expireMs = 0;
    bool usable = false;
    QString reason;
    std::optional<ShopAmount> amount;
    static ShopCkPlatOffer fromJson(const Json& value);
};

struct ShopCkPlatform {
    bool enabled = false;
    QList<ShopCkPlatOffer> offers;
    std::optional<ShopCkPlatOffer> applied;
    static ShopCkPlatform fromJson(const Json& value);
};

struct ShopCkCoupon {
    QString couponid;
    QString name;
    Json rule = Json::object();
    qint64 expireMs = 0;
    bool usable = false;
    QString reason;
    bool selected = false;
    static ShopCkCoupon fromJson(const Json& value);
    static QList<ShopCkCoupon> listOf(const Json& value);
};

struct ShopCkPromo {
    qint64 kind = 0;
    qint64 payer = 1;  // 1 the store, 2 the platform
    QString name;
    std::optional<ShopAmount> amount;
    static ShopCkPromo fromJson(const Json& value);
    static QList<ShopCkPromo> listOf(const Json& value);
};

}  // namespace zk
