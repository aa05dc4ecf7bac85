// The merchant order pages' calls over one ShopMOrderApi: the list passes its
// client on to the order it opens. Sheets, dialogs, opening and toasts are the
// window's and filled beside these.
#pragma once

#include "features/shop/morder/shop_morder_detail_controller.h"
#include "features/shop/morder/shop_morder_list_controller.h"

#include <memory>

namespace zk {

class ShopMOrderApi;

ShopMOrderListDeps shopMOrderListCalls(std::shared_ptr<ShopMOrderApi> api);
ShopMOrderDetailDeps shopMOrderDetailCalls(std::shared_ptr<ShopMOrderApi> api);

}  // namespace zk
