/*
 * Reads platform coupons from the server's JSON, tells which staff actions a coupon's state
 * permits, and builds the JSON that saves one. A page reads its items with ShopPCoupon::fromJson,
 * and ShopPCouponActs::of then decides from such a record and the caller's clock. Saving starts
 * from a body of its own that the caller fills, so a record read here is not written back
 * directly. The readers of shop_promo_read supply defaults for keys that are missing or of the
 * wrong type.
 */
#include "models/shop/promo/shop_pcoupon.h"

#include "core/text/code_key.h"
#include "models/shop/common/shop_read.h"

#include <algorithm>

namespace zk {

namespace shop_pcoupon_detail {

namespace rd = shop_promo_read;

QString text(const Json& m, const char* key) { return rd::text(shop_read::at(m, key)); }
qint64 integer(const Json& m, const char* key) { return rd::integer(shop_read::at(m, key)); }

const ShopPCouponActs kNothing{};

}  // namespace shop_pcoupon_detail

ShopPCoupon ShopPCoupon::fromJson(const Json& value) {
    namespace d = shop_pcoupon_detail;
    const Json& m = shop_promo_read::map(value);
    ShopPCoupon c;
    c.pcouponid = d::text(m, "pcouponid");
    c.kind = d::integer(m, "kind");
    c.name = d::text(m, "name");
    c.rule = ShopPromoRule::fromJson(shop_read::at(m, "rule"));
    c.cats = shop_promo_read::ids(shop_read::at(m, "cats"));
    c.validDays = d::integer(m, "valid_days");
    c.perUser = d::integer(m, "per_user");
    c.startMs = d::integer(m, "start_ms");
    c.endMs = d::integer(m, "end_ms");
    c.state = d::integer(m, "state");
    c.ver = d::integer(m, "ver");
    c.budget = ShopAmount::maybe(shop_read::at(m, "budget"));
    c.used = ShopAmount::maybe(shop_read::at(m, "used"));
    c.issueMax = d::integer(m, "issue_max");
    c.issued = d::integer(m, "issued");
    // Kept only when it is a map, because its mere presence is what makes ShopPCouponActs::of
    // offer a budget request in states 1 and 2.
    if (shop_read::at(m, "budget_form").is_object()) c.budgetForm = shop_read::at(m, "budget_form");
    return c;
}

// An amount whose asset is empty is passed over like an absent one, so a budget that names no
// asset still lets used decide.
QString ShopPCoupon::asset() const {
    if (budget && !budget->asset.isEmpty()) return budget->asset;
    if (used && !used->asset.isEmpty()) return used->asset;
    if (budgetForm) return shop_promo_read::text(shop_read::at(*budgetForm, "asset"));
    return {};
}

QString ShopPCouponKind::labelKey(qint64 kind) {
    return codeKey(QLatin1String("spromo_pkind_"), kind, 1, 2);
}

// In state 3 a kind 1 coupon with endMs 2000 gives deleteLocked at a clock of 1999 and remove at
// 2000; a coupon of kind 2 can be removed at once.
ShopPCouponActs ShopPCouponActs::of(const ShopPCoupon& coupon, qint64 nowMs) {
    ShopPCouponActs a;
    switch (coupon.state) {
    case 1:
        a.save = true;
        a.budgetRequest = coupon.budgetForm.has_value();
        a.remove = true;
        return a;
    case 2:
        a.budgetRequest = coupon.budgetForm.has_value();
        a.stop = true;
        return a;
    case 3: {
        // Claimed coupons stay usable until the end.
        const bool locked = coupon.kind == 1 && nowMs < coupon.endMs;
        a.remove = !locked;
        a.deleteLocked = locked;
        return a;
    }
    // An absent state reads as 0 and ends here, so a record that tells no state offers no action.
    default: return shop_pcoupon_detail::kNothing;
    }
}

Json ShopPCouponSaveBody::toJson() const {
    const bool claimed = kind == 1;
    // Works on a copy, as the erasures below must not change the body's own cond.
    Json c = cond.is_object() ? cond : Json::object();
    if (!claimed) {
        // Only a claimed coupon has a threshold of its own, days of validity and an issue limit.
        c.erase("min");
        c.erase("valid_days");
    }
    if (!c.contains("scope") || !c["scope"].is_object()) c["scope"] = Json::object();
    Json j = Json::object();
    j["pcouponid"] = toStd(pcouponid);
    j["ver"] = ver;
    j["kind"] = kind;
    j["name"] = toStd(name.trimmed());
    j["cond"] = std::move(c);
    j["action"] = action.is_object() ? action : Json::object();
    j["asset"] = toStd(asset.trimmed());
    j["per_user"] = perUser;
    j["issue_max"] = claimed ? issueMax : 0;
    j["start_ms"] = startMs;
    j["end_ms"] = endMs;
    return j;
}

ShopPCouponPage ShopPCouponPage::fromJson(const Json& value) {
    const Json& m = shop_promo_read::map(value);
    return {shop_read::listOf<ShopPCoupon>(shop_read::at(m, "items"), &ShopPCoupon::fromJson),
            shop_promo_read::cursor(m)};
}

}  // namespace zk
