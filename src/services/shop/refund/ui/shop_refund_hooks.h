// The after-sale module's hooks in the order pages: the buyer's actions
// "refund" (the refunds an order's timeline names in a picker, or straight to
// the application, landing on the new refund) and "dispute" (a payment
// dispute opened with a note and pictures), the store's refund action on its
// order page, and the card that leads to all of the buyer's refunds. The
// server decides when each shows; these never test an order state.
#pragma once

#include "core/clock.h"
#include "models/shop/order/shop_order.h"
#include "services/shop/order/shop_order_actions.h"
#include "services/shop/refund/ui/shop_refund_entries.h"
#include "services/shop/refund/ui/shop_refund_sheets.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace zk {

class ShopRefundApi;

struct ShopRefundHookDeps {
    ShopRefundApi* api = nullptr;
    const ShopRefundPages* pages = nullptr;
    TimeSource time;
    ShopRefundPickShots pickShots;
    // Which refund: an id, "all", "apply", or none when dismissed (shopRefundPick when empty).
    std::function<QCoro::Task<std::optional<QString>>(QWidget* context, QString merchantid, QStringList ids, bool store,
                                                      bool apply)>
        pick;
    // Shows a sheet; true once it acted (showShopRefundSheet when empty).
    std::function<QCoro::Task<bool>(AppFormSheet* sheet)> showSheet;
};

// The refund ids the order's timeline names, newest first, without repeats.
QStringList shopRefundIdsOfOrder(const ShopOrderDetail& detail);

// The picker over at most the 10 newest ids, loaded together (failed ones
// left out): one row per refund, "all" past 10 ids, "apply" when asked.
QCoro::Task<std::optional<QString>> shopRefundPick(ShopRefundApi& api, TimeSource time, QWidget* context,
                                                   QString merchantid, QStringList ids, bool store, bool apply);

ShopOrderAction shopRefundBuyerAction(ShopRefundHookDeps deps);
ShopOrderAction shopRefundDisputeAction(ShopRefundHookDeps deps);
// The store's refund action: one refund opens, several ask, none opens the list.
QCoro::Task<> shopRefundStoreHook(ShopRefundHookDeps deps, QWidget* context, ShopOrderDetail detail);
// The card at the top of the buyer's after-sale tab: all of the buyer's refunds.
QWidget* shopRefundAftersaleHeader(const ShopRefundPages* pages, QWidget* parent);

}  // namespace zk
