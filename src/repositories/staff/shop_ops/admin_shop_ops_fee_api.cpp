#include "repositories/staff/shop_ops/admin_shop_ops_api.h"

namespace zk {

QCoro::Task<QList<AdminShopFeeRule>> AdminShopOpsApi::feeRules() {
    const Json value = co_await read(QStringLiteral("/admin/shop/fee_rule/list"), Json::object());
    co_return shopOpsItems<AdminShopFeeRule>(value, &AdminShopFeeRule::maybe);
}

}  // namespace zk
