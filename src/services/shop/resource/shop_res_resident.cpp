/*
 * Keeps the bundles of resources and groups in one cache zone, an entry for each store, location
 * and kind. The string made by key() ties the methods together: changed() matches its beginning,
 * touches() and listen() compare all of it. A change runs from changed() through the cache to the
 * listeners, which call back when their own entry is concerned.
 */
#include "services/shop/resource/shop_res_resident.h"

#include "repositories/shop/resource/shop_res_api.h"

namespace zk {

namespace shop_res_resident_detail {

// Holds its own copies of the ids, so a running load needs nothing from the loader object that
// started it.
QCoro::Task<std::optional<ShopResBundle>> bundleOf(ShopResApi* api, QString merchantid, QString locationid,
                                                   qint64 kind) {
    co_return co_await api->bundle(std::move(merchantid), std::move(locationid), kind);
}

}  // namespace shop_res_resident_detail

const ResidentZone& ShopResResident::zone() {
    static const ResidentZone zone{QStringLiteral("shop_resources"), 300'000, 16};
    return zone;
}

QString ShopResResident::key(const QString& merchantid, const QString& locationid, qint64 kind) {
    return merchantid + QLatin1Char(':') + locationid + QLatin1Char(':') + QString::number(kind);
}

ResidentCache::Loader<ShopResBundle> ShopResResident::loader(ShopResApi* api, const QString& merchantid,
                                                             const QString& locationid, qint64 kind) {
    return [api, merchantid, locationid, kind] {
        return shop_res_resident_detail::bundleOf(api, merchantid, locationid, kind);
    };
}

void ShopResResident::changed(ResidentCache& cache, const QString& merchantid) {
    // The closing colon ends the id: "7:" matches "7:12:2" but not "70:12:2".
    cache.invalidate(zone(), std::nullopt, merchantid + QLatin1Char(':'));
}

bool ShopResResident::touches(const ResidentChange& change, const QString& merchantid, const QString& locationid,
                              qint64 kind) {
    return change.touches(zone(), key(merchantid, locationid, kind));
}

std::function<void()> ShopResResident::listen(ResidentCache& cache, const QString& merchantid,
                                              const QString& locationid, qint64 kind, std::function<void()> fn) {
    const QString k = key(merchantid, locationid, kind);
    return cache.listen([k, fn = std::move(fn)](const ResidentChange& change) {
        if (change.touches(zone(), k)) fn();
    });
}

}  // namespace zk
