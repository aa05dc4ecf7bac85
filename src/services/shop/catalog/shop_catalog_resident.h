// Where the catalogue's first result pages stay in the resident cache: the
// zone "shop_catalog" (300 s, 20 pages) keyed by the store id, "|" and the
// query's key, so going back to a category or search shown recently costs no
// request. Only first pages are cached; adding a product marks the store's
// searches stale.
#pragma once

#include "core/cache/resident_cache.h"
#include "models/shop/catalog/shop_catalog.h"

#include <QString>

namespace zk {

class ShopCatalogApi;

class ShopCatalogResident {
public:
    static const ResidentZone& zone();
    // "88|k=tea|c=|b=|f=|t=".
    static QString key(const QString& merchantid, const ShopCatalogQuery& query);
    // The first page of the search; api must outlive the loader. Its failures are thrown.
    static ResidentCache::Loader<ShopCatalogPage> loader(ShopCatalogApi* api, const QString& merchantid,
                                                         const ShopCatalogQuery& query);
    // Every cached search of the store goes stale.
    static void changed(ResidentCache& cache, const QString& merchantid);
};

}  // namespace zk
