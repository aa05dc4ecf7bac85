// The shop's notices in the app's services: the unread badge as the screen's
// "shop" part (refreshed when a session becomes active, when a notice is
// pushed and after a pushed notice was read), the drop of the badge parts when
// the session's local state is reset, and the push targets that land pushed
// notices.
#pragma once

namespace zk {

struct AppExtensions;
class ScreenService;
class ShopServices;

// Without the shop, nothing; without the screen, the badge goes nowhere.
void registerShopNotices(AppExtensions& extensions, ShopServices* shop, ScreenService* screen);

}  // namespace zk
