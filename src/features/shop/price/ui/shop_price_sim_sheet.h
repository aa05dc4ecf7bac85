// The price simulation sheet: the product (its pick page), the SKU when it
// has several, the quantity, the location when the store has any, the buyer
// (guest, or type, rank and pro), the moment, and the server's breakdown of
// the last run; "simulate" in the footer.
//
// Object names: "shopr_sim_sheet", "shopr_sim_product" with "shopr_sim_product_value",
// "shopr_sim_sku", "shopr_sim_qty", "shopr_sim_loc", "shopr_sim_guest", "shopr_sim_type",
// "shopr_sim_rank", "shopr_sim_pro", "shopr_sim_at" with "shopr_sim_at_clear",
// "shopr_sim_result" (holding the breakdown card) and "shopr_sim_run".
#pragma once

#include "features/shop/price/shop_price_sim_controller.h"

namespace zk {

class AppFormSheet;

// The sheet owns nothing of the controller; keep the controller alive while it shows.
AppFormSheet* shopPriceSimSheet(ShopPriceSimController& controller);

}  // namespace zk
