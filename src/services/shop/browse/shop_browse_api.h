// The buyer's reads of the marketplace before the cart: cards in batches,
// searches, a store's menu and profile, a country's browse metadata, a
// product's detail, the price of a pick and a store's listing. Every call
// ends in a read record or throws: ShopFeatureOffError for "feature.off",
// ShopBrowseFailure for any other failure.
#pragma once

#include "core/cache/resident_cache.h"
#include "core/json.h"
#include "core/result.h"
#include "models/shop/common/shop_browse.h"
#include "models/shop/common/shop_detail.h"
#include "models/shop/common/shop_query.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

namespace zk {

// Posts a body below "/api/v1" (the shop's poster adds "platform").
using ShopSender = std::function<QCoro::Task<Result>(QString path, Json body)>;

class ShopBrowseApi {
public:
    // readers: where long pages are read (the transport's); none: where they come in.
    explicit ShopBrowseApi(ShopSender send, std::shared_ptr<QThreadPool> readers = {});

    // The common road: the success's value as a map (a non-map as an empty one).
    QCoro::Task<Json> call(QString path, Json body);

    // One answer per reference, in order: none where the reply has none, the
    // empty card where the item is gone.
    QCoro::Task<QList<std::optional<ShopCardValue>>> cards(QList<ShopCardRef> refs, std::optional<ShopNear> near);
    QCoro::Task<ShopStoreMenu> storeMenu(QString merchantid, QString locationid);
    QCoro::Task<ShopBrowseMeta> meta(QString country);
    // The store page's profile as sent; the storefront reads it.
    QCoro::Task<Json> storeInfo(QString merchantid, QString locationid, std::optional<ShopNear> near);
    QCoro::Task<ShopPage<ShopStoreItem>> searchStores(ShopStoreQuery query, QString after = {});
    QCoro::Task<ShopPage<ShopProductItem>> searchProducts(ShopProductQuery query, QString after = {});
    // The reply's "price" map, none when it is not one; the pricing pages read it.
    QCoro::Task<std::optional<Json>> productQuote(Json request);
    QCoro::Task<ShopProductDetail> productDetail(QString merchantid, QString productid, QString locationid,
                                                 std::optional<ShopNear> near);
    QCoro::Task<ShopPage<ShopProductItem>> storeProducts(ShopStoreItemsQuery query, QString after = {});

private:
    // The common road without a copy: the readers read the value in place.
    QCoro::Task<Result> answer(QString path, Json body);
    static const Json& mapOf(const Result& r);

    ShopSender m_send;
    // Reads a long page of a search and frees its reply, off the window's thread (none: in place).
    std::shared_ptr<QThreadPool> m_readers;
};

// A country's browse metadata in the resident zone "shop_meta".
class ShopMetaRepo {
public:
    static inline const ResidentZone kZone{QStringLiteral("shop_meta"), 300'000, 4};

    ShopMetaRepo(ShopBrowseApi* api, ResidentCache* cache) : m_api(api), m_cache(cache) {}

    // Fresh or stale, never loads.
    std::optional<ShopBrowseMeta> peek(const QString& country);
    // The fresh copy, else a load; a failed load gives the cached copy, stale or none.
    QCoro::Task<std::optional<ShopBrowseMeta>> get(QString country, bool force = false);

private:
    ShopBrowseApi* m_api;
    ResidentCache* m_cache;
};

// What a store page's profile load found besides the profile.
struct ShopStoreLoadFlags {
    bool notFound = false;
    bool featureOff = false;
};

// The store page's profile in the resident zone "shop_store".
struct ShopStoreResident {
    static inline const ResidentZone kZone{QStringLiteral("shop_store"), 300'000, 20};
    // Loads through storeInfo: a profile clears both flags; a switched-off shop
    // sets featureOff, "shop.not_found" sets notFound, and both yield none.
    // flags must outlive the loader's run.
    static ResidentCache::Loader<Json> loader(ShopBrowseApi* api, QString merchantid, QString locationid,
                                              std::optional<ShopNear> near, ShopStoreLoadFlags* flags);
};

}  // namespace zk
