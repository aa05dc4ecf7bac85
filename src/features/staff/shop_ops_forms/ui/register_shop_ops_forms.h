// The console's money forms in the flow engine: for each business type its
// one form, the rows of a filed request, the confirmation of its last
// approval and the failure keys that end an approval's step-up. Each write
// replaces what the type held, so running it again changes nothing.
#pragma once

#include "features/staff/shop_ops_forms/shop_ops_forms_model.h"

namespace zk {

// now: the penalty form's clock (epoch milliseconds); none reads the system
// clock. pickTime: the date-time wheel of its end time and of the fee rule's
// window. fee: the fee rule's category names and picker.
void registerShopOpsForms(FlowRegistries& flows, ShopOpsNow now = {}, ShopOpsPickTime pickTime = {},
                          ShopFeeRuleFormParts fee = {});

}  // namespace zk
