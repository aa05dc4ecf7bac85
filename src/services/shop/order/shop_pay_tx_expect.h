// What the step-up summary of a checkout's points payment must say before the
// buyer types the trading password: operation "shoppay", payee "shop" with no
// serial number, the checkout's points total, and the reference of
// "/api/v1/shop/pay/points" with the page's one idempotency key. A summary
// that differs is refused, so no altered plan is ever approved.
#pragma once

#include "models/account/approval/tx_summary.h"
#include "models/shop/common/shop_amount.h"

#include <QSet>
#include <QString>

#include <optional>

namespace zk {

struct ShopPayTxExpect {
    static constexpr const char* kRoute = "/api/v1/shop/pay/points";
    static constexpr const char* kOperation = "shoppay";
    static constexpr const char* kPayee = "shop";

    QString asset;
    QString amount;  // minor units
    int decimals = 0;
    QSet<QString> refs;

    static ShopPayTxExpect of(const ShopAmount& total, const QString& idem);
    bool matches(const std::optional<TxSummary>& summary) const;
};

}  // namespace zk
