// Puts the staff balance console's pages under their routes: the
// reconciliation list (its run detail pushed as a plain page) and the
// account query. The routes admit signed-in staff only, while the balance
// unit is on.
#pragma once

#include "features/staff/balance_admin/balance_admin_deps.h"
#include "features/staff/balance_admin/qr_kind_attr_controller.h"
#include "features/staff/balance_admin/ui/balance_admin_views.h"

#include <memory>

namespace zk {

// Answers the opener of the QR kind page, which has no route: the dictionary
// editor calls it with a kind's code and name.
QrKindAttrOpener registerBalanceAdminPages(std::shared_ptr<BalanceAdminDeps> deps, BalanceAdminParts parts);

}  // namespace zk
