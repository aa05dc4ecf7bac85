// The page "/apps_public", the services page's list and app sheets and public
// panel, and the card of the current public app that the web page's more
// sheet shows; all over the apps catalogue service.
#pragma once

class QWidget;

namespace zk {

class AppsService;
struct HomePagePorts;

// apps must outlive the pages and ports (the app's catalogue does).
void registerAppsPages(AppsService& apps, HomePagePorts& ports);
// The information panel of the public app open in the web host; null while none is.
QWidget* currentAppInfoPanel(AppsService& apps, QWidget* parent);

}  // namespace zk
