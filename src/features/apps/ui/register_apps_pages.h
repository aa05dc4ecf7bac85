// The page "/apps_public" and the card of the current public app that the web
// page's more sheet shows. Both need the registered AppsService.
#pragma once

class QWidget;

namespace zk {

void registerAppsPages();
// The information panel of the public app open in the web host; null while none is.
QWidget* currentAppInfoPanel(QWidget* parent);

}  // namespace zk
