/*
 * Checks and converts typed form input (amounts, caps, days, asset codes) and formats ratios and
 * start results. Amounts are computed digit by digit in BigInt, never in floating point, so no
 * value is rounded or overflows. The day parser relies on adminShopUtcDay from the readers to
 * confirm its result. The functions share no state and can be called in any order.
 */
#include "models/staff/shop_ops/shop_ops_parse.h"

#include "core/json.h"
#include "core/text/big_int.h"
#include "models/staff/shop_ops/shop_ops_read.h"

#include <QTimeZone>

namespace zk {

namespace shop_ops_parse_detail {

bool asciiDigits(QStringView s) {
    if (s.isEmpty()) return false;
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    }
    return true;
}

// Expects digits only, as asciiDigits has checked; an empty view gives 0.
BigInt digitsValue(QStringView s) {
    BigInt v = 0;
    for (QChar c : s) v = v * 10 + (c.unicode() - u'0');
    return v;
}

}  // namespace shop_ops_parse_detail

std::optional<QString> shopOpsAmountParse(const QString& text, int decimals) {
    namespace d = shop_ops_parse_detail;
    if (decimals < 0 || decimals > 30) return std::nullopt;
    // Keeps the trimmed text alive for the views whole and frac, which point into it.
    const QString s = text.trimmed();
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    QStringView whole = dot < 0 ? QStringView(s) : QStringView(s).left(dot);
    const QStringView frac = dot < 0 ? QStringView() : QStringView(s).mid(dot + 1);
    // Digits are needed on both sides of a dot, so ".5" and "5." are refused, as is any sign.
    if (!d::asciiDigits(whole)) return std::nullopt;
    if (dot >= 0 && !d::asciiDigits(frac)) return std::nullopt;
    while (whole.size() > 1 && whole.front() == QLatin1Char('0')) whole = whole.mid(1);
    // Runs after the leading zeros are gone, so "0007" counts as one digit. Trailing zeros of the
    // fraction do count: "1.500" with 2 decimals is refused.
    if (whole.size() > 20 || frac.size() > decimals) return std::nullopt;
    BigInt value = d::digitsValue(whole);
    for (int i = 0; i < decimals; ++i) value *= 10;
    if (!frac.isEmpty()) {
        BigInt f = d::digitsValue(frac);
        // Scales the fraction up to the full number of decimals: "12.5" with 2 decimals gives 1200
        // + 50 = 1250, and "12.05" gives 1200 + 5 = 1205.
        for (qsizetype i = frac.size(); i < decimals; ++i) f *= 10;
        value += f;
    }
    if (value <= 0) return std::nullopt;
    return toQString(value.str());
}

// Compares as numbers, since as text "9" would sort above "10". A cap of 0 or less admits no
// amount.
bool shopOpsWithinCap(const QString& amount, const QString& cap) {
    const std::optional<BigInt> a = parseBigInt(amount);
    const std::optional<BigInt> c = parseBigInt(cap);
    if (!a || !c || *a <= 0) return false;
    return *a <= *c;
}

std::optional<QDateTime> adminShopParseUtcDay(const QString& text) {
    namespace d = shop_ops_parse_detail;
    if (text.size() != 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-')) return std::nullopt;
    const QStringView s(text);
    // toInt alone would also take a sign, as in "2024-+1-05", so the digits are checked first.
    if (!d::asciiDigits(s.left(4)) || !d::asciiDigits(s.mid(5, 2)) || !d::asciiDigits(s.mid(8, 2))) return std::nullopt;
    // A day that would roll over into another month is no day.
    const QDate day(s.left(4).toInt(), s.mid(5, 2).toInt(), s.mid(8, 2).toInt());
    if (!day.isValid()) return std::nullopt;
    QDateTime at(day, QTime(0, 0), QTimeZone::utc());
    if (adminShopUtcDay(at) != text) return std::nullopt;
    return at;
}

QString shopOpsRatioText(qint64 part, qint64 whole) {
    if (whole < 1 || part < 0) return QString(QChar(0x2014));
    // BigInt because part * 1000 can pass 64 bits. 2 of 3 gives 666, shown as "66.6%"; 3 of 2
    // gives "150.0%", as nothing caps it at 100.
    const BigInt perMille = BigInt(part) * 1000 / BigInt(whole);
    const BigInt tenths = perMille % 10;
    return toQString(BigInt(perMille / 10).str()) + QLatin1Char('.') +
           toQString(tenths.str()) + QLatin1Char('%');
}

// Narrower than shopOpsAsset: neither an underscore nor the "network:token" form passes.
bool shopOpsHoldAssetOk(const QString& code) {
    if (code.size() < 2 || code.size() > 16) return false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        const bool upper = c >= QLatin1Char('A') && c <= QLatin1Char('Z');
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!(upper || (i > 0 && digit))) return false;
    }
    return true;
}

QString shopOpsStartResultText(ShopOpsStartResult result) {
    switch (result) {
        case ShopOpsStartResult::ok: return QStringLiteral("ShopOpsStartResult.ok");
        case ShopOpsStartResult::closed: return QStringLiteral("ShopOpsStartResult.closed");
        case ShopOpsStartResult::refused: return QStringLiteral("ShopOpsStartResult.refused");
        case ShopOpsStartResult::unsure: break;
    }
    return QStringLiteral("ShopOpsStartResult.unsure");
}

// The order decides: success ignores the other arguments, and closed needs both an empty key and a
// step-up. Three known keys mean a refusal; every other key, and an empty one without a step-up,
// ends as unsure with the key passed on.
std::pair<QString, ShopOpsStartResult> shopOpsStartOutcome(bool started, const QString& failKey, bool stepUp) {
    if (started) return {QString(), ShopOpsStartResult::ok};
    if (failKey.isEmpty() && stepUp) return {QString(), ShopOpsStartResult::closed};
    if (failKey == QLatin1String("shop.adjust_conflict") || failKey == QLatin1String("flow.resource_busy") ||
        failKey == QLatin1String("flow.party_conflict")) {
        return {failKey, ShopOpsStartResult::refused};
    }
    return {failKey, ShopOpsStartResult::unsure};
}

}  // namespace zk
