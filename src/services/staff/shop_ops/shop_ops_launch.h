// Starting an operator's approval flow from a console page: the form of the
// business type opens with the page's launch data, a submit starts the flow,
// and the outcome is told as a toast and answered to the page (which reloads
// on anything but none). One launch at a time in the whole process: while a
// launched form is open every further launch answers none at once. The form
// stays open when a submit ends "closed" (the operator left the step-up), and
// a form left after such a submit reports "unsure".
#pragma once

#include "core/json.h"
#include "models/flow/common/flow_zone.h"
#include "models/staff/shop_ops/shop_ops_parse.h"
#include "services/flow/engine/flow_registries.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace zk {

struct ShopOpsLaunchPoints;

struct ShopOpsLaunchDeps {
    // The flows the signed-in admin may start; none when the list cannot be had.
    std::function<QCoro::Task<std::optional<QList<FlowStartItem>>>()> startable;
    // Starts one: the failure key and how it ended (shopOpsStartOutcome).
    std::function<QCoro::Task<std::pair<QString, ShopOpsStartResult>>(FlowStartItem item, Json data)> starter;
    const FlowRegistries* forms = nullptr;
    // The form page over context: true when a submit closed it.
    std::function<QCoro::Task<bool>(QWidget* context, Json initial, std::function<QCoro::Task<bool>(Json)> submit,
                                    FlowFormSpec spec, QString title)>
        openForm;
    // Watches the launching page: the answer tells whether it is still shown
    // (unset: always).
    std::function<std::function<bool()>(QWidget* context)> watch;
    // A toast of a text key with its kind (MessageType's value).
    std::function<void(const QString& key, int kind)> toast;
};

// The text key of a refused start.
QString shopOpsRefusedKey(const QString& failKey);
// Its translation.
QString shopOpsRefusedText(const QString& failKey);

// Whether biztype may be started; none when the list cannot be had.
QCoro::Task<std::optional<bool>> shopOpsCanStart(const ShopOpsLaunchDeps& deps, QString biztype);

// The launch above; none when nothing was started (another launch open, no
// form, the form left untouched).
QCoro::Task<std::optional<ShopOpsStartResult>> shopOpsLaunch(const ShopOpsLaunchDeps& deps, QWidget* context,
                                                              QString biztype, Json data);

// True while a launched form is open or being reported.
bool shopOpsLaunching();

// Fills the console's points with these.
void fillShopOpsLaunchPoints(ShopOpsLaunchPoints& points, ShopOpsLaunchDeps deps);

}  // namespace zk
