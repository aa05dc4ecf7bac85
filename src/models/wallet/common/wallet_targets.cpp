/*
 * Decides whether a payment target is complete enough to pay, and derives copies of it that differ
 * only in expiry.
 */
#include "models/wallet/common/wallet_targets.h"

namespace zk {

namespace wallet_targets_detail {

bool positiveInteger(const QString& s) {
    // The empty test has to come first, because at(0) needs at least one character.
    if (s.isEmpty() || s.size() > 78 || s.at(0) == QLatin1Char('0')) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

}  // namespace wallet_targets_detail

bool WalletMerchantPay::valid() const {
    return !network.isEmpty() && !payTo.isEmpty() && wallet_targets_detail::positiveInteger(amount) && decimals >= 0 && decimals <= 30;
}

WalletMerchantPay WalletMerchantPay::withExpire(qint64 ms) const {
    WalletMerchantPay copy = *this;
    copy.expireMs = ms;
    return copy;
}

}  // namespace zk
