/*
 * Wires the services feature into the app: a route whose page is a ServicesView over a
 * ServicesController, and three ports that hand its widgets to the dashboard and search. The port
 * functions share one ServicesCatalog, kept alive by the shared pointer that each of them
 * captures, and they ask for the notice badges anew at each call.
 */
#include "features/home/services/ui/register_services_page.h"

#include "layout/home_page_ports.h"

#include "core/uncaught_error.h"
#include "features/home/services/services_catalog.h"
#include "features/home/services/services_controller.h"
#include "features/home/services/services_rules.h"
#include "features/home/services/ui/home_fav_menu.h"
#include "features/home/services/ui/recent_panel.h"
#include "features/home/services/ui/service_tiles.h"
#include "features/home/services/ui/services_view.h"
#include "layout/ui/home_page_ports.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"
#include "widgets/ui/text_scale.h"

#include <memory>

namespace zk {

void registerServicesPage(ServicesPageDeps deps, HomePagePorts& ports) {
    PageSpec entry;
    // Made when the page first asks for it, released with the route.
    entry.bindings.push_back(bindController<ServicesController>([deps] {
        return std::make_unique<ServicesController>(ServicesDeps{
            deps.apps, deps.pending, deps.dialogs ? deps.dialogs() : nullptr, deps.notices ? deps.notices() : nullptr});
    }));
    // The route and the favourites port keep this address, so ports must outlive both. Reading
    // through it late also lets them see members filled after this call.
    HomePagePorts* shared = &ports;
    entry.page = [shared](const RoutePage&, QWidget* parent) -> QWidget* {
        return new ServicesView(find<ServicesController>(), shared, parent);
    };
    AppPages::setPage(RouteId::homeServices, std::move(entry));

    // The dashboard's and search's parts read the catalogue through one view of it, kept by the parts.
    auto catalog = std::make_shared<ServicesCatalog>(*deps.apps, deps.pending);
    std::function<NoticeBadges*()> notices = deps.notices;
    ports.favMenu = [catalog, shared, notices](QWidget* parent) -> QWidget* {
        // The add port is looked up at the press, not when the menu is built; while it is unset a
        // long press does nothing. The parent is held weakly because it may be gone by then.
        auto longPress = [parent = QPointer<QWidget>(parent), shared](const ServiceEntry& e) {
            if (shared->addToHomeBar)
                runDetached(shared->addToHomeBar(parent, e), QStringLiteral("favourites: add to home bar"));
        };
        return new HomeFavMenu(*catalog, longPress, parent, notices ? notices() : nullptr);
    };
    ports.showRecentPanel = [catalog, notices](QPointer<QWidget> context, std::function<void()> closed) {
        showRecentPanel(std::move(context), *catalog, std::move(closed), nullptr, notices ? notices() : nullptr);
    };
    ports.serviceTile = [catalog, notices](const ServiceEntry& entry, std::function<void()> onTap,
                                           QWidget* parent) -> QWidget* {
        // The notice tiles carry the unread counts once the notice area lent them.
        auto* tile = new ServiceTile(entry, catalog->pending(), parent, notices ? notices() : nullptr);
        // The height is worked out once, from the parent's text scale at the time the tile is
        // made.
        tile->setFixedHeight(services_rules::tileHeight(KitTextScale::of(parent)));
        tile->setOnTap(std::move(onTap));
        return tile;
    };
}

}  // namespace zk
