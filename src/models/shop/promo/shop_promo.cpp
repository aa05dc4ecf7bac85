/*
 * Builds the records of a store's promotions and of a buyer's coupons from JSON, decides what
 * staff may do with a promotion, and writes the merchant's save body. The records nest: a store
 * view holds promotions and coupon offers, an offer wraps a ShopPromo, and a promotion or held
 * coupon carries a ShopPromoRule read elsewhere. Each fromJson first takes its value as a map and
 * then picks the keys one by one, so a bad key costs its own field and not the record.
 * ShopPromoActs::of works on a finished ShopPromo and needs the clock only for a promotion that is
 * over.
 */
#include "models/shop/promo/shop_promo.h"

#include "models/shop/common/shop_read.h"

namespace zk {

namespace shop_promo_detail {

namespace rd = shop_promo_read;

QString text(const Json& m, const char* key) { return rd::text(shop_read::at(m, key)); }
qint64 integer(const Json& m, const char* key) { return rd::integer(shop_read::at(m, key)); }

// The shared values of the states that do not depend on the clock.
const ShopPromoActs kNotStarted{true, false, true, false, true, false};
// The values follow the field order save, limited, start, stop, remove, deleteLocked, so this one
// allows a limited save and a stop. All six are bools, so reordering the fields would still
// compile and silently change which actions these constants grant.
const ShopPromoActs kRunning{true, true, false, true, false, false};
const ShopPromoActs kNothing{};

}  // namespace shop_promo_detail

ShopPromo ShopPromo::fromJson(const Json& value) {
    namespace d = shop_promo_detail;
    const Json& m = shop_promo_read::map(value);
    ShopPromo p;
    p.promoid = d::text(m, "promoid");
    p.kind = d::integer(m, "kind");
    p.name = d::text(m, "name");
    p.rule = ShopPromoRule::fromJson(shop_read::at(m, "rule"));
    p.scope = ShopPromoScope::fromJson(shop_read::at(m, "scope"));
    p.validDays = d::integer(m, "valid_days");
    p.perUser = d::integer(m, "per_user");
    p.startMs = d::integer(m, "start_ms");
    p.endMs = d::integer(m, "end_ms");
    // The store-time texts are kept beside the milliseconds because each has its own use:
    // ShopPromoSaveBody sends texts, while ShopPromoActs::of compares endMs.
    p.start = d::text(m, "start");
    p.end = d::text(m, "end");
    p.state = d::integer(m, "state");
    p.ver = d::integer(m, "ver");
    p.budget = ShopAmount::maybe(shop_read::at(m, "budget"));
    p.used = ShopAmount::maybe(shop_read::at(m, "used"));
    p.issueMax = d::integer(m, "issue_max");
    p.issued = d::integer(m, "issued");
    return p;
}

ShopPromoActs ShopPromoActs::of(const ShopPromo& promo, qint64 nowMs) {
    namespace d = shop_promo_detail;
    switch (promo.state) {
    case ShopPromoState::notStarted: return d::kNotStarted;
    case ShopPromoState::running: return d::kRunning;
    // With kind 1 and endMs 5000, a clock of 4999 locks deletion and 5000 allows it. Other kinds
    // can be removed as soon as they are over.
    case ShopPromoState::over: {
        // A claimed coupon stays usable until the end, so its promotion stays.
        const bool locked = promo.kind == 1 && nowMs < promo.endMs;
        ShopPromoActs a;
        a.remove = !locked;
        a.deleteLocked = locked;
        return a;
    }
    default: return d::kNothing;
    }
}

ShopPromoPage ShopPromoPage::fromJson(const Json& value) {
    const Json& m = shop_promo_read::map(value);
    return {shop_read::listOf<ShopPromo>(shop_read::at(m, "items"), &ShopPromo::fromJson),
            shop_promo_read::cursor(m)};
}

ShopMyCoupon ShopMyCoupon::fromJson(const Json& value) {
    namespace d = shop_promo_detail;
    const Json& m = shop_promo_read::map(value);
    ShopMyCoupon c;
    c.couponid = d::text(m, "couponid");
    c.kind = d::integer(m, "kind");
    c.merchantid = d::text(m, "merchantid");
    c.promoid = d::text(m, "promoid");
    c.pcouponid = d::text(m, "pcouponid");
    // The check keeps "no store told" apart from a store whose fields are all defaults; without it
    // the optional would be set in both cases.
    if (shop_read::at(m, "store").is_object()) c.store = ShopCartStore::fromJson(shop_read::at(m, "store"));
    c.name = d::text(m, "name");
    c.rule = ShopPromoRule::fromJson(shop_read::at(m, "rule"));
    c.state = d::integer(m, "state");
    c.expireMs = d::integer(m, "expire_ms");
    c.orderid = d::text(m, "orderid");
    return c;
}

ShopMyCouponPage ShopMyCouponPage::fromJson(const Json& value) {
    const Json& m = shop_promo_read::map(value);
    return {shop_read::listOf<ShopMyCoupon>(shop_read::at(m, "items"), &ShopMyCoupon::fromJson),
            shop_promo_read::cursor(m)};
}

ShopCouponOffer ShopCouponOffer::fromJson(const Json& value) {
    namespace d = shop_promo_detail;
    const Json& m = shop_promo_read::map(value);
    ShopCouponOffer o;
    // The promotion's keys lie in the same map as "claimed", "can_claim" and "reason", so the
    // whole map is read again as a ShopPromo.
    o.promo = ShopPromo::fromJson(m);
    o.claimed = d::integer(m, "claimed");
    o.canClaim = shop_promo_read::flag(shop_read::at(m, "can_claim"));
    o.reason = d::text(m, "reason");
    return o;
}

ShopPromoStoreView ShopPromoStoreView::fromJson(const Json& value) {
    const Json& m = shop_promo_read::map(value);
    ShopPromoStoreView v;
    v.promos = shop_read::listOf<ShopPromo>(shop_read::at(m, "promos"), &ShopPromo::fromJson);
    v.coupons = shop_read::listOf<ShopCouponOffer>(shop_read::at(m, "coupons"), &ShopCouponOffer::fromJson);
    return v;
}

ShopPromoClaimed ShopPromoClaimed::fromJson(const Json& value) {
    const Json& m = shop_promo_read::map(value);
    ShopPromoClaimed c;
    c.couponid = shop_promo_read::text(shop_read::at(m, "couponid"));
    const Json& expire = shop_read::at(m, "expire_ms");
    // Stricter than the reader used for the other records: only a JSON integer counts, so the text
    // "5000" gives 0 here where expire_ms of ShopMyCoupon would give 5000.
    c.expireMs = expire.is_number_integer() ? shop_read::integer(expire) : 0;
    return c;
}

// The merchant is an argument because the body does not hold it. Texts go out as the caller set
// them, with no trimming, and an empty budget is still sent as "" instead of being left out.
Json ShopPromoSaveBody::toJson(const QString& merchantid) const {
    Json j = Json::object();
    j["merchantid"] = toStd(merchantid);
    j["promoid"] = toStd(promoid);
    j["ver"] = ver;
    j["kind"] = kind;
    j["name"] = toStd(name);
    j["cond"] = cond.is_object() ? cond : Json::object();
    j["action"] = action.is_object() ? action : Json::object();
    j["per_user"] = perUser;
    j["start"] = toStd(start);
    j["end"] = toStd(end);
    j["budget"] = toStd(budget);
    j["issue_max"] = issueMax;
    return j;
}

}  // namespace zk
