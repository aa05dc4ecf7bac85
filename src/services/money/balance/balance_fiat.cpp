/*
 * Estimates the home's currency holdings in one fiat currency. BalanceFiat::of settles the
 * target's code, symbol and decimals, then balanceTotal converts each holding through
 * balanceFxValue and adds the results. Amounts are integers in smallest units, so every scale is a
 * power of ten.
 */
#include "services/money/balance/balance_fiat.h"

namespace zk {

BigInt balancePow10(int n) {
    BigInt out = 1;
    for (int i = 0; i < n; ++i) out *= 10;
    return out;
}

BalanceFiat BalanceFiat::of(const QString& code, const BalanceHome& home) {
    BalanceFiat f;
    f.code = code.toUpper();
    const auto asset = home.assetOf(f.code);
    // The home's own record wins over the built-in tables, but only for kind 1, the same kind that
    // balanceTotal counts.
    if (asset && asset->kind == 1) {
        f.decimals = asset->decimals;
        f.symbol = asset->symbol.isEmpty() ? f.code + QLatin1Char(' ') : asset->symbol;
        return f;
    }
    f.symbol = f.code + QLatin1Char(' ');
    static const QStringList kZero = {QStringLiteral("JPY"), QStringLiteral("KRW"), QStringLiteral("VND"),
                                      QStringLiteral("CLP"), QStringLiteral("ISK"), QStringLiteral("UGX"),
                                      QStringLiteral("PYG"), QStringLiteral("XAF"), QStringLiteral("XOF")};
    static const QStringList kThree = {QStringLiteral("BHD"), QStringLiteral("KWD"), QStringLiteral("OMR"),
                                       QStringLiteral("JOD"), QStringLiteral("TND"), QStringLiteral("LYD"),
                                       QStringLiteral("IQD")};
    f.decimals = kZero.contains(f.code) ? 0 : kThree.contains(f.code) ? 3 : 2;
    return f;
}

BigInt balanceFxValue(const BigInt& amount, int decimals, const BalanceRate& rate, int fiatDecimals) {
    // Worked case: 12345 with 2 decimals at m 725, s 2, into 2 fiat decimals gives 895012500 over
    // 10000, so 89501. Rounding works on the magnitude, so negative amounts mirror positive ones.
    const BigInt v = amount * rate.m * balancePow10(fiatDecimals);
    const BigInt d = balancePow10(decimals + rate.s);
    const BigInt magnitude = (abs(v) + d / 2) / d;
    return v < 0 ? BigInt(-magnitude) : magnitude;
}

std::optional<BigInt> balanceTotal(const BalanceHome& home, const BalanceFiat& fiat) {
    BigInt total = 0;
    for (const BalanceAsset& asset : home.visibleAssets()) {
        if (asset.kind != 1) continue;
        const auto account = home.accountOf(asset.asset);
        if (!account) continue;
        const BigInt holding = account->avail + account->frozen;
        // Skipped before the rate lookup, so an empty currency without a rate cannot void the
        // total.
        if (holding == 0) continue;
        BalanceRate rate;
        if (asset.asset == fiat.code) {
            rate.m = 1;
            rate.s = 0;
        } else {
            auto it = home.fx.rates.constFind(asset.asset);
            // One missing rate drops the whole total, as a partial sum would understate the
            // holdings.
            if (it == home.fx.rates.constEnd()) return std::nullopt;
            rate = *it;
        }
        total += balanceFxValue(holding, asset.decimals, rate, fiat.decimals);
    }
    return total;
}

}  // namespace zk
