// Pushes the page of one part of a template over the editor's working document.
#pragma once

#include "features/staff/shop_industry/shop_industry_edit_controller.h"
#include "features/staff/shop_industry/shop_industry_part_controllers.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

// Ends when the part's page is left; the editor redraws its counts then.
// caps reads the platform's capabilities for their page; products are picked and named through products.
QCoro::Task<> openShopIndustryPart(ShopIndustryEditController* editor, QString part, ShopIndustryCapsLoad caps,
                                   ShopIndustryProdPorts products);

}  // namespace zk
