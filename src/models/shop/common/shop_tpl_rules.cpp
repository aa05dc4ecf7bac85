/*
 * Walks the rules in order and, where a rule's condition holds, tests its effect against the same
 * attribute values. hit decides the "if" side and the chain in shopTplRuleHints the "then" side;
 * both compare through same and anySame, so they share one idea of equality. A missing or unusable
 * number makes a comparison fail without an error.
 */
#include "models/shop/common/shop_tpl_rules.h"

#include "models/shop/common/shop_read.h"

#include <cmath>
#include <optional>

namespace zk {

namespace rd = shop_read;

namespace shop_tpl_rules_detail {

// 5 and "5" are the same; null is the same only as null.
bool same(const Json& a, const Json& b) {
    // Settles null against null and equal lists before the text comparison below.
    if (a == b) return true;
    if (a.is_null() || b.is_null()) return false;
    return rd::str(a) == rd::str(b);
}

// Infinite and undefined numbers are no usable bound or age.
std::optional<double> num(const Json& value) {
    double n = 0;
    if (value.is_number()) {
        n = value.get<double>();
    } else {
        bool ok = false;
        n = rd::str(value).trimmed().toDouble(&ok);
        if (!ok) return std::nullopt;
    }
    if (!std::isfinite(n)) return std::nullopt;
    return n;
}

// A value that is no list stands for a list of itself.
Json asList(const Json& value) {
    return value.is_array() ? value : Json::array({value});
}

// One shared element is enough: ["a", "b"] against ["b", "c"] matches. An empty list on either
// side never does.
bool anySame(const Json& list, const Json& value) {
    for (const Json& a : rd::list(list))
        for (const Json& b : asList(value))
            if (same(a, b)) return true;
    return false;
}

const Json& valueOf(const Json& values, const QString& key) {
    return rd::at(values, toStd(key).c_str());
}

// Only the first operator found counts, in the order has, eq, gte, lte. The first two come before
// the number conversion because they also work on texts and lists.
bool hit(const Json& cond, const Json& values) {
    const Json& v = valueOf(values, rd::str(rd::at(cond, "key")));
    if (cond.contains("has")) return anySame(cond["has"], v);
    if (cond.contains("eq")) return same(v, cond["eq"]);
    const auto n = num(v);
    if (!n) return false;
    if (cond.contains("gte")) {
        const auto bound = num(cond["gte"]);
        return bound && *n >= *bound;
    }
    if (cond.contains("lte")) {
        const auto bound = num(cond["lte"]);
        return bound && *n <= *bound;
    }
    return false;
}

// Zero and false are answers, not blanks; text made only of spaces is blank.
bool blank(const Json& v) {
    if (v.is_null()) return true;
    if (v.is_string()) return rd::str(v).trimmed().isEmpty();
    return v.is_array() && v.empty();
}

}  // namespace shop_tpl_rules_detail

QList<ShopRuleHint> shopTplRuleHints(const Json& rules, const Json& values) {
    namespace d = shop_tpl_rules_detail;
    QList<ShopRuleHint> out;
    for (const Json& rule : rd::list(rules)) {
        const Json& cond = rd::map(rd::at(rule, "if"));
        const Json& then = rd::map(rd::at(rule, "then"));
        // An empty condition never applies, so such a rule gives no hint.
        if (cond.empty() || !d::hit(cond, values)) continue;
        if (then.contains("age_min")) {
            // An age past any person's reads as none rather than overflowing.
            const auto age = d::num(then["age_min"]);
            // The bound also keeps the cast defined, as a double beyond the range of qint64 must
            // not be cast. 18.9 gives 18, while 1000000 gives 0.
            const bool usable = age && std::fabs(*age) < 1e6;
            out.append({QString(), QStringLiteral("shopp_rule_age"), usable ? static_cast<qint64>(std::trunc(*age)) : 0});
            continue;
        }
        const QString key = rd::str(rd::at(then, "key"));
        const Json& v = d::valueOf(values, key);
        // The first unmet check wins, which keeps a rule to one hint. "required" has to be the
        // JSON value true, not 1 or "true". A filled required field still goes on to the checks
        // after it.
        if (rd::at(then, "required") == Json(true) && d::blank(v))
            out.append({key, QStringLiteral("shopp_rule_required"), 0});
        else if (then.contains("eq") && !d::same(v, then["eq"]))
            out.append({key, QStringLiteral("shopp_rule_eq"), 0});
        else if (rd::at(then, "in").is_array() && !d::anySame(then["in"], v))
            out.append({key, QStringLiteral("shopp_rule_in"), 0});
        else if (rd::at(then, "not_in").is_array() && d::anySame(then["not_in"], v))
            out.append({key, QStringLiteral("shopp_rule_not_in"), 0});
    }
    return out;
}

}  // namespace zk
