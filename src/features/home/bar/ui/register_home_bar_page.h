// The home bar's parts of the shells (the bar, its centre button, the first
// tab, the pay bar's scan test), the editor's page "/main/home_bar" and the
// services pages' add sheet, over the home bar service.
#pragma once

#include "core/rx.h"

namespace zk {

class AppsService;
class HomeBarNav;
class HomeBarService;
class ShellSlot;
struct HomePagePorts;
struct ShellParts;

struct HomeBarPageDeps {
    HomeBarService* service = nullptr;  // required
    HomeBarNav* nav = nullptr;          // required: the shells' and the add sheet's view of the bar
    AppsService* catalog = nullptr;     // the editor's add section
    const ShellSlot* shell = nullptr;   // the "/main" shell the editor's bar goes to
    const Rx<int>* chatUnread = nullptr;  // the chats' unread total; none: the Chats cell has no dot
};

void fillHomeBarParts(ShellParts& parts, HomeBarPageDeps deps);
void registerHomeBarPage(HomeBarPageDeps deps, HomePagePorts& ports);

}  // namespace zk
