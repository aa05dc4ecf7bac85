// The rules of what the shared catalogue puts into pages other areas own: how
// a new product of the product list is made (by hand or from the catalogue),
// where a product came from, whether the product editor offers its submission
// and who may add or submit. The console rows and the bag of the catalogue's
// pages are in ui/shop_catalog_pages.h.
#pragma once

#include "models/shop/common/shop_manage.h"

#include <QString>

namespace zk {

// What the report sheet gave: the reason's code, a detail and an evidence address.
struct ShopCatalogReport {
    qint64 reason = 0;
    QString detail;
    QString evidenceUrl;
};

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
