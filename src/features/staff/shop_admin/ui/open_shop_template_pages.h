// Pushes a category's product template page (and from it the field and rule
// editors) or its capability pack page, each as a full page answering its opener.
#pragma once

#include "features/staff/shop_admin/shop_template_controller.h"
#include "features/staff/shop_admin/ui/register_shop_admin_pages.h"

#include <memory>

namespace zk {

// True when a draft was saved or a version published during the visit.
QCoro::Task<bool> openShopTemplate(std::shared_ptr<ShopAdminPagesDeps> deps, std::shared_ptr<ShopAdminApi> api,
                                   QString dictitem, QString name);

// The capability pack page; true when a draft was saved or a version published.
QCoro::Task<bool> openShopCapPack(std::shared_ptr<ShopAdminPagesDeps> deps, std::shared_ptr<ShopAdminApi> api, QString dictitem,
                                  QString name, std::function<QString(QString id)> categoryName);

}  // namespace zk
