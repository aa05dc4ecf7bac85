// Asking before a resource or group goes, then deleting it. Whether one that
// products or stock still use may go is the server's decision; a refusal
// reaches the user as the transport's toast.
#pragma once

#include "models/shop/common/shop_manage.h"
#include "models/shop/resource/shop_resource.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class ShopResApi;

// The destructive confirmation: title, content and confirm text as shown; true only when confirmed.
using ShopResConfirm = std::function<QCoro::Task<bool>(QString title, QString content, QString confirm)>;

// True when the server deleted it; a cancel sends nothing. uiLang names it in the dialog.
QCoro::Task<bool> shopResDeleteResource(ShopResConfirm confirm, ShopResApi* api, ShopManage manage,
                                        ShopResource resource, QString uiLang);
QCoro::Task<bool> shopResDeleteGroup(ShopResConfirm confirm, ShopResApi* api, ShopManage manage, ShopResGroup group,
                                     QString uiLang);

}  // namespace zk
