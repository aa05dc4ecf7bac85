// The export sheet: the hint, the kind and range fields, the range's days,
// the server's time zone note, and the button that asks for the file (a
// spinner while the request runs). It closes itself with true once the server
// took the request.
//
// Object names: "shopm_fund_export_sheet", "shopm_fund_export_hint",
// "shopm_fund_export_kind", "shopm_fund_export_range", "shopm_fund_export_days",
// "shopm_fund_export_tz", "shopm_fund_export_ok"; the options "shopm_fund_kind_<n>",
// "shopm_fund_range_<range>".
#pragma once

#include "features/shop/fund/shop_mfund_export_controller.h"

namespace zk {

class AppFormSheet;

// The sheet over its controller, which it takes (the sheet owns it).
AppFormSheet* shopMFundExportSheet(ShopMFundExportController* controller);

}  // namespace zk
