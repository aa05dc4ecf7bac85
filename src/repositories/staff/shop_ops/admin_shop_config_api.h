// The console's read of the marketplace configuration segments.
#pragma once

#include "models/staff/shop_ops/admin_shop_config.h"
#include "repositories/staff/shop_ops/admin_shop_ops_api.h"

namespace zk {

// "/admin/shop/config/get": the segments in the server's order; a refusal
// throws AdminShopOpsError.
QCoro::Task<QList<AdminShopConfigSeg>> adminShopConfigs(AdminShopOpsApi& api);

}  // namespace zk
