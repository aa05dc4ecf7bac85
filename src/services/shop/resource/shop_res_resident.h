// Where the loaded resources and groups of one location and kind stay in the
// resident cache, and marking a store's entries stale after a change so that
// every page listening to the zone loads again.
#pragma once

#include "core/cache/resident_cache.h"
#include "models/shop/resource/shop_resource.h"

#include <QString>

#include <functional>

namespace zk {

class ShopResApi;

class ShopResResident {
public:
    // "shop_resources", 300 s, 16 entries.
    static const ResidentZone& zone();
    // merchantid:locationid:kind, e.g. "7:12:2".
    static QString key(const QString& merchantid, const QString& locationid, qint64 kind);
    // api.bundle of that location and kind; api must outlive the loader.
    static ResidentCache::Loader<ShopResBundle> loader(ShopResApi* api, const QString& merchantid,
                                                       const QString& locationid, qint64 kind);
    // Every entry of the store goes stale (all locations and kinds); one change
    // without a key is emitted for the zone.
    static void changed(ResidentCache& cache, const QString& merchantid);
    // Whether a change of the cache concerns that entry.
    static bool touches(const ResidentChange& change, const QString& merchantid, const QString& locationid,
                        qint64 kind);
    // Calls fn for every change of that entry; the returned function removes the listener.
    static std::function<void()> listen(ResidentCache& cache, const QString& merchantid, const QString& locationid,
                                        qint64 kind, std::function<void()> fn);
};

}  // namespace zk
