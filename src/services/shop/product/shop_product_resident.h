// Where merchant product lists and product details stay in the resident
// cache, and marking them stale after a product or stock change so the next
// read loads again.
#pragma once

#include "core/cache/resident_cache.h"
#include "models/shop/common/shop_detail.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

class ShopProductApi;

class ShopProductResident {
public:
    // Lists keyed merchantid + ":" + tab; details by detailKey.
    static const ResidentZone& listZone();
    static const ResidentZone& detailZone();

    // merchantid:productid:locationid:lang, with ":d" for the buyer's public form.
    static QString detailKey(const QString& merchantid, const QString& productid, const QString& locationid,
                             const QString& lang, bool isPublic = false);

    // The first page of a store's tab ("all", "on", "off", "review", "draft",
    // "banned", "hold"), unnarrowed; api must outlive the loader.
    static ResidentCache::Loader<ShopProductPage> listLoader(ShopProductApi* api, const QString& merchantid,
                                                             const QString& tab);

    // After a product edit: the store's lists, and that product's details when named.
    static void changed(ResidentCache& cache, const QString& merchantid,
                        const std::optional<QString>& productid = std::nullopt);
    // After a stock write: the store's lists and the named products' details;
    // every detail of the store when none is named or one is "0" or empty.
    static void stockChanged(ResidentCache& cache, const QString& merchantid, const QStringList& productids);
};

}  // namespace zk
