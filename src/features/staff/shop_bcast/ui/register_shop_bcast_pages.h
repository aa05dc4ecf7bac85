// The broadcast pages as the console's section and the pages they push.
#pragma once

#include "models/staff/admin/shop_bcast_records.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace zk {

class AdminShopBcastApi;
class AdminShopBcastLink;
struct TimeSource;

struct ShopBcastPagesDeps {
    std::shared_ptr<AdminShopBcastApi> api;  // the one client every broadcast page uses
    AdminShopBcastLink* link = nullptr;
    const TimeSource* time = nullptr;  // none: the system clock and timers
    // Opens an approval instance's page.
    std::function<void(QString instid)> openFlow;
};

// The section's page: the list.
QWidget* shopBcastListPage(std::shared_ptr<const ShopBcastPagesDeps> deps);
// The editor: a new broadcast without a detail, else the detail's or a copy of it.
QWidget* shopBcastEditPage(std::shared_ptr<const ShopBcastPagesDeps> deps, BcastMeta meta,
                           std::optional<BcastDetail> detail, bool copy);
// One broadcast's page.
QWidget* shopBcastDetailPage(std::shared_ptr<const ShopBcastPagesDeps> deps, QString bcastid, BcastMeta meta);

}  // namespace zk
