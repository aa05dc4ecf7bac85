// The shared catalogue's pages other areas open, and the store console's two
// catalogue rows over them. The catalogue area fills the bag at start-up.
#pragma once

#include "core/extension_point.h"
#include "models/shop/common/shop_manage.h"
#include "page_parts/shop/catalog/shop_catalog_entries.h"
#include "services/shop/kit/ui/shop_console_rows.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopCatalogPages : ExtensionBag {
    ShopCatalogPages() : ExtensionBag(QStringLiteral("shopCatalogPages")) {}

    // The catalogue search page of a store; ends when it closes.
    Ext<QCoro::Task<>(ShopManage store)> search{this, "search"};
    // The store's submissions, the one of focus (a catalogue id, "" for none) shown first; ends when it closes.
    Ext<QCoro::Task<>(ShopManage store, QString focus)> mine{this, "mine"};
    // The submit page of a store product; true when it submitted.
    Ext<QCoro::Task<bool>(ShopManage store, QString productid, QString catalogid, QString version, bool manualReview)>
        submit{this, "submit"};
    // The news area's report sheet; none when dismissed. Unfilled: the detail page offers no report.
    Ext<QCoro::Task<std::optional<ShopCatalogReport>>()> reportSheet{this, "reportSheet"};
};

// "shop_manage_catalog" (the search, for holders of "product") and
// "shop_manage_catalog_mine" (the submissions, for holders of "settings"); pages
// must outlive them.
QList<ShopConsoleRow> shopCatalogConsoleRows(const ShopCatalogPages& pages);

}  // namespace zk
