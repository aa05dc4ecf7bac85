/*
 * Checks the coupon editor's typed texts one after another and builds the save body from them.
 * Small readers in the detail namespace turn a text into digits or an integer and keep blank, zero
 * and unreadable input apart where the fields treat these differently. shopPCouponBuild fills cond
 * and action as it goes and moves them into the body after the last check, so a failure hands out
 * nothing half built. Amounts stay digit texts and are compared as big integers.
 */
#include "services/shop/pcoupon/shop_pcoupon_form.h"

#include "core/text/ascii_whole.h"

#include "core/text/big_int.h"
#include "models/shop/promo/shop_promo_rule.h"
#include "services/shop/price/shop_price_values.h"

#include <QRegularExpression>

namespace zk {

namespace shop_pcoupon_form_detail {

// An amount input: empty, or 1 to 15 digits kept without leading zeros; none
// when the text is neither.
struct AmountRead {
    // False by default, so an empty brace return means refused, while {true, {}} means a blank
    // input.
    bool ok = false;
    QString digits;  // "" for an empty input
    bool empty() const { return digits.isEmpty(); }
    bool positive() const { return !digits.isEmpty() && digits != QStringLiteral("0"); }
};

AmountRead readAmount(const QString& typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty()) return {true, {}};
    // Leading zeros go here: " 0050 " gives the digits "50", and "000" gives "0", which positive()
    // can then test by plain comparison.
    const std::optional<QString> digits = shopPointsParse(t);
    if (!digits) return {};
    return {true, *digits};
}

// Both are digit texts of at most 15 digits.
int compareAmounts(const QString& a, const QString& b) {
    // Compared as numbers, because as texts "9" would sort after "10".
    const BigInt x = parseBigInt(a).value_or(0);
    const BigInt y = parseBigInt(b).value_or(0);
    return x < y ? -1 : (x > y ? 1 : 0);
}

std::optional<qint64> readInt(const QString& typed) { return asciiWhole(typed); }

// Empty reads as 0.
std::optional<qint64> readCount(const QString& typed) {
    if (typed.trimmed().isEmpty()) return qint64(0);
    return readInt(typed);
}

ShopPCouponBuilt fail(const QString& field, const QString& key) {
    return {std::nullopt, ShopPCouponFault{field, key}};
}

}  // namespace shop_pcoupon_form_detail

ShopPCouponBuilt shopPCouponBuild(const ShopPCouponForm& form, qint64 nowMs) {
    namespace d = shop_pcoupon_form_detail;
    const QString amountErr = QStringLiteral("spromo_err_amount");

    const QString name = form.name.trimmed();
    if (name.isEmpty() || name.size() > 64) return d::fail(QStringLiteral("name"), QStringLiteral("spromo_err_name"));

    // The whole text must match: 2 to 16 characters, the first a letter. Lower case is refused
    // here; raising it is left to shopPCouponAssetInput.
    static const QRegularExpression assetRe(QRegularExpression::anchoredPattern(QStringLiteral("[A-Z][A-Z0-9]{1,15}")));
    const QString asset = form.asset.trimmed();
    if (!assetRe.match(asset).hasMatch()) return d::fail(QStringLiteral("asset"), QStringLiteral("spromo_err_asset"));

    Json cond = Json::object();
    Json action = Json::object();
    qint64 issueMax = 0;

    if (form.kind == 1) {
        const d::AmountRead min = d::readAmount(form.min);
        if (!min.ok) return d::fail(QStringLiteral("min"), amountErr);
        // A blank or zero minimum is left out of cond, which is how a coupon without a minimum is
        // sent.
        if (min.positive()) cond["min"] = toStd(min.digits);
        if (form.pctMode) {
            const std::optional<qint64> bps = shopBpParse(form.pct.trimmed());
            if (!bps || *bps < 1 || *bps > 9999)
                return d::fail(QStringLiteral("pct"), QStringLiteral("spromo_err_pct"));
            action["bps"] = *bps;
            const d::AmountRead cap = d::readAmount(form.cap);
            // A blank cap means none, but a typed 0 is refused, unlike the minimum, where 0 and
            // blank are the same.
            if (!cap.ok || (!cap.empty() && !cap.positive())) return d::fail(QStringLiteral("cap"), amountErr);
            if (!cap.empty()) action["cap"] = toStd(cap.digits);
        } else {
            const d::AmountRead off = d::readAmount(form.off);
            if (!off.ok || !off.positive()) return d::fail(QStringLiteral("off"), amountErr);
            // The discount may equal the minimum: with min 50, off 50 passes and 51 fails. Without
            // a minimum there is nothing to compare.
            if (min.positive() && d::compareAmounts(off.digits, min.digits) > 0)
                return d::fail(QStringLiteral("off"), QStringLiteral("spromo_err_off_over_min"));
            action["off"] = toStd(off.digits);
        }
        const std::optional<qint64> days = d::readCount(form.validDays);
        if (!days || *days < 0 || *days > 365)
            return d::fail(QStringLiteral("valid_days"), QStringLiteral("spromo_err_valid_days"));
        // Blank and 0 both leave the key out; 1 to 365 is sent.
        if (*days > 0) cond["valid_days"] = *days;
        const std::optional<qint64> issue = d::readCount(form.issueMax);
        if (!issue || *issue < 0 || *issue > 10000000)
            return d::fail(QStringLiteral("issue_max"), QStringLiteral("spromo_err_int"));
        issueMax = *issue;
    } else {
        // The validDays and issueMax inputs are not read on this path: issueMax stays 0 and cond
        // gets no valid_days.
        Json tiers = Json::array();
        QString prevMin;
        QString prevOff;
        for (int i = 0; i < form.tiers.size(); ++i) {
            const QString field = QStringLiteral("tier") + QString::number(i);
            const d::AmountRead min = d::readAmount(form.tiers[i].first);
            const d::AmountRead off = d::readAmount(form.tiers[i].second);
            if (!min.ok || !off.ok || !min.positive() || !off.positive()) return d::fail(field, amountErr);
            // Stricter than kind 1: a tier whose off equals its min is refused.
            if (d::compareAmounts(off.digits, min.digits) >= 0)
                return d::fail(field, QStringLiteral("spromo_err_tier_off"));
            // Both columns must rise strictly in the order typed, as rows are not sorted here.
            // After (100, 10) the row (200, 20) passes, while (200, 10) or (100, 20) fails with
            // the field "tier1".
            if (i > 0 && (d::compareAmounts(min.digits, prevMin) <= 0 || d::compareAmounts(off.digits, prevOff) <= 0))
                return d::fail(field, QStringLiteral("spromo_err_tier_order"));
            tiers.push_back(Json{{"min", toStd(min.digits)}, {"off", toStd(off.digits)}});
            prevMin = min.digits;
            prevOff = off.digits;
        }
        action["tiers"] = std::move(tiers);
    }

    ShopPromoScope scope;
    scope.cats = form.cats;
    // An id that is no decimal integer is refused here, never sent as 0 or dropped.
    if (scope.badCat()) return d::fail(QStringLiteral("scope"), QStringLiteral("spromo_err_scope"));
    cond["scope"] = scope.toJson();

    // Read with readInt, not readCount, so a blank does not stand for 0; 0 itself is out of range.
    const std::optional<qint64> perUser = d::readInt(form.perUser);
    if (!perUser || *perUser < 1 || *perUser > 100)
        return d::fail(QStringLiteral("per_user"), QStringLiteral("spromo_err_per_user_pc"));

    // The start may lie in the past, so a running coupon can be saved again, but the end must come
    // after both the start and nowMs.
    if (form.startMs <= 0 || form.endMs <= form.startMs || form.endMs <= nowMs)
        return d::fail(QStringLiteral("period"), QStringLiteral("spromo_err_period"));

    ShopPCouponSaveBody body;
    // "0" and version 0 go out for a new coupon; an edit sends back the id and version it was
    // loaded with.
    body.pcouponid = form.loaded ? form.loaded->pcouponid : QStringLiteral("0");
    body.ver = form.loaded ? form.loaded->ver : 0;
    body.kind = form.kind;
    body.name = name;
    body.cond = std::move(cond);
    body.action = std::move(action);
    body.asset = asset;
    body.perUser = *perUser;
    body.issueMax = issueMax;
    body.startMs = form.startMs;
    body.endMs = form.endMs;
    return {std::move(body), std::nullopt};
}

QString shopPCouponAssetInput(const QString& typed) {
    QString out;
    for (const QChar c : typed.toUpper()) {
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            out += c;
        // Tested after each character, so the result stops at exactly 16. It may still fail the
        // save check: "1ab" becomes "1AB", which starts with a digit.
        if (out.size() == 16) break;
    }
    return out;
}

}  // namespace zk
