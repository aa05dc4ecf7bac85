/*
 * Registers the browse route: its binding puts a controller into the page's registry, and its page
 * builder then finds that controller and hands it to a new view.
 */
#include "features/shop/browse/ui/register_shop_browse_page.h"

#include "core/controller/base_binding.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"

namespace zk {

void registerShopBrowsePage(std::shared_ptr<const ShopBrowsePageDeps> deps) {
    PageSpec entry;
    entry.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // A controller already in this scope is kept, along with its filter and pick.
        if (routeScopeHolds<ShopBrowseController>(registry, {})) return;
        const QString category = page.param(QStringLiteral("category"));
        BaseBinding<ShopBrowseController>(
            [deps, category] { return std::make_unique<ShopBrowseController>(deps->controller, category); },
            DepMode::create)
            .apply(registry);
    }});
    entry.page = [deps](const RoutePage& page, QWidget* parent) -> QWidget* {
        // The binding has to run first, as the view takes the controller by reference.
        return new ShopBrowseView(page.registry->find<ShopBrowseController>(), deps->view, parent);
    };
    AppPages::setPage(RouteId::shopBrowse, std::move(entry));
}

}  // namespace zk
