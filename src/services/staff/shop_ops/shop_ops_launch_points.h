// Where the console starts approval flows: whether a flow can be started and
// starting it with its form. The approval forms' area fills them; until then a
// page cannot tell, shows so and offers no such action.
#pragma once

#include "core/extension_point.h"
#include "core/json.h"
#include "core/ready_task.h"
#include "models/staff/shop_ops/shop_ops_parse.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace zk {

struct ShopOpsLaunchPoints : ExtensionBag {
    ShopOpsLaunchPoints() : ExtensionBag(QStringLiteral("shopOpsLaunch")) {}
    // True or false, none when it cannot be told.
    Ext<QCoro::Task<std::optional<bool>>(QString biztype)> canStart{this, "canStart"};
    // The outcome once the form was sent, none when it was left.
    Ext<QCoro::Task<std::optional<ShopOpsStartResult>>(QWidget* context, QString biztype, Json data)> launch{this,
                                                                                                             "launch"};
};

// canStart, or none while nothing fills it.
QCoro::Task<std::optional<bool>> shopOpsCanStart(const ShopOpsLaunchPoints& points, QString biztype);

// A page's start check and launch over the points, left unset without them;
// deps is any record with canStart and launch of the two types above.
template <typename Deps>
void bindShopOpsLaunch(Deps& deps, const ShopOpsLaunchPoints* points) {
    if (!points) return;
    deps.canStart = [points](QString biztype) { return shopOpsCanStart(*points, std::move(biztype)); };
    deps.launch = [points](QWidget* context, QString biztype,
                           Json data) -> QCoro::Task<std::optional<ShopOpsStartResult>> {
        if (!points->launch) return readyTask(std::optional<ShopOpsStartResult>());
        return points->launch(context, std::move(biztype), std::move(data));
    };
}

}  // namespace zk
