/*
 * Checks a price rule field by field and stops at the first fault, so the order of the tests
 * decides which error the user sees. shopRuleError goes through the rule's own fields and then
 * hands each condition to shopCondError, which picks a check by kind. Numbers arrive as text: a
 * pattern is matched first and only then is the text parsed, because the later steps count on a
 * parsed value being there. The checks read their arguments and change nothing.
 */
#include "services/shop/price/shop_price_check.h"

#include "core/text/big_int.h"

namespace zk {

namespace shop_price_check_detail {

// An integer text of any size: an optional minus and ASCII digits, nothing around.
std::optional<BigInt> wholeOf(const QString& text) {
    // Anchoring makes the pattern cover the whole text, so "", "+5" and "1.0" all give none.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]+")));
    if (!re.match(text).hasMatch()) return std::nullopt;
    return parseBigInt(text);
}

// False for text that is no integer as well as for a negative one, so callers report both with one
// key.
bool nonNegative(const QString& text) {
    const std::optional<BigInt> v = wholeOf(text);
    return v && *v >= 0;
}

// A quantity bound as whole thousandths; the text already matched kQty.
BigInt milliOf(const QString& text) {
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? text : text.left(dot);
    const QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
    // Padding the fraction to three digits makes the joined text count thousandths: "1.5" becomes
    // "1" + "500" = 1500, and "2" becomes 2000. This holds only for up to three decimals, since
    // leftJustified does not shorten a longer fraction.
    return *parseBigInt(QString(whole + fraction.leftJustified(3, QLatin1Char('0'))));
}

const QRegularExpression& qtyRe() {
    // One to seven digits, then optionally a point with one to three decimals. "0.125" matches;
    // ".5" and "5." do not.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,7}(\\.[0-9]{1,3})?")));
    return re;
}

std::optional<QString> qtyError(const ShopPriceCond& c) {
    const QString lo = c.str("min");
    const QString hi = c.str("max");
    const QString bad = QStringLiteral("shopr_err_cond_qty");
    // One bound is enough, but a condition with neither is refused.
    if (lo.isEmpty() && hi.isEmpty()) return bad;
    // Must come before the comparison below: milliOf dereferences the parse result without a test.
    for (const QString& b : {lo, hi})
        if (!b.isEmpty() && !qtyRe().match(b).hasMatch()) return bad;
    // Compared as numbers because text order would put "10" before "9". Equal bounds pass.
    if (!lo.isEmpty() && !hi.isEmpty() && milliOf(lo) > milliOf(hi)) return bad;
    return std::nullopt;
}

std::optional<QString> dateError(const ShopPriceCond& c) {
    // A list of single dates settles it; from and to are then not looked at.
    if (!c.strs("list").isEmpty()) return std::nullopt;
    const QString from = c.str("from");
    const QString to = c.str("to");
    // Date texts are "YYYY-MM-DD", so text order is date order.
    if (from.isEmpty() || to.isEmpty() || from > to) return QStringLiteral("shopr_err_cond_date");
    return std::nullopt;
}

std::optional<QString> tierError(const ShopPriceCond& c) {
    if (c.ints("types").isEmpty()) return QStringLiteral("shopr_err_cond_tier");
    const qint64 lo = c.num("rank_min");
    const qint64 hi = c.num("rank_max");
    // 0 on either side leaves it open.
    if (lo < 0 || hi < 0 || (hi > 0 && hi < lo)) return QStringLiteral("shopr_err_cond_rank");
    return std::nullopt;
}

// Counts after trimming, in UCS-4, so a character that takes two UTF-16 units in a QString counts
// once.
qsizetype codePoints(const QString& text) { return text.trimmed().toUcs4().size(); }

}  // namespace shop_price_check_detail

const QRegularExpression& ShopPriceLimits::exclRe() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9_]{0,16}")));
    return re;
}

std::optional<QString> shopCondError(const ShopPriceCond& cond) {
    namespace d = shop_price_check_detail;
    const QString kind = cond.kind();
    const QString empty = QStringLiteral("shopr_err_cond_empty");
    if (kind == QLatin1String("tier")) return d::tierError(cond);
    if (kind == QLatin1String("qty")) return d::qtyError(cond);
    if (kind == QLatin1String("week")) return cond.segs().isEmpty() ? std::optional<QString>(empty) : std::nullopt;
    if (kind == QLatin1String("date")) return d::dateError(cond);
    if (kind == QLatin1String("use_week")) return cond.ints("days").isEmpty() ? std::optional<QString>(empty) : std::nullopt;
    if (kind == QLatin1String("location")) return cond.strs("ids").isEmpty() ? std::optional<QString>(empty) : std::nullopt;
    if (kind == QLatin1String("channel")) return cond.ints("ch").isEmpty() ? std::optional<QString>(empty) : std::nullopt;
    // A kind without a test above, such as "login", has nothing to check and passes.
    return std::nullopt;
}

std::optional<ShopPriceFieldError> shopRuleError(const ShopPriceRule& rule, const QString& storeLang) {
    namespace d = shop_price_check_detail;
    const auto fail = [](const char* field, const char* key) {
        return std::optional<ShopPriceFieldError>(ShopPriceFieldError{QLatin1String(field), QLatin1String(key)});
    };
    // Only the store's main language must have a name. The length limit below covers all three
    // languages, whichever one is the main one.
    if (rule.name.of(storeLang).trimmed().isEmpty()) return fail("name", "shopr_err_name");
    for (const char* lang : {"zh", "en", "ms"})
        if (d::codePoints(rule.name.of(QLatin1String(lang))) > ShopPriceLimits::kNameMax)
            return fail("name", "shopr_err_name_long");
    if (rule.scopeKind() != QLatin1String("all") && rule.scopeIds().isEmpty()) return fail("scope", "shopr_err_scope");
    // The action's kind decides how its value is read: 1 to kPctMax for kinds that use bp,
    // otherwise any integer from 0 up. So "0" fails as the first and passes as the second. BigInt
    // lets a very long number be compared without overflowing.
    if (ShopActionTypes::usesBp(rule.action.kind)) {
        const std::optional<BigInt> bp = d::wholeOf(rule.action.value);
        if (!bp || *bp < 1 || *bp > ShopPriceLimits::kPctMax) return fail("action", "shopr_err_pct");
    } else if (!d::nonNegative(rule.action.value)) {
        return fail("action", "shopr_err_amount");
    }
    if (rule.priority < 0 || rule.priority > ShopPriceLimits::kPriorityMax) return fail("priority", "shopr_err_priority");
    if (!ShopPriceLimits::exclRe().match(rule.excl).hasMatch()) return fail("excl", "shopr_err_excl");
    if (!d::nonNegative(rule.floor)) return fail("floor", "shopr_err_amount");
    // One open end is fine; two set ends must run forward.
    if (rule.startMs != 0 && rule.endMs != 0 && rule.startMs >= rule.endMs) return fail("period", "shopr_err_period");
    // The first faulty condition ends the check. The result carries its error key under "conds",
    // not its position in the list.
    for (const ShopPriceCond& c : rule.conds)
        if (const std::optional<QString> key = shopCondError(c)) return ShopPriceFieldError{QStringLiteral("conds"), *key};
    return std::nullopt;
}

}  // namespace zk
