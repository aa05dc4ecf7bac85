// The hours of a store (location id "0") or of one of its locations, over the
// store-management client. A location's hours may follow the store's; the
// store's own do not follow anything. Both offer the temporary rest.
#pragma once

#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"
#include "services/shop/places/shop_hours_source.h"

#include <optional>

namespace zk {

class ShopManageApi;

class ShopStoreHoursSource : public ShopHoursSource {
public:
    // api outlives the source; a location without an id counts as the store.
    ShopStoreHoursSource(ShopManageApi* api, ShopManage store, std::optional<ShopLocation> location = std::nullopt);

    const QString& locationid() const { return m_locationid; }
    // "settings" store-wide for the store's hours, at the location for a location's.
    bool canEdit() const override;
    bool followable() const override { return m_locationid != QLatin1String("0"); }
    bool offersRest() const override { return true; }
    QString title() const override;
    QString followLabel() const override;
    QCoro::Task<ShopHours> load() override;
    QCoro::Task<Result> save(QString version, ShopHours hours, bool follow) override;

private:
    ShopManageApi* m_api;
    ShopManage m_store;
    QString m_locationid;
};

}  // namespace zk
