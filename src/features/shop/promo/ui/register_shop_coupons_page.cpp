/*
 * Binds the coupons route to a controller and a view that share one set of dependencies, held
 * alive by the closures of the page spec. Without an API nothing is registered, and the route is
 * left as it was.
 */
#include "features/shop/promo/ui/register_shop_coupons_page.h"

#include "core/registry.h"
#include "features/shop/promo/ui/shop_coupons_view.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"

#include <memory>

namespace zk {

void registerShopCouponsPage(ShopCouponsPageDeps deps) {
    if (!deps.controller.api) return;
    auto shared = std::make_shared<const ShopCouponsPageDeps>(std::move(deps));
    PageSpec spec;
    spec.bindings.push_back(bindController<ShopCouponsController>(
        [shared] { return std::make_unique<ShopCouponsController>(shared->controller); }, DepMode::create));
    // The view gets the controller that the binding above creates, so the page relies on that
    // binding being in the same spec.
    spec.page = [shared](const RoutePage&, QWidget* parent) -> QWidget* {
        return new ShopCouponsView(find<ShopCouponsController>(), shared->time, parent);
    };
    AppPages::setPage(RouteId::shopCoupons, std::move(spec));
}

}  // namespace zk
