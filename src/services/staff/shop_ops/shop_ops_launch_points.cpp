/*
 * Answers the start check through the filled launch point, or none while it is unset.
 */
#include "services/staff/shop_ops/shop_ops_launch_points.h"

namespace zk {

QCoro::Task<std::optional<bool>> shopOpsCanStart(const ShopOpsLaunchPoints& points, QString biztype) {
    if (!points.canStart) co_return std::nullopt;
    co_return co_await points.canStart(std::move(biztype));
}

}  // namespace zk
