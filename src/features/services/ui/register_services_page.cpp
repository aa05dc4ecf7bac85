#include "features/services/ui/register_services_page.h"

#include "core/uncaught_error.h"
#include "features/services/services_controller.h"
#include "features/services/ui/home_fav_menu.h"
#include "features/services/ui/recent_panel.h"
#include "features/services/services_rules.h"
#include "features/services/ui/service_tiles.h"
#include "features/services/ui/services_view.h"
#include "layout/ui/home_page_ports.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"
#include "services/admin_pending/admin_pending_service.h"
#include "services/apps/apps_service.h"
#include "widgets/ui/text_scale.h"

namespace zk {

void registerServicesPage() {
    PageSpec entry;
    // Made when the page first asks for it, released with the route.
    entry.bindings.push_back(bindController<ServicesController>([] { return std::make_unique<ServicesController>(); }));
    entry.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        return new ServicesView(find<ServicesController>(), &findOrPut<HomePagePorts>(), parent);
    };
    AppPages::setPage(RouteId::homeServices, std::move(entry));

    HomePagePorts& ports = findOrPut<HomePagePorts>();
    ports.favMenu = [](QWidget* parent) -> QWidget* {
        AppsService* apps = tryFind<AppsService>();
        if (!apps) return nullptr;  // no catalogue: the dashboard shows no card
        auto longPress = [parent = QPointer<QWidget>(parent)](const ServiceEntry& e) {
            const HomePagePorts& p = findOrPut<HomePagePorts>();
            if (p.addToHomeBar) runDetached(p.addToHomeBar(parent, e), QStringLiteral("favourites: add to home bar"));
        };
        return new HomeFavMenu(*apps, longPress, parent);
    };
    ports.showRecentPanel = [](QPointer<QWidget> context) { return showRecentPanel(std::move(context)); };
    ports.serviceTile = [](const ServiceEntry& entry, std::function<void()> onTap, QWidget* parent) -> QWidget* {
        auto* tile = new ServiceTile(entry, tryFind<AdminPendingService>(), parent);
        tile->setFixedHeight(services_rules::tileHeight(KitTextScale::of(parent)));
        tile->setOnTap(std::move(onTap));
        return tile;
    };
}

}  // namespace zk
