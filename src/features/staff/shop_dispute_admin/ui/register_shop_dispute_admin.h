// The route "/admin/shop_dispute": the dispute queue with a controller per
// visit, its dispute pages pushed as plain pages with the queue's client and
// the judgement sheet opened over them.
#pragma once

#include "repositories/staff/shop_ops/admin_shop_dispute_api.h"

#include <QString>

#include <functional>
#include <memory>

namespace zk {

struct ShopDisputeAdminPagesDeps {
    // The queue's one client, made when it first needs one.
    std::function<std::shared_ptr<AdminShopDisputeApi>()> makeApi;
    // Opens the flow instance reviewing a judgement.
    std::function<void(QString instid)> openReview;
};

void registerShopDisputeAdminPage(std::shared_ptr<ShopDisputeAdminPagesDeps> deps);

}  // namespace zk
