// The broadcast pages as the console's section and the pages they push.
#pragma once

#include "models/staff/admin/shop_bcast_records.h"
#include "services/staff/shop_bcast/bcast_rules.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace zk {

class AdminShopBcastApi;
class AdminShopBcastLink;
class ShopStoreAdminApi;
struct TimeSource;

struct ShopBcastPagesDeps {
    std::shared_ptr<AdminShopBcastApi> api;  // the one client every broadcast page uses
    AdminShopBcastLink* link = nullptr;
    const TimeSource* time = nullptr;  // none: the system clock and timers
    // Opens an approval instance's page.
    std::function<void(QString instid)> openFlow;
    // A new store list client; each store picker makes its own on first use.
    std::function<std::shared_ptr<ShopStoreAdminApi>()> storeApi;
};

// The section's page: the list.
QWidget* shopBcastListPage(std::shared_ptr<const ShopBcastPagesDeps> deps);
// The editor: a new broadcast without a detail, else the detail's or a copy of it.
QWidget* shopBcastEditPage(std::shared_ptr<const ShopBcastPagesDeps> deps, BcastMeta meta,
                           std::optional<BcastDetail> detail, bool copy);
// The store picker: the stores picked, or none when left by going back.
QCoro::Task<std::optional<QList<BcastPickedStore>>> pickBcastStores(std::shared_ptr<const ShopBcastPagesDeps> deps, QString title,
                                                                    bool multiple, int max = 1,
                                                                    QList<BcastPickedStore> values = {});
// One broadcast's page.
QWidget* shopBcastDetailPage(std::shared_ptr<const ShopBcastPagesDeps> deps, QString bcastid, BcastMeta meta);

}  // namespace zk
