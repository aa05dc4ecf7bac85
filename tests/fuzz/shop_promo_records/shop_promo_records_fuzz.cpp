// Promotion, coupon and platform coupon records as any reply may carry them:
// they read without failing, the action sets never allow and lock a delete at
// once, a scope sends every category it holds, and both save bodies always
// carry their keys in order.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/shop/promo/shop_pcoupon.h"
#include "models/shop/promo/shop_promo.h"
#include "services/shop/promo/shop_promo_texts.h"

// Reads the same value as a promotion and as a platform coupon, then checks what is derived from
// each: the allowed actions, the rule texts, the scope and the save bodies. The save bodies are
// filled from the records just read, so odd input also reaches the writing side. The page and
// store readers at the end only have to return.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> value = parseJson(fuzz::bytesOf(data, size));
    if (!value) return 0;
    const ShopPromo promo = ShopPromo::fromJson(*value);
    const ShopPCoupon coupon = ShopPCoupon::fromJson(*value);
    // Both records are tried at time 0 and at each one's end time, the instant where a comparison
    // with the end can tip either way.
    for (const qint64 now : {qint64(0), promo.endMs, coupon.endMs}) {
        const ShopPromoActs a = ShopPromoActs::of(promo, now);
        ZK_FUZZ_CHECK(!(a.remove && a.deleteLocked));
        const ShopPCouponActs p = ShopPCouponActs::of(coupon, now);
        ZK_FUZZ_CHECK(!(p.remove && p.deleteLocked));
    }
    for (const ShopPromoTier& t : promo.rule.tiers) ZK_FUZZ_CHECK(!t.min.amount.isEmpty() && !t.off.amount.isEmpty());
    for (const ShopPromoGift& g : promo.rule.gifts) ZK_FUZZ_CHECK(!g.skuid.isEmpty() && !g.qty.isEmpty());
    // The kinds are tried regardless of the promotion's own, so a text must cope with rule fields
    // that belong to another kind.
    for (const qint64 kind : {qint64(1), qint64(2), qint64(4), qint64(5)}) (void)shopPromoRuleText(kind, promo.rule);
    (void)shopPCouponRuleText(coupon);
    (void)shopPromoWarnText(QStringLiteral("shop.coupon_unavailable"), *value);
    (void)coupon.asset();

    const Json scope = promo.scope.toJson();
    // With no categories the key is left out, not sent as an empty array.
    ZK_FUZZ_CHECK(promo.scope.cats.isEmpty() ? !scope.contains("cats")
                                             : scope["cats"].size() == size_t(promo.scope.cats.size()));

    ShopPromoSaveBody body;
    body.kind = promo.kind;
    body.name = promo.name;
    body.cond = Json{{"scope", scope}};
    ZK_FUZZ_CHECK(body.toJson(promo.promoid).size() == 12);
    ShopPCouponSaveBody pbody;
    pbody.kind = coupon.kind;
    pbody.name = coupon.name;
    // Without a budget form cond starts as an empty object, yet the written body must still hold
    // "scope".
    pbody.cond = coupon.budgetForm.value_or(Json::object());
    const Json saved = pbody.toJson();
    ZK_FUZZ_CHECK(saved.size() == 11 && saved["cond"].contains("scope"));
    // For kinds other than 1, valid_days must be gone even if the budget form brought it.
    ZK_FUZZ_CHECK(coupon.kind == 1 || (saved["issue_max"] == 0 && !saved["cond"].contains("valid_days")));

    (void)ShopPromoStoreView::fromJson(*value);
    (void)ShopMyCouponPage::fromJson(*value);
    (void)ShopPCouponPage::fromJson(*value);
    (void)ShopPromoPage::fromJson(*value);
    return 0;
}
