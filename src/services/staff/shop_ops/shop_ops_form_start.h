// A console section's own approval form: the form registered for a startable
// flow opens with the given data, its submit starts the flow, and the form
// closes once the server gave an instance back, or once a start went out
// without an answer (otherwise it stays open with what was typed). Unlike the
// launch, nothing is told here: the section shows its own outcome.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "core/write_outcome.h"
#include "models/flow/common/flow_zone.h"
#include "services/flow/engine/flow_registries.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace zk {

struct ShopOpsFormStartDeps {
    const FlowRegistries* forms = nullptr;
    // The form page over context: true when a submit closed it.
    std::function<QCoro::Task<bool>(QWidget* context, Json initial, std::function<QCoro::Task<bool>(Json)> submit,
                                    FlowFormSpec spec, QString title)>
        openForm;
    // Starts the flow (startFlow): done with the instance id, refused, not known or left.
    std::function<QCoro::Task<WriteOutcome<QString>>(FlowStartItem item, Json data)> start;
};

// Whether a flow was started, or sent without an answer; no without a
// registered form or when the form was left.
QCoro::Task<FlowFiled> shopOpsOpenStartForm(ShopOpsFormStartDeps deps, QWidget* context, FlowStartItem item,
                                            Json initial);

}  // namespace zk
