// The services page's route ("/home/services"; its controller made when the
// page first asks for it) and the home page ports this feature fills: the
// dashboard's favourites menu and recent panel and search's service tiles.
#pragma once

#include <functional>

namespace zk {

class AdminPendingService;
class AppsService;
class Dialogs;
class NoticeBadges;
struct HomePagePorts;

struct ServicesPageDeps {
    AppsService* apps = nullptr;             // required
    AdminPendingService* pending = nullptr;  // none: no staff counts
    // The window's dialogs, asked for when a page is built (none: no delete confirmation).
    std::function<Dialogs*()> dialogs;
    // The unread notice counts the notice tiles show, asked for when a page or tile is
    // built (none, or answering null: the tiles show no counts).
    std::function<NoticeBadges*()> notices;
};

// ports: what the other home features offer the page, and where this one puts its own parts.
void registerServicesPage(ServicesPageDeps deps, HomePagePorts& ports);

}  // namespace zk
