// Pushes the industry template editor as a full page answering its opener.
#pragma once

#include "features/staff/shop_industry/shop_industry_edit_controller.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace zk {

// True when the visit wrote something; an empty id makes a new template.
QCoro::Task<bool> openShopIndustryTemplate(std::shared_ptr<ShopLibraryAdminApi> api, QString industryid);

}  // namespace zk
