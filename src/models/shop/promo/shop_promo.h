// A store's promotions as staff and buyers read them, the coupons a buyer
// holds or is offered, the merchant's save body and the actions a promotion's
// state allows at a given moment.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_amount.h"
#include "models/shop/common/shop_cart.h"
#include "models/shop/promo/shop_promo_rule.h"

#include <QList>
#include <QString>

#include <optional>

namespace zk {

struct ShopPromo {
    QString promoid;
    qint64 kind = 0;
    QString name;
    ShopPromoRule rule;
    ShopPromoScope scope;
    qint64 validDays = 0;  // 0: until the promotion ends
    qint64 perUser = 0;
    qint64 startMs = 0;
    qint64 endMs = 0;
    QString start;  // "yyyy-MM-dd HH:mm" in the store's time
    QString end;
    qint64 state = 0;
    qint64 ver = 0;
    std::optional<ShopAmount> budget;  // none or zero: unlimited
    std::optional<ShopAmount> used;
    qint64 issueMax = 0;  // 0: unlimited
    qint64 issued = 0;

    static ShopPromo fromJson(const Json& value);
};

// What staff may do with a promotion now. nowMs is the caller's clock.
struct ShopPromoActs {
    bool save = false;
    bool limited = false;  // running: only some fields may change
    bool start = false;
    bool stop = false;
    bool remove = false;
    bool deleteLocked = false;

    static ShopPromoActs of(const ShopPromo& promo, qint64 nowMs);
    // A promotion not saved yet.
    static ShopPromoActs fresh() { return {true, false, false, false, false, false}; }
    bool operator==(const ShopPromoActs&) const = default;
};

struct ShopPromoPage {
    QList<ShopPromo> items;
    QString next;  // "" at the end
    static ShopPromoPage fromJson(const Json& value);
};

// A coupon the buyer holds: kind 1 a store coupon, 2 a claimed platform coupon,
// 3 a platform coupon joined automatically.
struct ShopMyCoupon {
    QString couponid;
    qint64 kind = 0;
    QString merchantid;
    QString promoid;
    QString pcouponid;
    std::optional<ShopCartStore> store;  // only when "store" is a map
    QString name;
    ShopPromoRule rule;
    qint64 state = 0;     // 1 to 5
    qint64 expireMs = 0;  // 0: none shown
    QString orderid;

    static ShopMyCoupon fromJson(const Json& value);
    // The kind its rule is worded as: 2 for a kind-3 coupon, else 1.
    qint64 ruleKind() const { return kind == 3 ? 2 : 1; }
};

struct ShopMyCouponPage {
    QList<ShopMyCoupon> items;
    QString next;
    static ShopMyCouponPage fromJson(const Json& value);
};

// A coupon promotion a store offers the signed-in buyer.
struct ShopCouponOffer {
    ShopPromo promo;
    qint64 claimed = 0;
    bool canClaim = false;
    QString reason;  // why not, when canClaim is false

    static ShopCouponOffer fromJson(const Json& value);
};

struct ShopPromoStoreView {
    QList<ShopPromo> promos;
    QList<ShopCouponOffer> coupons;

    static ShopPromoStoreView fromJson(const Json& value);
    bool isEmpty() const { return promos.isEmpty() && coupons.isEmpty(); }
};

// The answer of both claims; callers only wait for it.
struct ShopPromoClaimed {
    QString couponid;
    qint64 expireMs = 0;
    static ShopPromoClaimed fromJson(const Json& value);
};

// What the merchant editor saves.
struct ShopPromoSaveBody {
    QString promoid = QStringLiteral("0");  // "0" for a new promotion
    qint64 ver = 0;
    qint64 kind = 0;
    QString name;
    Json cond = Json::object();    // "min", "scope", "valid_days"
    Json action = Json::object();  // "off" | "bps" (+"cap") | "tiers" | "gifts"
    qint64 perUser = 0;
    QString start;  // store wall-clock texts
    QString end;
    QString budget;  // minor units; "" for no budget
    qint64 issueMax = 0;

    // "merchantid", "promoid", "ver", "kind", "name", "cond", "action",
    // "per_user", "start", "end", "budget", "issue_max", in that order.
    Json toJson(const QString& merchantid) const;
};

}  // namespace zk
