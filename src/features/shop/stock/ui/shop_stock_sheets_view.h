// The adjust and bind sheets over their controllers. Each sheet's fields are
// drawn again on every change of its controller; the sheet finishes with the
// controller's answer.
//
// Object names: "shopstk_adjust_sheet", "shopstk_adjust_op", "shopstk_adjust_qty",
// "shopstk_adjust_note", "shopstk_adjust_err", "shopstk_adjust_ok"; "shopstk_bind_sheet",
// "shopstk_bind_src", "shopstk_bind_product", "shopstk_bind_sku", "shopstk_bind_opt",
// "shopstk_bind_skus_error", "shopstk_bind_skus_empty", "shopstk_bind_opts_error",
// "shopstk_bind_opts_empty", "shopstk_bind_factor", "shopstk_bind_err", "shopstk_bind_ok".
#pragma once

#include "features/shop/stock/shop_stock_sheets_controller.h"

namespace zk {

class AppFormSheet;

// The sheet owns nothing of the controller; keep the controller alive while it shows.
AppFormSheet* shopStockAdjustSheet(ShopStockAdjustController& controller);
AppFormSheet* shopStockBindSheet(ShopStockBindController& controller);

}  // namespace zk
