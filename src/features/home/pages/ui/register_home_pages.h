// The home pages: the dashboard ("/home/dashboard"), search ("/search") and,
// until the pay area has its own, a pay home page ("/pay/pay_home") that shows
// the pay shortcut card. fillHomePageParts puts the home pages' own parts and
// the other home features' ports into the parts the pages read, and lends the
// search box and the card.
#pragma once

#include <QString>

#include <functional>

namespace zk {

class AppsService;
struct HomePageParts;
struct HomePagePorts;

struct HomePagesDeps {
    AppsService* apps = nullptr;  // none: no catalogue refresh and nothing to search
    // The signed-in account's sn, "" when none (search keeps its history per account).
    std::function<QString()> account;
};

// ports are read when a part is asked for, so the order the features fill them does not matter.
void fillHomePageParts(HomePageParts& parts, const HomePagePorts& ports);
// parts must live as long as the pages (the app's do).
void registerHomePages(HomePagesDeps deps, const HomePageParts& parts);

}  // namespace zk
