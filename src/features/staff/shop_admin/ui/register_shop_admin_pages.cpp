#include "features/staff/shop_admin/ui/register_shop_admin_pages.h"

#include "core/controller/base_binding.h"
#include "core/snackbar_util.h"
#include "features/staff/shop_admin/ui/shop_admin_list_view.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"

namespace zk {

namespace register_shop_admin_pages_detail {

void listPage(RouteId route, bool templateMode, std::shared_ptr<ShopAdminPagesDeps> deps) {
    PageSpec spec;
    spec.bindings.push_back(RouteBinding{[deps, templateMode](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        if (routeScopeHolds<ShopAdminListController>(registry, {})) return;
        BaseBinding<ShopAdminListController>(
            [deps, templateMode] {
                ShopAdminListDeps list;
                list.dict = deps->dict;
                list.api = deps->api ? deps->api() : nullptr;
                list.templateMode = templateMode;
                list.open = templateMode ? deps->openTemplate : deps->openCategory;
                list.toast = [](QString text, MessageType kind) { SnackbarUtil::say(text, kind); };
                return std::make_unique<ShopAdminListController>(std::move(list));
            },
            DepMode::create)
            .apply(registry);
    }});
    spec.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new ShopAdminListView(&page.registry->find<ShopAdminListController>(), parent);
    };
    AppPages::setPage(route, std::move(spec));
}

}  // namespace register_shop_admin_pages_detail

void registerShopAdminPages(std::shared_ptr<ShopAdminPagesDeps> deps) {
    register_shop_admin_pages_detail::listPage(RouteId::adminShopCategory, false, deps);
    register_shop_admin_pages_detail::listPage(RouteId::adminShopTemplate, true, deps);
}

}  // namespace zk
