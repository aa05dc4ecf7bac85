// What the merchant's order pages, the list row, the claim card and the
// operations console show of an order: its state, the buyer, action labels
// and the pay method's kind.
#pragma once

#include "services/money/balance/pay_method_kind.h"

#include <QString>

namespace zk {

struct ShopOrderCard;

// A known sub-state's text wins over the state's.
QString shopMStateText(const ShopOrderCard& order);
// "shopm_ord_act_" and the name, translated.
QString shopMActLabel(const QString& name);
// "Buyer nick (sn)", or the serial number alone without a nick.
QString shopMBuyerText(const ShopOrderCard& order);
// A pay method code (1 balance, 2 points, 3 crypto, 4 offline, 5 QR) as the
// method icon draws it: crypto without a symbol is the wallet.
PayMethodKind shopMPayKind(qint64 method, int qrKind = 0, const QString& symbol = {});

}  // namespace zk
