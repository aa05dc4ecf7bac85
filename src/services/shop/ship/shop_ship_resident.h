// Where each store's shipping template list stays in the resident cache, so
// the template list page and the product editor's slot share one fetch, and
// marking it stale after a save or a delete so open pages reload.
#pragma once

#include "core/cache/resident_cache.h"
#include "models/shop/ship/shop_ship_sim.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ShopShipApi;

class ShopShipResident {
public:
    // "shop_ship_tpls": 300 s, 8 entries, one per store.
    static const ResidentZone& zone();
    // The entry of a store is keyed by its id.
    static QString key(const QString& merchantid);
    // ShopShipApi::list of the store; api must outlive the loader.
    static ResidentCache::Loader<ShopShipTplList> loader(ShopShipApi* api, const QString& merchantid);

    // A fresh cached list at once, else one fetch (joining one in flight);
    // none when the fetch failed, "feature.off" included.
    static QCoro::Task<std::optional<ShopShipTplList>> load(ResidentCache& cache, ShopShipApi* api, QString merchantid,
                                                            bool force = false);
    // As load, but a switched-off shop throws ShopFeatureOffError so the page
    // can show its panel.
    static QCoro::Task<std::optional<ShopShipTplList>> loadOrOff(ResidentCache& cache, ShopShipApi* api,
                                                                 QString merchantid, bool force = false);
    // What the cache holds for the store now, fresh or not.
    static std::optional<ShopShipTplList> peek(ResidentCache& cache, const QString& merchantid);

    // Marks the store's list stale; the cache tells its listeners.
    static void changed(ResidentCache& cache, const QString& merchantid);
    // Calls fn with every change that touches the store's entry (a stored
    // list, a stale mark, a cleared cache); the returned action removes it.
    static std::function<void()> listen(ResidentCache& cache, const QString& merchantid,
                                        std::function<void(const ResidentChange&)> fn);
};

}  // namespace zk
