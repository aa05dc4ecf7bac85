// The after-sale record pages' calls over the one ShopRefundApi and the order
// clients (the refund's order and, for the buyer, the store's chat contact).
// Sheets, dialogs, pages above and toasts are the window's and filled beside these.
#pragma once

#include "features/shop/refund/shop_credit_controller.h"
#include "features/shop/refund/shop_dispute_controller.h"
#include "features/shop/refund/shop_refund_detail_controller.h"
#include "features/shop/refund/shop_refund_list_controller.h"

namespace zk {

class ShopMOrderApi;
class ShopOrderApi;
class ShopPayApi;
class ShopRefundApi;

struct ShopRefundClients {
    ShopRefundApi* api = nullptr;
    ShopOrderApi* orders = nullptr;    // the buyer's orders and the store's chat contact
    ShopMOrderApi* morders = nullptr;  // the store's orders
    ShopPayApi* pay = nullptr;         // the crypto networks of payout legs
};

ShopRefundDetailDeps shopRefundDetailCalls(const ShopRefundClients& clients);
ShopRefundListDeps shopRefundListCalls(const ShopRefundClients& clients);
ShopDisputeDeps shopDisputeCalls(const ShopRefundClients& clients);
ShopCreditDeps shopCreditCalls(const ShopRefundClients& clients);

}  // namespace zk
