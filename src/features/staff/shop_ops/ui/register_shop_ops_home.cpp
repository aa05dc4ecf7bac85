/*
 * Registers the console home route and opens its sections. The route's binding builds the
 * controller from the shared deps, and the page function then finds that controller in the same
 * registry, so the binding has to run first. The controller receives openShopOpsSection as its way
 * to push a section.
 */
#include "features/staff/shop_ops/ui/register_shop_ops_home.h"

#include "core/controller/base_binding.h"
#include "core/ready_task.h"
#include "features/staff/shop_ops/ui/shop_ops_home_view.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "routing/route_binding.h"

#include <QPointer>
#include <QTimer>

namespace zk {

QCoro::Task<> openShopOpsSection(AdminShopOpsSection section) {
    RootNavigator* nav = rootNavigator();
    QWidget* page = nav && section.build ? section.build(nullptr) : nullptr;
    // No navigator, no build function or a null page all end here, with a task that is already
    // done.
    if (!page) return readyTask();
    return mapTask(nav->pushPlain(QStringLiteral("shop_ops_") + section.key, {}, page, {}), [](std::any) {});
}

void registerShopOpsHomePage(std::shared_ptr<ShopOpsHomePagesDeps> deps) {
    PageSpec spec;
    spec.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // A controller already held for this route is kept instead of being replaced.
        if (routeScopeHolds<ShopOpsHomeController>(registry, {})) return;
        const std::optional<QString> requested =
            ShopOpsHomeController::requestedSection(page.arguments, page.param(QStringLiteral("section")));
        BaseBinding<ShopOpsHomeController>(
            [deps, requested] {
                ShopOpsHomeDeps home;
                home.sections = deps->sections;
                home.load = deps->load;
                home.open = &openShopOpsSection;
                // A zero timer runs the callback from the event loop, not inside the caller.
                home.afterFrame = [](std::function<void()> run) { QTimer::singleShot(0, std::move(run)); };
                return std::make_unique<ShopOpsHomeController>(std::move(home), requested);
            },
            DepMode::create)
            .apply(registry);
    }});
    spec.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new ShopOpsHomeView(&page.registry->find<ShopOpsHomeController>(), parent);
    };
    AppPages::setPage(RouteId::adminShopOps, std::move(spec));
}

}  // namespace zk
