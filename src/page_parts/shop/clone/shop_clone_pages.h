// The clone pages other areas open, filled by the clone area at start-up: the
// wizard (from the store console's card, the storefront's store page and the
// console's new-store page), the user's clone jobs, one job's page and the
// industry template picker (the new-store page opens stores from templates).
#pragma once

#include "core/extension_point.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_store_info.h"
#include "models/shop/clone/shop_clone.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace zk {

// How the opening page sets the wizard up; fixed for the page's life.
struct ShopCloneSetup {
    qint64 kind = 1;  // 1 an own store, 2 a template; 3 whenever other is given
    QString mine;     // the own source store, "" for none
    std::optional<ShopStoreInfo> other;
    qint64 mode = 1;  // 1 a new store, 2 import into target
    QString target;   // the import target, "" for none
};

struct ShopClonePages : ExtensionBag {
    ShopClonePages() : ExtensionBag(QStringLiteral("shopClonePages")) {}

    // The clone wizard; completes when it is left (or gave way to its job's page).
    Ext<QCoro::Task<>(ShopCloneSetup setup)> wizard{this, "wizard"};
    // The user's clone jobs; completes when the page is left.
    Ext<QCoro::Task<>()> jobs{this, "jobs"};
    // One job's page; completes when it closes.
    Ext<QCoro::Task<>(QString jobid)> job{this, "job"};
    // The template picker over the given templates, prices in currency ("" for the templates' own);
    // the chosen one, none when left.
    Ext<QCoro::Task<std::optional<ShopIndustryBrief>>(QList<ShopIndustryBrief> templates, QString currency)>
        pickIndustry{this, "pickIndustry"};
    // The store console's clone card for a store, reloading the console with reload; none when the
    // card does not show (a locked store, a member without "settings").
    Ext<QWidget*(const ShopManage& store, std::function<QCoro::Task<>()> reload, QWidget* parent)> manageCard{
        this, "manageCard"};
};

}  // namespace zk
