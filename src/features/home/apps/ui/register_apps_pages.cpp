/*
 * Hands the route table one page entry and the services page's ports three closures, so no
 * controller, sheet or panel is built until a route opens or a port is called. What needs the apps
 * service reaches it through a captured pointer and makes a new set of actions for each use. The
 * info panel is separate: it is built on request from the app the service holds as current.
 */
#include "features/home/apps/ui/register_apps_pages.h"

#include "core/controller/base_binding.h"
#include "core/router/router.h"
#include "features/home/apps/public_list_controller.h"
#include "features/home/apps/ui/app_edit_sheets.h"
#include "features/home/apps/ui/app_info_panel.h"
#include "features/home/apps/ui/public_list_view.h"
#include "layout/ui/home_page_ports.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/route_binding.h"
#include "services/home/apps/apps_service.h"

#include <QLayout>

namespace zk {

void registerAppsPages(AppsService& service, HomePagePorts& ports) {
    // Captured by value in closures that are kept after this call returns, hence the rule that the
    // service outlives them.
    AppsService* apps = &service;
    PageSpec entry;
    // One controller per visit, released with the route.
    entry.bindings.push_back(bindController<PublicListController>(
        [apps] { return std::make_unique<PublicListController>(appsActionsOf(*apps)); }, DepMode::create));
    // The page only looks its controller up; the binding pushed above is what supplies it.
    entry.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        return new PublicListView(find<PublicListController>(), parent);
    };
    AppPages::setPage(RouteId::appsPublic, std::move(entry));

    // The services page's list and app sheets and public panel.
    ports.editMine = [](QPointer<QWidget> context, QList<ServiceEntry> entries) {
        return editMine(std::move(context), std::move(entries));
    };
    ports.editApp = [apps](QPointer<QWidget> context, std::optional<MiniApp> app) {
        AppsActions actions = appsActionsOf(*apps);
        // Copied out first, because actions is moved in the call below and the order in which
        // arguments are evaluated is not fixed.
        auto pick = actions.pickIcon;
        return editApp(std::move(context), std::move(app), std::move(actions), std::move(pick));
    };
    ports.publicPanel = [apps](QWidget* parent) -> QWidget* {
        auto more = [] {
            // Looked up at the tap, not at registration; with no router the tap does nothing.
            if (Router* router = routeNotifier()) router->open(routePath(RouteId::appsPublic));
        };
        return new PublicPanel(appsActionsOf(*apps), std::move(more), parent);
    };
}

QWidget* currentAppInfoPanel(AppsService& apps, QWidget* parent) {
    // No current app means no panel, so callers must handle null; the dereference below relies on
    // this check.
    if (!apps.current().get()) return nullptr;
    auto* panel = new AppInfoPanel(*apps.current().get(), appsActionsOf(apps), parent);
    panel->layout()->setContentsMargins(0, 0, 0, 12);  // the sheet pads its sides itself
    return panel;
}

}  // namespace zk
