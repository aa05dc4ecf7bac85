#include "repositories/staff/shop_ops/admin_shop_ops_api.h"

#include "core/worker_task.h"

#include <QThreadPool>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <memory>

namespace zk {

namespace admin_shop_ops_fee_api_detail {

QList<AdminShopFeeRule> rulesOf(const Result& reply) {
    return reply.value() ? shopOpsItems<AdminShopFeeRule>(*reply.value(), &AdminShopFeeRule::maybe)
                         : QList<AdminShopFeeRule>{};
}

}  // namespace admin_shop_ops_fee_api_detail

QCoro::Task<QList<AdminShopFeeRule>> AdminShopOpsApi::feeRules() {
    namespace d = admin_shop_ops_fee_api_detail;
    // Held for the read: the client may go while it runs.
    const std::shared_ptr<QThreadPool> readers = m_readers;
    Result r = co_await readRaw(QStringLiteral("/admin/shop/fee_rule/list"), Json::object());
    if (readers) {
        // A thousand versions are some 3 ms of the window's thread.
        co_return co_await readOnWorker(readers.get(), std::move(r), &d::rulesOf);
    }
    // The reply's turn parsed a thousand versions already: they are read on the
    // next one, where the reply holds them (not copied out first).
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    co_return d::rulesOf(r);
}

}  // namespace zk
