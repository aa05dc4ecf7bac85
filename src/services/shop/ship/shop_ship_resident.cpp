/*
 * Keeps a store's list of shipping templates in the resident cache. Reading goes through load,
 * loadOrOff or peek, which share one zone and key and so meet the same entry. After an edit,
 * changed() invalidates that entry, and callbacks registered with listen() receive the changes
 * that touch it.
 */
#include "services/shop/ship/shop_ship_resident.h"

#include "repositories/shop/ship/shop_ship_api.h"
#include "services/shop/store/shop_resident_load.h"

namespace zk {

namespace shop_ship_resident_detail {

QCoro::Task<std::optional<ShopShipTplList>> listOf(ShopShipApi* api, QString merchantid) {
    co_return co_await api->list(std::move(merchantid));
}

}  // namespace shop_ship_resident_detail

const ResidentZone& ShopShipResident::zone() {
    static const ResidentZone zone{QStringLiteral("shop_ship_tpls"), 300'000, 8};
    return zone;
}

// The store's id is the whole key, so changed() names one exact entry and needs no prefix.
QString ShopShipResident::key(const QString& merchantid) {
    return merchantid;
}

ResidentCache::Loader<ShopShipTplList> ShopShipResident::loader(ShopShipApi* api, const QString& merchantid) {
    // The ids are copied into the loader, but api is a bare pointer and must outlive it and the
    // load it starts.
    return [api, merchantid] { return shop_ship_resident_detail::listOf(api, merchantid); };
}

QCoro::Task<std::optional<ShopShipTplList>> ShopShipResident::load(ResidentCache& cache, ShopShipApi* api,
                                                                   QString merchantid, bool force) {
    const QString k = key(merchantid);
    if (!force) {
        // A fresh value is returned without a request; a missing or stale one goes on to the
        // fetch, and force skips this look altogether.
        ResidentHit<ShopShipTplList> hit = cache.read<ShopShipTplList>(zone(), k);
        if (hit.value && hit.fresh) co_return std::move(hit.value);
    }
    co_return co_await cache.fetch<ShopShipTplList>(zone(), k, loader(api, merchantid));
}

QCoro::Task<std::optional<ShopShipTplList>> ShopShipResident::loadOrOff(ResidentCache& cache, ShopShipApi* api,
                                                                        QString merchantid, bool force) {
    // Leaves the choice between cache and request to ShopResidentLoad, with the same loader as
    // load.
    co_return co_await ShopResidentLoad::load<ShopShipTplList>(cache, zone(), key(merchantid), loader(api, merchantid),
                                                               force);
}

std::optional<ShopShipTplList> ShopShipResident::peek(ResidentCache& cache, const QString& merchantid) {
    return cache.peek<ShopShipTplList>(zone(), key(merchantid));
}

void ShopShipResident::changed(ResidentCache& cache, const QString& merchantid) {
    cache.invalidate(zone(), key(merchantid));
}

std::function<void()> ShopShipResident::listen(ResidentCache& cache, const QString& merchantid,
                                               std::function<void(const ResidentChange&)> fn) {
    const QString k = key(merchantid);
    return cache.listen([k, fn = std::move(fn)](const ResidentChange& change) {
        // The zone is shared by all stores, so changes of other entries are filtered out here; fn
        // receives the change itself.
        if (change.touches(zone(), k)) fn(change);
    });
}

}  // namespace zk
