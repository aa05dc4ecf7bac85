/*
 * Fetches the segments through the client's list, which skips entries that are not objects, and
 * has listOf convert the remainder.
 */
#include "repositories/staff/shop_ops/admin_shop_config_api.h"

namespace zk {

QCoro::Task<QList<AdminShopConfigSeg>> adminShopConfigs(AdminShopOpsApi& api) {
    const QList<Json> items = co_await api.list(QStringLiteral("/admin/shop/config/get"));
    co_return AdminShopConfigSeg::listOf(items);
}

}  // namespace zk
