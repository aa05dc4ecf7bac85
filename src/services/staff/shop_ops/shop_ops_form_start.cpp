#include "services/staff/shop_ops/shop_ops_form_start.h"

namespace zk {

QCoro::Task<bool> shopOpsOpenStartForm(ShopOpsFormStartDeps deps, QWidget* context, FlowStartItem item, Json initial) {
    const FlowFormSpec* spec = deps.forms ? deps.forms->formOf(item.biztype, item.form) : nullptr;
    if (!spec || !deps.openForm) co_return false;
    auto start = deps.start;
    std::function<QCoro::Task<bool>(Json)> submit = [start, item](Json data) -> QCoro::Task<bool> {
        if (!start) co_return false;
        const std::optional<QString> id = co_await start(item, std::move(data));
        co_return id.has_value();
    };
    const bool started = co_await deps.openForm(context, std::move(initial), std::move(submit), *spec, item.bizname);
    co_return started;
}

}  // namespace zk
