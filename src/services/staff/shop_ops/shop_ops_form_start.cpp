/*
 * Opens the form registered for a flow item and files its values through fileThroughFlowForm,
 * which is handed two closures: one opens the form, the other starts the flow.
 */
#include "services/staff/shop_ops/shop_ops_form_start.h"

#include "services/flow/engine/flow_zones.h"

namespace zk {

QCoro::Task<FlowFiled> shopOpsOpenStartForm(ShopOpsFormStartDeps deps, QWidget* context, FlowStartItem item,
                                            Json initial) {
    const FlowFormSpec* spec = deps.forms ? deps.forms->formOf(item.biztype, item.form) : nullptr;
    if (!spec || !deps.openForm || !deps.start) co_return FlowFiled::no;
    auto openForm = deps.openForm;
    auto start = deps.start;
    // Opened before anything is awaited, while context stands.
    FlowFormOpen open = [openForm, context, initial, form = *spec, title = item.bizname](
                            std::function<QCoro::Task<bool>(Json)> submit) {
        return openForm(context, initial, std::move(submit), form, title);
    };
    // The closure keeps its own item and copies it on each call, so a repeated submit starts from
    // the same item.
    FlowFormStart starting = [start, item](Json data) { return start(item, std::move(data)); };
    auto filing = fileThroughFlowForm(std::move(open), std::move(starting));
    co_return co_await filing;
}

}  // namespace zk
