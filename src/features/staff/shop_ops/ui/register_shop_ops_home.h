// The route "/admin/shop_ops": the console home with a controller per visit,
// its sections pushed as plain pages above the shells.
#pragma once

#include "features/staff/shop_ops/shop_ops_home_controller.h"

#include <functional>
#include <memory>

namespace zk {

struct ShopOpsHomePagesDeps {
    const AdminShopOpsSections* sections = nullptr;
    std::function<QCoro::Task<std::optional<AdminShopOpsHome>>()> load;
};

void registerShopOpsHomePage(std::shared_ptr<ShopOpsHomePagesDeps> deps);

// Pushes a section's page; done when it is closed (at once when it cannot show).
QCoro::Task<> openShopOpsSection(AdminShopOpsSection section);

}  // namespace zk
