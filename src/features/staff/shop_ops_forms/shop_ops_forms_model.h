// What the console's approval form editors draw from: the rules of each form
// (services/staff/shop_ops/shop_ops_form_rules.h) and the flow engine's row
// and spec types, handed to the views in one place.
#pragma once

#include "services/flow/engine/flow_registries.h"
#include "services/staff/shop_ops/shop_ops_form_rules.h"
#include "services/staff/shop_ops/shop_ops_texts.h"
#include "models/shop/refund/shop_refund_text.h"

#include <functional>

namespace zk {

// The penalty form's clock: epoch milliseconds.
using ShopOpsNow = std::function<qint64()>;

}  // namespace zk
