#include "features/account/entity/ui/register_entity_pages.h"

#include "core/controller/base_binding.h"
#include "features/account/entity/entity_controller.h"
#include "features/account/entity/entity_doc_controller.h"
#include "features/account/entity/entity_list_controller.h"
#include "features/account/entity/ui/entity_doc_view.h"
#include "features/account/entity/ui/entity_list_view.h"
#include "features/account/entity/ui/entity_view.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"

namespace zk {

void registerEntityPages(std::shared_ptr<const EntityDeps> deps) {
    PageSpec list;
    list.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        if (routeScopeHolds<EntityListController>(registry, {})) return;
        BaseBinding<EntityListController>([deps] { return std::make_unique<EntityListController>(*deps); }, DepMode::create)
            .apply(registry);
    }});
    list.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new EntityListView(page.registry->find<EntityListController>(), parent);
    };
    AppPages::setPage(RouteId::mainEntityVerify, std::move(list));

    PageSpec app;
    app.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        if (routeScopeHolds<EntityController>(registry, {})) return;
        const auto* arg = std::any_cast<EntityTarget>(&page.arguments);
        const EntityTarget target = arg ? *arg : EntityTarget{};
        BaseBinding<EntityController>([deps, target] { return std::make_unique<EntityController>(*deps, target); },
                                      DepMode::create)
            .apply(registry);
    }});
    app.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new EntityView(page.registry->find<EntityController>(), parent);
    };
    AppPages::setPage(RouteId::mainEntityApp, std::move(app));

    PageSpec doc;
    doc.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        if (routeScopeHolds<EntityDocController>(registry, {})) return;
        const auto* arg = std::any_cast<EntityDocArgs>(&page.arguments);
        const EntityDocArgs args = arg ? *arg : EntityDocArgs{};
        BaseBinding<EntityDocController>([deps, args] { return std::make_unique<EntityDocController>(*deps, args); },
                                         DepMode::create)
            .apply(registry);
    }});
    doc.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new EntityDocView(page.registry->find<EntityDocController>(), parent);
    };
    AppPages::setPage(RouteId::mainEntityDoc, std::move(doc));
}

}  // namespace zk
