// A resource's own schedule as the opening-hours page edits it. It can follow
// its location's hours: every resource carries that flag, and the save sends it.
#pragma once

#include "models/shop/common/shop_manage.h"
#include "models/shop/resource/shop_resource.h"
#include "services/shop/places/shop_hours_source.h"

namespace zk {

class ShopResApi;

class ShopResSchedSource : public ShopHoursSource {
public:
    // api outlives the source.
    ShopResSchedSource(ShopResApi* api, ShopManage store, ShopResource resource, bool canEdit);

    bool canEdit() const override { return m_canEdit; }
    bool followable() const override { return true; }
    QString title() const override;
    // The personal store's wording for a store of kind 1.
    QString followLabel() const override;
    QCoro::Task<ShopHours> load() override;
    QCoro::Task<Result> save(QString version, ShopHours hours, bool follow) override;

private:
    ShopResApi* m_api;
    ShopManage m_store;
    ShopResource m_resource;
    bool m_canEdit;
};

}  // namespace zk
