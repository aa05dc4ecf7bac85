#include "app/startup/register_shop.h"

#include "app/startup/register_shop_local.h"
#include "core/media_cache/media_cache.h"
#include "core/registry.h"
#include "core/uncaught_error.h"
#include "services/account/auth/session_hooks.h"
#include "services/files/media_cache_disks.h"
#include "services/files/storage_usage_service.h"

namespace zk {

namespace register_shop_detail {

const QStringList& pictureParts() {
    static const QStringList names{QStringLiteral("shop"), QStringLiteral("shop_full"), QStringLiteral("shop_acct")};
    return names;
}

QCoro::Task<qint64> measurePictures() {
    qint64 total = 0;
    for (const QString& name : pictureParts()) {
        try {
            const MediaCacheUsage usage = co_await mediaCacheOfPartition(name)->usage();
            total += usage.bytes + usage.indexBytes;
        } catch (...) {
            // a partition that cannot be measured counts 0
        }
    }
    co_return total;
}

QCoro::Task<> clearPictures(ShopServices* shop) {
    for (const QString& name : pictureParts()) co_await mediaCacheOfPartition(name)->clear();
    shop->mediaStore().clearMemory();
}

// The shop's picture state follows the session: dropped at its end, the key
// of an account gone from the device forgotten with it.
void fillPictures(ShopServices* shop, const ShopDeps& deps) {
    if (SessionHooks* hooks = deps.session) {
        hooks->points().shopMediaClear = [shop] { shop->clearMedia(); };
        hooks->points().shopMediaForget = [shop](const QString& sn) {
            runDetached(shop->acctKeys().forget(sn), QStringLiteral("shop media forget"));
        };
    }
    if (StorageCategories* storage = deps.storage) {
        StorageCategorySource pictures;
        pictures.id = QStringLiteral("shopimg");
        pictures.titleKey = QStringLiteral("storage_shop");
        pictures.descKey = QStringLiteral("storage_shop_desc");
        pictures.measure = &measurePictures;
        pictures.clear = [shop](bool) { return clearPictures(shop); };
        storage->add(std::move(pictures));
    }
}

}  // namespace register_shop_detail

ShopServices* registerShop(Registry& reg, ShopDeps deps) {
    ShopServices* shop = reg.put(std::make_unique<ShopServices>(deps), {}, true);
    register_shop_detail::fillPictures(shop, shop->deps());
    if (SessionHooks* hooks = shop->deps().session) registerShopLocal(*shop, *hooks);
    return shop;
}

}  // namespace zk
