// The services page's route ("/home/services"; its controller made when the
// page first asks for it) and the home page ports this feature fills: the
// dashboard's favourites menu and recent panel.
#pragma once

namespace zk {

void registerServicesPage();

}  // namespace zk
