/*
 * Names the cache zones and keys for product lists and details, loads a list's first page through
 * the api, and marks entries stale by key prefix. Both change functions drop the store's lists
 * first, then as few details as the given ids allow. They rely on keys beginning with the
 * merchantid and a colon, so key layout and prefixes must change together.
 */
#include "services/shop/product/shop_product_resident.h"

#include "services/shop/product/shop_product_api.h"

#include <QSet>

namespace zk {

namespace shop_product_resident_detail {

// Parameters are taken by value because the loader's lambda may be gone before the page arrives. A
// failed read leaves as the exception from list, not as an empty optional.
QCoro::Task<std::optional<ShopProductPage>> firstPage(ShopProductApi* api, QString merchantid, QString tab) {
    co_return co_await api->list(std::move(merchantid), std::move(tab));
}

}  // namespace shop_product_resident_detail

ResidentCache::Loader<ShopProductPage> ShopProductResident::listLoader(ShopProductApi* api, const QString& merchantid,
                                                                       const QString& tab) {
    return [api, merchantid, tab] { return shop_product_resident_detail::firstPage(api, merchantid, tab); };
}

const ResidentZone& ShopProductResident::listZone() {
    static const ResidentZone zone{QStringLiteral("shop_products"), 300'000, 8};
    return zone;
}

const ResidentZone& ShopProductResident::detailZone() {
    static const ResidentZone zone{QStringLiteral("shop_product"), 300'000, 50};
    return zone;
}

QString ShopProductResident::detailKey(const QString& merchantid, const QString& productid,
                                       const QString& locationid, const QString& lang, bool isPublic) {
    // An empty locationid keeps its colon: "5", "9", "" and "en" give "5:9::en", or "5:9::en:d"
    // when public. One product prefix therefore covers both forms.
    QString key = merchantid + QLatin1Char(':') + productid + QLatin1Char(':') + locationid + QLatin1Char(':') + lang;
    if (isPublic) key += QStringLiteral(":d");
    return key;
}

void ShopProductResident::changed(ResidentCache& cache, const QString& merchantid,
                                  const std::optional<QString>& productid) {
    const QString store = merchantid + QLatin1Char(':');
    cache.invalidate(listZone(), std::nullopt, store);
    // The closing colon ends the id: "5:9:" matches "5:9::en" but not "5:91::en".
    if (productid) cache.invalidate(detailZone(), std::nullopt, store + *productid + QLatin1Char(':'));
}

void ShopProductResident::stockChanged(ResidentCache& cache, const QString& merchantid,
                                       const QStringList& productids) {
    const QString store = merchantid + QLatin1Char(':');
    cache.invalidate(listZone(), std::nullopt, store);
    QSet<QString> ids;
    // Trimming turns a blank id into an empty one, which the test below widens to the whole store;
    // the set drops repeats.
    for (const QString& id : productids) ids.insert(id.trimmed());
    // A pool bound to an unsaved or unnamed product may touch any of the store's details.
    if (ids.isEmpty() || ids.contains(QStringLiteral("0")) || ids.contains(QString())) {
        cache.invalidate(detailZone(), std::nullopt, store);
        return;
    }
    for (const QString& id : ids) cache.invalidate(detailZone(), std::nullopt, store + id + QLatin1Char(':'));
}

}  // namespace zk
