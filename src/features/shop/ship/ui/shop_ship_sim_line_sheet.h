// The basket line sheet of the shipping simulation: the product title (and
// the SKU's options under it), the quantity and the goods amount, and confirm,
// which closes with the line once both read.
//
// Object names: "shopship_sim_line_sheet", "shopship_sim_qty",
// "shopship_sim_amount", "shopship_sim_line_ok".
#pragma once

#include "models/shop/ship/shop_ship_sim.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class AppFormSheet;

// The sheet over its own form (it lives as long as the sheet).
AppFormSheet* shopShipSimLineSheet(ShopShipSimLine line, QString currency);
// Shows it on the window's overlay: the edited line, none when dismissed.
QCoro::Task<std::optional<ShopShipSimLine>> openShopShipSimLineSheet(ShopShipSimLine line, QString currency);

}  // namespace zk
