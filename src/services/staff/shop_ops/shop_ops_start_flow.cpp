#include "services/staff/shop_ops/shop_ops_start_flow.h"

#include "services/flow/engine/flow_zones.h"

#include <exception>
#include <memory>

namespace zk {

namespace shop_ops_start_flow_detail {

// A free coroutine: its frame keeps its own copies, not a closure's.
QCoro::Task<std::optional<QString>> startVia(FlowRepository* repository, StaffStepUpRun stepUp, FlowStartItem item,
                                             Json values, std::function<void(const Result&)> onFail) {
    auto started = startFlow(repository, std::move(stepUp), std::move(item), std::move(values), std::move(onFail));
    co_return co_await started;
}

}  // namespace shop_ops_start_flow_detail

ShopOpsFlowStart shopOpsFlowStartOver(FlowRepository* repository, StaffStepUpRun stepUp) {
    return [repository, stepUp](FlowStartItem item, Json values, std::function<void(const Result&)> onFail) {
        return shop_ops_start_flow_detail::startVia(repository, stepUp, std::move(item), std::move(values),
                                                    std::move(onFail));
    };
}

QCoro::Task<std::pair<QString, ShopOpsStartResult>> shopOpsStartFlow(ShopOpsFlowStart start, FlowStartItem item,
                                                                     Json values) {
    const bool stepUp = item.stepup;
    auto key = std::make_shared<QString>();
    std::optional<QString> id;
    if (start) {
        try {
            auto started = start(std::move(item), std::move(values), [key](const Result& r) { *key = r.key(); });
            id = co_await started;
        } catch (const std::exception&) {
            // A broken reply: nobody can tell whether it started, and the
            // operator did not leave anything.
            id.reset();
            if (key->isEmpty()) *key = QStringLiteral("shop.bad_reply");
        }
    }
    co_return shopOpsStartOutcome(id.has_value(), *key, stepUp);
}

}  // namespace zk
