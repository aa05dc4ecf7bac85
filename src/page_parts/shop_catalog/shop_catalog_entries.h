// What the shared catalogue puts into pages other areas own: the store
// console's two rows, how a new product of the product list is made (by hand
// or from the catalogue), where a product came from and whether the product
// editor offers its submission. The pages behind them are the catalogue
// area's; it fills ShopCatalogPages at start-up.
#pragma once

#include "core/extension_point.h"
#include "models/shop/shop_manage.h"
#include "widgets/ui/app_icons.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

// What the report sheet gave: the reason's code, a detail and an evidence address.
struct ShopCatalogReport {
    qint64 reason = 0;
    QString detail;
    QString evidenceUrl;
};

struct ShopCatalogPages : ExtensionBag {
    ShopCatalogPages() : ExtensionBag(QStringLiteral("shopCatalogPages")) {}

    // The catalogue search page of a store; ends when it closes.
    Ext<QCoro::Task<>(ShopManage store)> search{this, "search"};
    // The store's submissions, the one of focus (a catalogue id, "" for none) shown first; ends when it closes.
    Ext<QCoro::Task<>(ShopManage store, QString focus)> mine{this, "mine"};
    // The submit page of a store product; true when it submitted.
    Ext<QCoro::Task<bool>(ShopManage store, QString productid, QString catalogid, QString version, bool manualReview)> submit{
        this, "submit"};
    // The news area's report sheet; none when dismissed. Unfilled: the detail page offers no report.
    Ext<QCoro::Task<std::optional<ShopCatalogReport>>()> reportSheet{this, "reportSheet"};
};

// One console row of the catalogue.
struct ShopCatalogEntry {
    QString key;  // the row's object name
    AppIcon icon;
    std::function<bool(const ShopManage& store)> visible;
    std::function<QString()> title;
    std::function<void(const ShopManage& store)> build;  // opens the page; nothing while it is not registered
};

// "shop_manage_catalog" (holders of "product") and "shop_manage_catalog_mine"
// (holders of "settings"); pages must outlive them.
QList<ShopCatalogEntry> shopCatalogEntries(const ShopCatalogPages& pages);

enum class ShopProductSource { self, catalog };
// "self", "catalog".
QString shopProductSourceName(ShopProductSource source);

enum class ShopProductSubmitState { ready, submitted, noLive, blocked };

// Submitted when the catalogue id is neither "" nor "0"; else, once published,
// ready or blocked by canSubmit; else noLive.
ShopProductSubmitState shopProductSubmitState(bool canSubmit, qint64 liveRev, const QString& submitted);
// The translated line of an origin kind ("catalog", "clone", "industry"; exact); "" for any other.
QString shopProductOriginText(const QString& kind);
// The store is not locked and the user holds "settings".
bool shopCatalogCanSubmit(const ShopManage& store);
// False for a product never saved; else shopCatalogCanSubmit.
bool shopProductMenuVisible(const ShopManage& store, bool saved);
// The user may take catalogue products into the store: "product" and a store that is not locked.
bool shopCatalogCanAdd(const ShopManage& store);

}  // namespace zk
