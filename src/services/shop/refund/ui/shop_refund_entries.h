// Where the after-sale pages open from: the pages' bag (each page's area
// fills its point when it registers; the hooks and console rows call through
// it) and the store console's two rows, the store's refunds and its credit.
#pragma once

#include "core/extension_point.h"
#include "models/shop/common/shop_manage.h"
#include "services/shop/kit/ui/shop_console_rows.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace zk {

struct ShopRefundPages : ExtensionBag {
    ShopRefundPages() : ExtensionBag(QStringLiteral("shopRefundPages")) {}

    // The buyer's application on one order; completes with the new refund's id ("" for none).
    Ext<QCoro::Task<QString>(QWidget* context, QString merchantid, QString orderid)> apply{this, "apply"};
    // The store's return address; true once saved.
    Ext<QCoro::Task<bool>(QWidget* context, QString merchantid)> returnAddr{this, "returnAddr"};
    // One refund for the buyer or, with store, for the store; completes once closed.
    Ext<QCoro::Task<>(QWidget* context, QString merchantid, QString refundid, bool store)> detail{this, "detail"};
    Ext<QCoro::Task<>(QWidget* context)> buyerList{this, "buyerList"};
    // tab: "pending", "return", "owe", "dispute" or "all".
    Ext<QCoro::Task<>(QWidget* context, QString merchantid, bool canEditAddr, QString tab)> storeList{this, "storeList"};
    Ext<QCoro::Task<>(QWidget* context, QString merchantid, QString disputeid, bool store)> dispute{this, "dispute"};
    Ext<QCoro::Task<>(QWidget* context, QString merchantid)> credit{this, "credit"};
};

// The owner, staff holding "aftersale" store-wide, or at any location.
bool shopMRefundsVisible(const ShopMy& my);

// The two console rows, "shop_manage_refunds" (shopMRefundsVisible) and
// "shop_manage_credit" (the owner), in order; pages must outlive them.
QList<ShopConsoleRow> shopRefundConsoleRows(const ShopRefundPages& pages);

}  // namespace zk
