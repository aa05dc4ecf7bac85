/*
 * Settles at construction whose hours are meant; the permission check, the load and the save then
 * all go by that one id.
 */
#include "page_parts/shop/manage/shop_hours_store_source.h"

#include "core/translator.h"
#include "repositories/shop/manage/shop_manage_api.h"

namespace zk {

ShopStoreHoursSource::ShopStoreHoursSource(ShopManageApi* api, ShopManage store, std::optional<ShopLocation> location)
    : m_api(api), m_store(std::move(store)) {
    // An empty location id falls back to "0" like no location at all, so followable turns false
    // and canEdit asks for the store-wide right instead of one at a location.
    m_locationid = location && !location->locationid.isEmpty() ? location->locationid : QStringLiteral("0");
}

bool ShopStoreHoursSource::canEdit() const {
    const QString settings = QStringLiteral("settings");
    return followable() ? m_store.my.canAt(m_locationid, settings) : m_store.my.can(settings);
}

QString ShopStoreHoursSource::title() const {
    return zk::tr(QStringLiteral("shopm_row_hours"));
}

QString ShopStoreHoursSource::followLabel() const {
    return zk::tr(QStringLiteral("shopm_hours_follow"));
}

QCoro::Task<ShopHours> ShopStoreHoursSource::load() {
    return m_api->hours(m_store.merchantid, m_locationid);
}

QCoro::Task<Result> ShopStoreHoursSource::save(QString version, ShopHours hours, bool follow) {
    return m_api->saveHours(m_store.merchantid, m_locationid, std::move(version), std::move(hours), follow);
}

}  // namespace zk
