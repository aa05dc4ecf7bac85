// The console's claim queue, risk and store history pages, each pushed as a
// plain page above the shells with its controller living in it, and the
// claim page the queue opens.
#pragma once

#include "features/staff/shop_ops/shop_ops_claim_deps.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QWidget;

namespace zk {

struct ShopOpsClaimPagesDeps {
    ShopOpsClaimDeps base;  // its api is made per page by makeApi
    std::function<std::shared_ptr<AdminShopOpsApi>()> makeApi;
    // The order page of a flagged order (none: the cards do not open).
    std::function<QCoro::Task<>(AdminShopOrderItem order)> openOrder;
};

QWidget* shopOpsQrPage(std::shared_ptr<const ShopOpsClaimPagesDeps> deps);
QWidget* shopOpsClaimPage(std::shared_ptr<const ShopOpsClaimPagesDeps> deps, QString merchantid, QString payid);
QWidget* shopOpsRiskPage(std::shared_ptr<const ShopOpsClaimPagesDeps> deps);
QWidget* shopOpsQrHistoryPage(std::shared_ptr<const ShopOpsClaimPagesDeps> deps, QString merchantid);
// Pushes page; done when it is closed (at once when it cannot show).
QCoro::Task<> pushShopOpsPage(const QString& name, QWidget* page);

}  // namespace zk
