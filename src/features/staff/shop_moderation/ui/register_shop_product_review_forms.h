// The product submission ("shop_product") on the flow instance page: its
// review view, reject reasons and the failure keys of its acts.
#pragma once

#include "repositories/staff/shop_admin/shop_product_admin_api.h"
#include "services/shop/media/shop_media_ports.h"

#include <functional>
#include <memory>

namespace zk {

class FlowRegistries;

struct ShopProductReviewFormDeps {
    // A client over the default transport; none: the view shows its failure.
    std::function<std::shared_ptr<ShopProductAdminApi>()> api;
    std::function<ShopMediaPorts()> ports;
};

void registerShopProductReviewForms(FlowRegistries& flows, ShopProductReviewFormDeps deps);

}  // namespace zk
