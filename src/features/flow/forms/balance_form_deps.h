// What the balance flow forms and views are handed: the shared staff asset
// list and one asset's configuration.
#pragma once

#include "models/money/balance/admin_balance_records.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct BalanceFormDeps {
    // The shared list (fresh: a new request); none when it could not be read;
    // throws LoadFailError when the server refused it.
    std::function<QCoro::Task<std::optional<QList<BalanceFlowAsset>>>(bool fresh)> assets;
    // One asset's configuration; none when unreadable; throws LoadFailError.
    std::function<QCoro::Task<std::optional<BalanceFlowAsset>>(QString code)> detail;
};

}  // namespace zk
