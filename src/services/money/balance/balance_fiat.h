// The fiat estimate of the balance home: the currency holdings turned into one
// total in a fiat currency with the rates of the home answer. Big integers
// only; nothing passes through floating point.
#pragma once

#include "models/money/balance/balance_records.h"

#include <optional>

namespace zk {

struct BalanceFiat {
    QString code;
    QString symbol;
    int decimals = 2;

    static BalanceFiat of(const QString& code, const BalanceHome& home);
};

BigInt balancePow10(int n);
// amount × m × 10^fiatDecimals ÷ 10^(decimals + s), halves away from zero.
BigInt balanceFxValue(const BigInt& amount, int decimals, const BalanceRate& rate, int fiatDecimals);
// None when a held currency has no rate.
std::optional<BigInt> balanceTotal(const BalanceHome& home, const BalanceFiat& fiat);

}  // namespace zk
