// The sheet that composes a points rule: the asset (points only), the store
// kinds to tick, the countries (none: every country) and the confirm button,
// enabled once a kind is ticked. It closes with the rule, or nothing when
// dismissed.
//
// Object names: "shoppts_sheet", "shoppts_asset", "shoppts_kind_<k>",
// "shoppts_all", "shoppts_country_<code>", "shoppts_country_del_<code>",
// "shoppts_add_country", "shoppts_sheet_ok".
#pragma once

#include "features/shop/pay/shop_points_admin_controller.h"

#include <QString>

#include <functional>

namespace zk {

class AppFormSheet;

// The sheet over its controller, which it takes; its answer (AppFormSheet::open)
// is a ShopPointsRule, or empty. countryText: how a code shows.
AppFormSheet* shopPointsRuleSheet(ShopPointsRuleSheetController* controller,
                                  std::function<QString(const QString& code)> countryText);

}  // namespace zk
