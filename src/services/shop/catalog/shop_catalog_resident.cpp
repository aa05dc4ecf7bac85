/*
 * Supplies the resident cache with what it needs for catalogue searches: loader() wraps the
 * request, key() names its page, and changed() reaches the same pages again through the store id
 * that leads each key.
 */
#include "services/shop/catalog/shop_catalog_resident.h"

#include "repositories/shop/catalog/shop_catalog_api.h"

namespace zk {

namespace shop_catalog_resident_detail {

// Taken by value so the coroutine frame owns the id and the query while the request is awaited.
QCoro::Task<std::optional<ShopCatalogPage>> firstPage(ShopCatalogApi* api, QString merchantid, ShopCatalogQuery query) {
    co_return co_await api->search(std::move(merchantid), std::move(query));
}

}  // namespace shop_catalog_resident_detail

const ResidentZone& ShopCatalogResident::zone() {
    static const ResidentZone zone{QStringLiteral("shop_catalog"), 300'000, 20};
    return zone;
}

QString ShopCatalogResident::key(const QString& merchantid, const ShopCatalogQuery& query) {
    return merchantid + QLatin1Char('|') + query.key();
}

ResidentCache::Loader<ShopCatalogPage> ShopCatalogResident::loader(ShopCatalogApi* api, const QString& merchantid,
                                                                   const ShopCatalogQuery& query) {
    return [api, merchantid, query] { return shop_catalog_resident_detail::firstPage(api, merchantid, query); };
}

void ShopCatalogResident::changed(ResidentCache& cache, const QString& merchantid) {
    // The closing "|" ends the id: "8|" does not match a key such as "88|k=tea".
    cache.invalidate(zone(), std::nullopt, merchantid + QLatin1Char('|'));
}

}  // namespace zk
