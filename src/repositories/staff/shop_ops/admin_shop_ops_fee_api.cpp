#include "repositories/staff/shop_ops/admin_shop_ops_api.h"

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace zk {

QCoro::Task<QList<AdminShopFeeRule>> AdminShopOpsApi::feeRules() {
    const Result r = co_await readRaw(QStringLiteral("/admin/shop/fee_rule/list"), Json::object());
    // The reply's turn parsed a thousand versions already: they are read on the
    // next one, where the reply holds them (not copied out first).
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    co_return r.value() ? shopOpsItems<AdminShopFeeRule>(*r.value(), &AdminShopFeeRule::maybe) : QList<AdminShopFeeRule>{};
}

}  // namespace zk
