/*
 * Builds the expected values from the page's total and idempotency key, then compares a received
 * summary with them field by field.
 */
#include "services/shop/order/shop_pay_tx_expect.h"

#include "services/money/balance/transfer_tx_expect.h"

#include <QStringList>

namespace zk {

ShopPayTxExpect ShopPayTxExpect::of(const ShopAmount& total, const QString& idem) {
    ShopPayTxExpect out;
    out.asset = total.asset;
    out.amount = total.amount;
    out.decimals = total.decimals;
    out.refs.insert(TransferTxExpect::reference(QString::fromLatin1(kRoute), idem));
    return out;
}

// An absent or invalid summary never matches, and a payee serial number refuses it even when the
// payee name fits.
bool ShopPayTxExpect::matches(const std::optional<TxSummary>& summary) const {
    if (!summary || !summary->valid()) return false;
    const TxSummary& s = *summary;
    if (s.signedOp() != QLatin1String(kOperation)) return false;
    if (s.signedPayee() != QLatin1String(kPayee) || !s.payeeSn.isEmpty()) return false;
    if (s.signedAsset() != asset || s.signedAmount() != amount || s.decimals != decimals) return false;
    // The reference is the text after the last bar: "a|b|r" gives "r".
    return refs.contains(s.text.split(QLatin1Char('|')).last());
}

}  // namespace zk
