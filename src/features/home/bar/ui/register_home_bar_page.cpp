#include "features/home/bar/ui/register_home_bar_page.h"

#include "core/controller/base_binding.h"
#include "features/home/bar/home_bar_controller.h"
#include "features/home/bar/home_bar_nav.h"
#include "features/home/bar/ui/home_bar_add_sheet.h"
#include "features/home/bar/ui/home_bar_view.h"
#include "features/home/bar/ui/home_bar_widget.h"
#include "layout/ui/home_page_ports.h"
#include "layout/ui/shell_parts.h"
#include "platform/host_facts.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"
#include "services/home/bar/home_bar_service.h"

#include <QGuiApplication>
#include <QWindow>

namespace zk {

namespace register_home_bar_page_detail {

// The layout type of the app's window, or the host's before it shows.
int windowType() {
    for (const QWindow* w : QGuiApplication::topLevelWindows())
        if (w->isVisible()) return layoutTypeOf(w->size());
    return hostHandshakeDeviceType;
}

}  // namespace register_home_bar_page_detail

void fillHomeBarParts(ShellParts& parts, HomeBarPageDeps deps) {
    HomeBarNav* nav = deps.nav;
    HomeBarService* service = deps.service;
    parts.home.centreFab = [nav](QWidget* parent) -> QWidget* { return new HomeBarCenterFab(*nav, parent); };
    const Rx<int>* unread = deps.chatUnread;
    parts.home.bar = [nav, unread](QWidget* parent) -> QWidget* { return new HomeBarWidget(*nav, unread, parent); };
    // The pay bar shows its own scan entry only while the home bar could show one.
    parts.pay.scanShown = [service] { return service->scanShown(); };
    parts.home.firstTab = [service] {
        return HomeBarService::firstTabRoute(service->planFor(register_home_bar_page_detail::windowType()));
    };
}

void registerHomeBarPage(HomeBarPageDeps deps, HomePagePorts& ports) {
    PageSpec entry;
    // One controller per visit, released with the route.
    entry.bindings.push_back(bindController<HomeBarController>(
        [deps] {
            HomeBarDeps page;
            page.service = deps.service;
            page.catalog = deps.catalog;
            page.shell = deps.shell;
            return std::make_unique<HomeBarController>(page);
        },
        DepMode::create));
    entry.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        return new HomeBarView(find<HomeBarController>(), parent);
    };
    AppPages::setPage(RouteId::mainHomeBar, std::move(entry));
    // The services pages' long press on a catalogue service.
    HomeBarNav* nav = deps.nav;
    ports.addToHomeBar = [nav](QPointer<QWidget> context, ServiceEntry e) {
        return openHomeBarAddSheet(std::move(context), HomeBarAddEntry{e.id, e.name, e.isApp()}, *nav);
    };
}

}  // namespace zk
