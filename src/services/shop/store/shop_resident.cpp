/*
 * Loads store records through the resident cache and notes when the server says the shop is off.
 * manage() and mine() each pair a zone and a key with a loader and hand them to load(), which
 * answers from a fresh entry or has the loader run. Both loaders end in guarded() and write one
 * shared flag, so featureOff() tells of whichever run wrote it last, be it for a store or for the
 * list.
 */
#include "services/shop/store/shop_resident.h"

#include "models/shop/common/shop_values.h"
#include "repositories/shop/manage/shop_manage_api.h"

namespace zk {

namespace shop_resident_detail {

// The flag by value, so the run never reaches into a lambda's captures.
template <typename T>
QCoro::Task<std::optional<T>> guarded(QCoro::Task<T> reading, std::shared_ptr<bool> off) {
    // Only the switched-off error becomes no value here. Any other exception passes through with
    // the flag untouched, so a different failure after a switched-off answer still leaves
    // featureOff() true.
    try {
        T value = co_await std::move(reading);
        *off = false;
        co_return std::optional<T>(std::move(value));
    } catch (const ShopFeatureOffError&) {
        *off = true;
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<ShopManage>> manageRun(ShopManageApi* api, QString merchantid, std::shared_ptr<bool> off) {
    co_return co_await guarded<ShopManage>(api->manage(std::move(merchantid)), std::move(off));
}

QCoro::Task<std::optional<ShopMine>> mineRun(ShopManageApi* api, std::shared_ptr<bool> off) {
    co_return co_await guarded<ShopMine>(api->mine(), std::move(off));
}

}  // namespace shop_resident_detail

namespace d = shop_resident_detail;

const ResidentZone& ShopResident::manageZone() {
    static const ResidentZone zone{QStringLiteral("shop_manage"), 300'000, 8};
    return zone;
}

const ResidentZone& ShopResident::mineZone() {
    static const ResidentZone zone{QStringLiteral("shop_mine"), 300'000, 1};
    return zone;
}

ShopResident::ShopResident(ResidentCache* cache, ShopManageApi* api) : m_cache(cache), m_api(api) {}

// The closure takes the flag's shared pointer and the raw api, not this, so a run that outlives
// this object still has a flag to write.
ResidentCache::Loader<ShopManage> ShopResident::manageLoader(const QString& merchantid) const {
    return [api = m_api, merchantid, off = m_featureOff] { return d::manageRun(api, merchantid, off); };
}

ResidentCache::Loader<ShopMine> ShopResident::mineLoader() const {
    return [api = m_api, off = m_featureOff] { return d::mineRun(api, off); };
}

QCoro::Task<std::optional<ShopManage>> ShopResident::manage(QString merchantid, bool force) {
    if (!shopIdOk(merchantid)) co_return std::nullopt;
    // Built before the call below: that call moves merchantid away, and argument order is
    // unspecified, so a loader made inside it could capture an emptied id.
    ResidentCache::Loader<ShopManage> loader = manageLoader(merchantid);
    co_return co_await load<ShopManage>(manageZone(), std::move(merchantid), std::move(loader), force);
}

QCoro::Task<std::optional<ShopMine>> ShopResident::mine(bool force) {
    ResidentCache::Loader<ShopMine> loader = mineLoader();
    co_return co_await load<ShopMine>(mineZone(), mineKey(), std::move(loader), force);
}

std::optional<ShopManage> ShopResident::peekManage(const QString& merchantid) const {
    return m_cache ? m_cache->peek<ShopManage>(manageZone(), merchantid) : std::nullopt;
}

std::optional<ShopMine> ShopResident::peekMine() const {
    return m_cache ? m_cache->peek<ShopMine>(mineZone(), mineKey()) : std::nullopt;
}

void ShopResident::changed(const QString& merchantid) {
    if (!m_cache) return;
    m_cache->invalidate(mineZone(), mineKey());
    if (!merchantid.isEmpty()) m_cache->invalidate(manageZone(), merchantid);
}

}  // namespace zk
