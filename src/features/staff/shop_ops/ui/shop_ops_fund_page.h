// The console's funds page, pushed as a plain page with its controller living
// in it, and its two filter sheets.
#pragma once

#include "features/staff/shop_ops/shop_ops_fund_controller.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace zk {

struct ShopOpsFundPageDeps {
    ShopOpsFundDeps base;  // its api is made per page by makeApi, its filter is the sheets'
    std::function<std::shared_ptr<AdminShopOpsApi>()> makeApi;
};

// The reconciliation (tab 0: only mismatches?) or hold (1: only released?)
// filter sheet; none when dismissed.
QCoro::Task<std::optional<bool>> shopOpsFundFilterSheet(QWidget* context, int tab, bool current);

// merchantid: the store to start with ("" for all stores).
QWidget* shopOpsFundPage(std::shared_ptr<const ShopOpsFundPageDeps> deps, QString merchantid = {});

}  // namespace zk
