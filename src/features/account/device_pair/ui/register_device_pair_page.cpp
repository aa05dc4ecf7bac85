/*
 * Ties the pairing route to a controller factory and a view that looks that controller up when the
 * page is built.
 */
#include "features/account/device_pair/ui/register_device_pair_page.h"

#include "core/controller/base_binding.h"
#include "features/account/device_pair/ui/device_pair_view.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"

namespace zk {

void registerDevicePairPage(DevicePairDeps deps) {
    PageSpec entry;
    // deps is captured by value, because the factory runs after this function has returned.
    entry.bindings.push_back(bindController<DevicePairController>(
        [deps] { return std::make_unique<DevicePairController>(deps); }, DepMode::create));
    entry.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        return new DevicePairView(find<DevicePairController>(), parent);
    };
    AppPages::setPage(RouteId::imDevicePair, std::move(entry));
}

}  // namespace zk
