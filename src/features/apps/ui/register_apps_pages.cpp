#include "features/apps/ui/register_apps_pages.h"

#include "core/controller/base_binding.h"
#include "features/apps/public_list_controller.h"
#include "features/apps/ui/app_info_panel.h"
#include "features/apps/ui/public_list_view.h"
#include "routing/app_pages.h"
#include "services/apps/apps_service.h"

#include <QLayout>

namespace zk {

void registerAppsPages() {
    PageSpec entry;
    // One controller per visit, released with the route.
    entry.bindings.push_back(RouteBinding{[](const RoutePage&) {
        BaseBinding<PublicListController>(
            [] { return std::make_unique<PublicListController>(appsActionsOf(AppsService::to())); }, DepMode::create)
            .apply();
    }});
    entry.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        return new PublicListView(find<PublicListController>(), parent);
    };
    AppPages::setPage(RouteId::appsPublic, std::move(entry));
}

QWidget* currentAppInfoPanel(QWidget* parent) {
    AppsService* apps = tryFind<AppsService>();
    if (!apps || !apps->current().get()) return nullptr;
    auto* panel = new AppInfoPanel(*apps->current().get(), appsActionsOf(*apps), parent);
    panel->layout()->setContentsMargins(0, 0, 0, 12);  // the sheet pads its sides itself
    return panel;
}

}  // namespace zk
