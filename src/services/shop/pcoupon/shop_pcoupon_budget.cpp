/*
 * Reads a platform coupon's budget request as loose JSON, both to file it and to show it.
 * Collecting copies the snapshot key by key and adds the typed budget; the rows function turns the
 * same kind of map into display rows. Both go through the small readers of the detail namespace,
 * which answer a missing or mistyped value with null, an empty map, 0 or none, so callers look
 * keys up without checking first.
 */
#include "services/shop/pcoupon/shop_pcoupon_budget.h"

#include "core/text/big_int.h"
#include "core/text/count_text.h"
#include "core/text/time_format.h"
#include "core/translator.h"
#include "models/shop/promo/shop_pcoupon.h"
#include "models/shop/promo/shop_promo_rule.h"
#include "services/shop/price/shop_price_values.h"
#include "services/shop/promo/shop_promo_texts.h"

namespace zk {

namespace shop_pcoupon_budget_detail {

QString textOf(const Json& v) {
    return shop_promo_read::text(v);
}

// Numbers made whole, texts read as decimal integers, anything else 0.
qint64 wholeOf(const Json& v) {
    return shop_promo_read::integer(v);
}

// Counted only when a number.
std::optional<qint64> numberOf(const Json& v) {
    // The text "500" gives none here, though wholeOf would read it as 500.
    if (!v.is_number()) return std::nullopt;
    return wholeOf(v);
}

// The result refers into map or to a shared static null, so the map must outlive it, and lookups
// can be chained without checks.
const Json& at(const Json& map, const char* key) {
    static const Json none;
    if (!map.is_object()) return none;
    const auto it = map.find(key);
    return it == map.end() ? none : *it;
}

const Json& mapAt(const Json& map, const char* key) {
    static const Json empty = Json::object();
    const Json& v = at(map, key);
    // A list or text under the key counts as an empty map, so a further lookup finds null.
    return v.is_object() ? v : empty;
}

ShopPromoRule ruleOf(const Json& data, const QString& asset) {
    const Json& cond = mapAt(data, "cond");
    const Json& action = mapAt(data, "action");
    ShopPromoRule rule;
    rule.min = shopPCouponBudgetPts(at(cond, "min"), asset);
    rule.off = shopPCouponBudgetPts(at(action, "off"), asset);
    rule.bps = numberOf(at(action, "bps"));
    rule.cap = shopPCouponBudgetPts(at(action, "cap"), asset);
    const Json& tiers = at(action, "tiers");
    if (tiers.is_array()) {
        for (const Json& t : tiers) {
            if (!t.is_object()) continue;
            const std::optional<ShopAmount> min = shopPCouponBudgetPts(at(t, "min"), asset);
            const std::optional<ShopAmount> off = shopPCouponBudgetPts(at(t, "off"), asset);
            // A tier lacking a whole min or off is left out, so each tier in the rule has both
            // amounts.
            if (min && off) rule.tiers.push_back(ShopPromoTier{*min, *off});
        }
    }
    return rule;
}

QString timeOf(qint64 ms) {
    // Catches the 0 that wholeOf gives for an absent time, which would otherwise be formatted as a
    // real date.
    return ms < 1 ? QStringLiteral("-") : localTimeText(ms);
}

}  // namespace shop_pcoupon_budget_detail

const QStringList& shopPCouponBudgetSnapKeys() {
    static const QStringList keys = {
        QStringLiteral("pcouponid"), QStringLiteral("ver"),    QStringLiteral("asset"),    QStringLiteral("kind"),
        QStringLiteral("cond"),      QStringLiteral("action"), QStringLiteral("per_user"), QStringLiteral("issue_max"),
        QStringLiteral("start_ms"),  QStringLiteral("end_ms")};
    return keys;
}

ShopPCouponBudgetCollect shopPCouponBudgetCollect(const Json& initial, const QString& budgetText) {
    namespace d = shop_pcoupon_budget_detail;
    Json out = Json::object();
    bool whole = initial.is_object();
    // Presence is what counts: a key holding null is copied and leaves whole true, while one
    // absent key refuses the request. Walking the list also keeps keys outside it from being filed
    // unnoticed.
    for (const QString& key : shopPCouponBudgetSnapKeys()) {
        const std::string k = key.toStdString();
        if (initial.is_object() && initial.contains(k))
            out[k] = initial[k];
        else
            whole = false;
    }
    if (!whole || d::textOf(d::at(out, "pcouponid")).isEmpty())
        return {std::nullopt, QStringLiteral("spromo_budget_no_snap")};
    const std::optional<QString> budget = shopPointsParse(budgetText);
    // Comparing with "0" relies on shopPointsParse dropping leading zeros, so a typed 000 is
    // refused too.
    if (!budget || *budget == QStringLiteral("0")) return {std::nullopt, QStringLiteral("spromo_err_budget")};
    for (const char* extra : {"cur_budget_pts", "cur_used_pts"}) {
        // whole can hold only for an object, so initial can be searched here. These two figures
        // are optional; a request without them is filed all the same.
        if (initial.contains(extra)) out[extra] = initial[extra];
    }
    // The budget is filed as text. A budget_pts already in initial is not copied above, so the
    // typed one is the sole source.
    out["budget_pts"] = budget->toStdString();
    return {std::move(out), std::nullopt};
}

QString shopPCouponBudgetFirstText(const Json& initial) {
    return shop_pcoupon_budget_detail::textOf(shop_pcoupon_budget_detail::at(initial, "budget_pts"));
}

std::optional<ShopAmount> shopPCouponBudgetPts(const Json& value, const QString& asset) {
    const QString text = shop_pcoupon_budget_detail::textOf(value);
    // The parse serves as a check alone and the text is kept as it stands: "1500" becomes an
    // amount of 1500 with 0 decimals, "12.5" becomes none.
    if (text.isEmpty() || !parseBigInt(text)) return std::nullopt;
    ShopAmount a;
    a.asset = asset;
    a.amount = text;
    a.decimals = 0;
    return a;
}

QList<ShopPCouponBudgetRow> shopPCouponBudgetRows(const Json& data, bool withBudget,
                                                  const ShopPCouponCatName& catName) {
    namespace d = shop_pcoupon_budget_detail;
    const QString asset = d::textOf(d::at(data, "asset"));
    const Json& cond = d::mapAt(data, "cond");
    QList<ShopPCouponBudgetRow> rows;
    auto plain = [&rows](const char* label, QString value, bool mono = false) {
        ShopPCouponBudgetRow row;
        row.labelKey = QString::fromLatin1(label);
        row.value = std::move(value);
        row.mono = mono;
        rows << row;
    };
    // Unlike plain, adds no row when the value is not whole, so a request without the current
    // figures starts at the coupon id.
    auto amountRow = [&rows, &asset](const char* label, const Json& v, const char* valueKey) {
        const std::optional<ShopAmount> a = shopPCouponBudgetPts(v, asset);
        if (!a) return;
        ShopPCouponBudgetRow row;
        row.labelKey = QString::fromLatin1(label);
        row.value = a->amount;
        row.amount = a;
        row.valueKey = QString::fromLatin1(valueKey);
        rows << row;
    };
    amountRow("spromo_cur_budget", d::at(data, "cur_budget_pts"), "pcoupon_budget_cur_budget");
    amountRow("spromo_budget_used", d::at(data, "cur_used_pts"), "pcoupon_budget_cur_used");
    plain("spromo_f_pcouponid", d::textOf(d::at(data, "pcouponid")), true);
    plain("spromo_f_ver", d::textOf(d::at(data, "ver")), true);
    plain("spromo_asset", asset, true);
    const qint64 kind = d::numberOf(d::at(data, "kind")).value_or(0);
    plain("spromo_kind", zk::tr(ShopPCouponKind::labelKey(kind)));
    {
        ShopPCouponBudgetRow row;
        row.labelKey = QStringLiteral("spromo_sec_rule");
        // A kind other than 2 is worded by the kind 1 rule, including the 0 that stands for a
        // missing kind.
        row.value = shopPromoRuleText(kind == 2 ? 2 : 1, d::ruleOf(data, asset));
        row.selectable = true;
        rows << row;
    }
    QStringList names;
    const Json& cats = d::at(d::mapAt(cond, "scope"), "cats");
    if (cats.is_array()) {
        for (const Json& c : cats) {
            const QString id = d::textOf(c);
            if (id.isEmpty()) continue;
            // catName may be empty, and then the bare id is shown.
            names << (catName ? catName(id) : id);
        }
    }
    plain("spromo_sec_scope", names.isEmpty() ? zk::tr(QStringLiteral("spromo_scope_all_platform"))
                                              : names.join(zk::tr(QStringLiteral("spromo_rule_sep"))));
    plain("spromo_per_user_pc", d::textOf(d::at(data, "per_user")));
    // wholeOf gives 0 for an absent limit, so it reads as unlimited just like an explicit 0. A
    // limit of 1 or more is shown as its own text.
    const qint64 issueMax = d::wholeOf(d::at(data, "issue_max"));
    plain("spromo_issue_max",
          issueMax < 1 ? zk::tr(QStringLiteral("spromo_unlimited")) : d::textOf(d::at(data, "issue_max")));
    // With valid_days 7 the row counts 7 days; 0 or an absent value reads as lasting until the
    // end.
    const qint64 days = d::wholeOf(d::at(cond, "valid_days"));
    plain("spromo_valid_days_field",
          days < 1 ? zk::tr(QStringLiteral("spromo_until_end"))
                   : zk::trCount(QStringLiteral("spromo_days_n"), days));
    plain("spromo_start", d::timeOf(d::wholeOf(d::at(data, "start_ms"))));
    plain("spromo_end", d::timeOf(d::wholeOf(d::at(data, "end_ms"))));
    // When the budget is no integer, amount stays none and the row falls back to the text in
    // value.
    if (withBudget) {
        ShopPCouponBudgetRow row;
        row.labelKey = QStringLiteral("spromo_budget_pts");
        row.value = d::textOf(d::at(data, "budget_pts"));
        row.amount = shopPCouponBudgetPts(d::at(data, "budget_pts"), asset);
        row.bold = true;
        row.valueKey = QStringLiteral("pcoupon_budget_pts_value");
        rows << row;
    }
    return rows;
}

}  // namespace zk
