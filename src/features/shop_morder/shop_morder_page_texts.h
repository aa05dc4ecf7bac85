// Display texts of the merchant order pages that read the buyer's order records.
// The buyer line is the page's own until the merchant order texts come in.
#pragma once

#include <QString>

namespace zk {

struct ShopOrderCard;

// "shopm_ord_buyer" with the nick and serial number, or "shopm_ord_buyer_sn"
// without a nick; an order without buyer counts as one with neither.
QString shopMPageBuyerText(const ShopOrderCard& order);
// "shoppay_kind_" and the pay method code clamped to 1..5.
QString shopMPayMethodKey(qint64 method);

}  // namespace zk
