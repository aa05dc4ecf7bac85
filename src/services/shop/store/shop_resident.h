// Where the console and the store list keep store records: two zones of the
// resident cache, "shop_manage" (a store's record by merchant id, 300 s, 8
// stores) and "shop_mine" (the user's store list under "mine", 300 s). A load
// serves a fresh entry at once and otherwise fetches once for all who ask;
// the guarded loaders note whether the server has switched the shop off, so a
// page that got nothing can tell that from a failed load. A page that changed
// a store calls changed(), which leaves the entries readable for a first
// paint but no longer fresh. The cache itself empties when the account or
// the language changes.
#pragma once

#include "core/cache/resident_cache.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_query.h"

#include <QString>

#include <memory>
#include <optional>

namespace zk {

class ShopManageApi;

class ShopResident {
public:
    static const ResidentZone& manageZone();
    static const ResidentZone& mineZone();
    static QString mineKey() { return QStringLiteral("mine"); }

    // cache null: every load runs its loader and keeps nothing. api must outlive this.
    ShopResident(ResidentCache* cache, ShopManageApi* api);

    ResidentCache* cache() const { return m_cache; }

    // The value, or none when the loader gave none or threw (logged).
    template <typename T>
    QCoro::Task<std::optional<T>> load(ResidentZone zone, QString key, ResidentCache::Loader<T> loader,
                                       bool force = false) {
        if (!m_cache) {
            std::optional<T> value;
            try {
                value = co_await loader();
            } catch (const std::exception& e) {
                qWarning().noquote() << "shop resident load of" << zone.name << "failed:" << e.what();
            }
            co_return value;
        }
        if (!force) {
            ResidentHit<T> hit = m_cache->read<T>(zone, key);
            if (hit.value && hit.fresh) co_return std::move(hit.value);
        }
        co_return co_await m_cache->fetch<T>(std::move(zone), std::move(key), std::move(loader));
    }

    // A store's record and the user's list through the shared client, each setting featureOff().
    ResidentCache::Loader<ShopManage> manageLoader(const QString& merchantid) const;
    ResidentCache::Loader<ShopMine> mineLoader() const;
    QCoro::Task<std::optional<ShopManage>> manage(QString merchantid, bool force = false);
    QCoro::Task<std::optional<ShopMine>> mine(bool force = false);
    // What the cache holds, fresh or not.
    std::optional<ShopManage> peekManage(const QString& merchantid) const;
    std::optional<ShopMine> peekMine() const;

    // The store list, and with an id that store's record, are no longer fresh.
    void changed(const QString& merchantid = {});

    // Whether the last guarded load found the shop switched off.
    bool featureOff() const { return *m_featureOff; }

private:
    ResidentCache* m_cache;
    ShopManageApi* m_api;
    // Shared with the loaders, which may still run when a test drops this.
    std::shared_ptr<bool> m_featureOff = std::make_shared<bool>(false);
};

}  // namespace zk
