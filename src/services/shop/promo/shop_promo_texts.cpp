/*
 * Composes translated sentences from a rule, a reason or a checkout key. shopPromoRuleText picks
 * the wording by kind and also serves shopPCouponRuleText; shopPromoWarnText turns to
 * shopPromoWhyText when a warning has to carry a reason. The phrases and separators come from the
 * translator, and parts that do not apply are passed on as empty strings for joined to drop.
 */
#include "services/shop/promo/shop_promo_texts.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "models/shop/common/shop_read.h"
#include "services/shop/price/shop_price_values.h"

#include <QStringList>

namespace zk {

namespace shop_promo_texts_detail {

QString amount(const std::optional<ShopAmount>& a) { return a ? shopAmountString(*a) : QString(); }

// The non-empty parts joined by "spromo_rule_sep", so a rule without a minimum shows no separator.
QString joined(const QStringList& parts) {
    QStringList kept;
    for (const QString& p : parts)
        if (!p.isEmpty()) kept.append(p);
    return kept.join(tr(QStringLiteral("spromo_rule_sep")));
}

QString tiers(const ShopPromoRule& rule) {
    QStringList out;
    for (const ShopPromoTier& t : rule.tiers)
        out.append(tr(QStringLiteral("spromo_rule_tier"),
                      {{QStringLiteral("min"), shopAmountString(t.min)}, {QStringLiteral("off"), shopAmountString(t.off)}}));
    return out.join(tr(QStringLiteral("spromo_rule_tier_sep")));
}

}  // namespace shop_promo_texts_detail

QString shopPromoRuleText(qint64 kind, const ShopPromoRule& rule) {
    namespace d = shop_promo_texts_detail;
    const QString min =
        rule.hasMin() ? tr(QStringLiteral("spromo_rule_min"), {{QStringLiteral("min"), d::amount(rule.min)}}) : QString();
    switch (kind) {
    case 2: return d::tiers(rule);
    case 4: return tr(QStringLiteral("spromo_rule_second"), {{QStringLiteral("pct"), shopBpText(rule.bps.value_or(0))}});
    case 5:
        // Counts the gift entries, not their quantities: two gifts of three pieces each give 2.
        return d::joined({min, trCount(QStringLiteral("spromo_rule_gifts"), rule.gifts.size())});
    default: break;
    }
    // An amount off hides any rate and cap. Otherwise a rule with no minimum and no cap leaves
    // just the rate, because joined skips both empty parts.
    if (rule.off) return d::joined({min, tr(QStringLiteral("spromo_rule_off"), {{QStringLiteral("off"), d::amount(rule.off)}})});
    // A missing rate is written as 10000 basis points here, but as 0 for kind 4.
    const QString rate = tr(QStringLiteral("spromo_rule_bps"), {{QStringLiteral("pct"), shopBpText(rule.bps.value_or(10000))}});
    const QString cap = rule.cap ? tr(QStringLiteral("spromo_rule_cap"), {{QStringLiteral("cap"), d::amount(rule.cap)}}) : QString();
    return d::joined({min, rate, cap});
}

QString shopPromoWhyText(const QString& reason) {
    const QString other = tr(QStringLiteral("spromo_why_other"));
    if (reason.isEmpty()) return other;
    const QString key = QStringLiteral("spromo_why_") + reason;
    const QString text = tr(key);
    // A reason the pack has no text for comes back as its key.
    return text == key ? other : text;
}

std::optional<QString> shopPromoWarnText(const QString& key, const Json& params) {
    // The reason is read from the "why" parameter; an empty text there falls to the general
    // wording.
    if (key == QLatin1String("shop.coupon_unavailable"))
        return tr(QStringLiteral("spromo_w_coupon"),
                  {{QStringLiteral("why"), shopPromoWhyText(shop_promo_read::text(shop_read::at(params, "why")))}});
    if (key == QLatin1String("shop.platform_promo_off")) return tr(QStringLiteral("spromo_w_platform_off"));
    if (key == QLatin1String("shop.promo_gift_gone")) return tr(QStringLiteral("spromo_w_gift_gone"));
    if (key == QLatin1String("shop.promo_points_only")) return tr(QStringLiteral("spromo_w_points_only"));
    // This key reuses a reason's wording, so it follows any change to "spromo_why_self_store".
    if (key == QLatin1String("shop.promo_self_store")) return shopPromoWhyText(QStringLiteral("self_store"));
    return std::nullopt;
}

QString shopPCouponRuleText(const ShopPCoupon& coupon) { return shopPromoRuleText(coupon.ruleKind(), coupon.rule); }

}  // namespace zk
