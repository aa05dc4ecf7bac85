/*
 * Keeps a typed or stepped quantity on the values a product allows. Quantities are computed as
 * whole thousandths, so no floating-point error creeps in, and converted back to text at the end.
 * Everything rests on ShopQtyMath::clamp: adding clamps before and after the step, and the button
 * states compare clamped results.
 */
#include "services/shop/cart/shop_qty_ops.h"

#include "models/shop/common/shop_values.h"

#include <QRegularExpression>

#include <algorithm>

namespace zk {

namespace shop_qty_ops_detail {

// The smallest quantity the scale can show, in thousandths.
qint64 grainOf(int scale) {
    // Scale 0 gives 1000 (whole units), scale 2 gives 10 (0.01); from 3 on it is one thousandth.
    return scale <= 0 ? 1000 : scale == 1 ? 100 : scale == 2 ? 10 : 1;
}

qint64 upToGrain(qint64 milli, int scale) {
    const qint64 grain = grainOf(scale);
    // Integer division rounds up to the next multiple: 1250 at scale 1 becomes 1300.
    return (milli + grain - 1) / grain * grain;
}

// A minimum or step finer than the scale is raised to its grain: "0.5" at scale 0
// would floor every value to 0 and leave the plus without effect.
qint64 stepOf(const QString& step, int scale) {
    const std::optional<qint64> s = ShopQty::milli(step);
    // A missing, unreadable or zero step becomes one grain. The result is never 0, which clamp
    // needs because it divides by it.
    return upToGrain(s && *s > 0 ? *s : 1, scale);
}

qint64 minOf(const QString& min, int scale) {
    // An unreadable minimum counts as 1.
    return upToGrain(ShopQty::milli(min).value_or(1000), scale);
}

int decimalsOf(int scale) {
    return std::clamp(scale, 0, 3);
}

}  // namespace shop_qty_ops_detail

QString ShopQtyMath::clamp(const QString& value, const QString& min, const QString& max, const QString& step, int scale,
                           const QString& hardMax) {
    namespace d = shop_qty_ops_detail;
    const qint64 lo = d::minOf(min, scale);
    const qint64 st = d::stepOf(step, scale);
    qint64 hi = ShopQty::milli(hardMax).value_or(1'000'000'000);
    // The product's maximum counts only when it is above 0, not below the minimum and tighter than
    // the hard maximum; otherwise the hard one stands.
    if (const std::optional<qint64> m = ShopQty::milli(max); m && *m > 0 && *m >= lo && *m < hi) hi = *m;
    const qint64 grain = d::grainOf(scale);
    qint64 v = ShopQty::milli(value).value_or(lo);
    // Digits finer than the scale are cut off, not rounded.
    v = v / grain * grain;
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    // Results lie on minimum plus whole steps, rounded down. With minimum 1, step 0.5, scale 1 and
    // maximum 3.2, the value 2.7 gives 2.5, and 9 is first cut to 3.2 and then gives 3. If the
    // hard maximum is below the minimum, the minimum wins.
    const qint64 out = v < lo ? lo : lo + st * ((v - lo) / st);
    return ShopQty::format(out, d::decimalsOf(scale));
}

QString ShopQtyMath::add(const QString& value, int n, const QString& min, const QString& max, const QString& step,
                         int scale, const QString& hardMax) {
    namespace d = shop_qty_ops_detail;
    const qint64 st = d::stepOf(step, scale);
    // Starts from the clamped value, so a step from unreadable text counts from the minimum. A
    // negative n steps down.
    const qint64 cur = ShopQty::milli(clamp(value, min, max, step, scale, hardMax)).value_or(0);
    const qint64 sum = cur + st * n;
    // Below zero reads as unreadable, so the clamp answers the minimum.
    return clamp(sum < 0 ? QString() : ShopQty::format(sum, 3), min, max, step, scale, hardMax);
}

std::optional<QString> ShopQtyMath::rangeError(const QString& min, const QString& max) {
    const std::optional<qint64> lo = ShopQty::milli(min);
    const std::optional<qint64> hi = ShopQty::milli(max);
    if (!lo || !hi) return QStringLiteral("shopp_qty_bad");
    // A maximum of 0 is accepted with any minimum, matching clamp, where it sets no limit.
    if (*hi > 0 && *hi < *lo) return QStringLiteral("shopp_qty_range_err");
    return std::nullopt;
}

QString ShopQtyRuleOps::clamp(const QString& value, const QString& hardMax) const {
    return ShopQtyMath::clamp(value, rule.min, rule.max, rule.step, rule.scale, hardMax);
}

QString ShopQtyRuleOps::add(const QString& value, int n, const QString& hardMax) const {
    return ShopQtyMath::add(value, n, rule.min, rule.max, rule.step, rule.scale, hardMax);
}

bool ShopQtyRuleOps::canPlus(const QString& value, const QString& hardMax) const {
    // Compares outcomes instead of testing the maximum, which may lie between steps: with maximum
    // 3.2 and step 0.5 from 1, adding to 3 lands on 3 again, so plus is off.
    return add(value, 1, hardMax) != clamp(value, hardMax);
}

bool ShopQtyRuleOps::canMinus(const QString& value, const QString& hardMax) const {
    const qint64 cur = ShopQty::milli(clamp(value, hardMax)).value_or(0);
    // Uses the raised minimum, the same one clamp stops at.
    return cur > shop_qty_ops_detail::minOf(rule.min, rule.scale);
}

bool ShopQtyRuleOps::atMin(const QString& value) const {
    return !canMinus(value, QString::fromLatin1(ShopQtyMath::kHardMax));
}

QString ShopQtyRuleOps::inputPattern() const {
    if (rule.scale <= 0) return QRegularExpression::anchoredPattern(QStringLiteral("\\d*"));
    // Also matches unfinished typing such as "", "." or "12.", so the field can be emptied and a
    // decimal entered digit by digit.
    return QRegularExpression::anchoredPattern(QStringLiteral("\\d*(\\.\\d{0,%1})?").arg(rule.scale));
}

TextInputFormatter ShopQtyRuleOps::formatter() const {
    const QRegularExpression pattern(inputPattern());
    // The pattern is captured by value, so the formatter does not depend on this object. An edit
    // that does not match is undone as a whole.
    return [pattern](const TextEditValue& before, const TextEditValue& after) {
        return pattern.match(after.text).hasMatch() ? after : before;
    };
}

bool shopQtyIsZero(const QString& text) {
    const std::optional<qint64> m = ShopQty::milli(text);
    // Unreadable text counts as zero too; 0.001 is the smallest amount that does not.
    return !m || *m < 1;
}

}  // namespace zk
