// The shipping pages' two confirmations: deleting a template and removing a
// row the user points at. Both ask the window's dialogs first and act only on
// a yes; a dismissed dialog counts as no.
#pragma once

#include "core/controller/dialogs.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/ship/shop_ship_tpl.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class ShopShipApi;

// "shopship_delete_title" with the name; on yes deletes through api (the
// transport toasts a refusal); true when the server deleted it. Without
// dialogs nothing is asked and nothing is sent.
QCoro::Task<bool> shopShipDelete(Dialogs* dialogs, ShopShipApi* api, ShopManage manage, ShopShipTpl tpl);

// "shopship_remove_title" with text; runs action only on yes. True when it ran.
QCoro::Task<bool> shopConfirmRemove(Dialogs* dialogs, QString text, std::function<void()> action);

}  // namespace zk
