#include "services/staff/shop_ops/shop_ops_start_flow.h"

#include "services/flow/engine/flow_zones.h"

#include <exception>

namespace zk {

namespace shop_ops_start_flow_detail {

// A free coroutine: its frame keeps its own copies, not a closure's.
QCoro::Task<WriteOutcome<QString>> startVia(FlowRepository* repository, StaffStepUpWrite stepUp, FlowStartItem item,
                                            Json values) {
    auto started = startFlow(repository, std::move(stepUp), std::move(item), std::move(values));
    co_return co_await started;
}

}  // namespace shop_ops_start_flow_detail

ShopOpsFlowStart shopOpsFlowStartOver(FlowRepository* repository, StaffStepUpWrite stepUp) {
    return [repository, stepUp](FlowStartItem item, Json values) {
        return shop_ops_start_flow_detail::startVia(repository, stepUp, std::move(item), std::move(values));
    };
}

QCoro::Task<std::pair<QString, ShopOpsStartResult>> shopOpsStartFlow(ShopOpsFlowStart start, FlowStartItem item,
                                                                     Json values) {
    const bool stepUp = item.stepup;
    QString key;
    bool started = false;
    if (start) {
        try {
            auto starting = start(std::move(item), std::move(values));
            const WriteOutcome<QString> outcome = co_await starting;
            started = outcome.isDone();
            // A left verification has no failure, so no key.
            if (!started) key = outcome.failure().key();
        } catch (const std::exception&) {
            // A broken reply: nobody can tell whether it started, and the
            // operator did not leave anything.
            started = false;
            key = QStringLiteral("shop.bad_reply");
        }
    }
    co_return shopOpsStartOutcome(started, key, stepUp);
}

}  // namespace zk
