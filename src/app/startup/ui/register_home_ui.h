// The home area's window phase: its bags of extension points (the shells'
// parts, the home pages' parts, the ports the home features offer each
// other), kept by AppExtensions and filled here, and its pages: the home bar
// editor, "My", support, services, the dashboard and search, the guest shell
// and the public apps, with the apps' icon source and the web page's card of
// the open public app. The window phase calls it once, before the first shell
// is built, and hands the shells' route pages the parts it answers.
#pragma once

#include "core/rx.h"

#include "features/home/web/ui/web_page_view.h"

#include <QString>

#include <functional>

namespace zk {

class ImBlockList;

class AdminPendingService;
class BalanceRepository;
class ChatRoomOpener;
class IWalletSigner;
struct StepUpParts;
struct TimeSource;
class AppIconSource;
class AppsService;
class AuthService;
class HomeBarService;
class ImageSaver;
class ShellSlot;
class UrlMediaCaches;
struct AppExtensions;
struct GuestShellParts;
struct HomePageParts;
struct HomePagePorts;
struct ShellParts;

struct HomeUiDeps {
    AppsService* apps = nullptr;        // required
    HomeBarService* homeBar = nullptr;  // none: no home bar in the shells and no editor
    AdminPendingService* pending = nullptr;  // none: no staff counts
    AuthService* auth = nullptr;  // the "My" page's account; none: an empty one
    ImageSaver* imageSaver = nullptr;  // saves the own QR card; none: it is not saved
    UrlMediaCaches* urlCaches = nullptr;  // the app icons' cache; none: icons show their letter
    const ShellSlot* mainShell = nullptr;  // the "/main" shell the home bar editor's bar goes to
    const Rx<int>* chatUnread = nullptr;   // the chats' unread total behind the Chats cell's dot
    ImBlockList* blockList = nullptr;      // the IM engine's block list (the support page's hint); none: nobody blocked
    // The signed-in account's sn, "" when none.
    std::function<QString()> account;
    const TimeSource* time = nullptr;           // required
    BalanceRepository* balance = nullptr;       // required: the pay home's common actions
    const StepUpParts* stepUp = nullptr;        // its verifier, read when the actions' client is made
    IWalletSigner* vault = nullptr;             // whether this device signs; none: it does not
    ChatRoomOpener* rooms = nullptr;            // the support chat; none: it does not open
};

struct HomeUi {
    ShellParts& shell;
    HomePageParts& pages;
    HomePagePorts& ports;
    GuestShellParts& guest;  // the guest shell's shop home, filled by the shop
    // The web page's card of the public app open in the host.
    WebMoreHeader webMoreHeader;
    // The "My" page's header card over a controller of its own, which lives with the card.
    std::function<QWidget*(QWidget* parent)> myHeader;
};

HomeUi registerHomeUi(AppExtensions& extensions, HomeUiDeps deps);

// The apps' icon cache over caches as the kit's AppIconSource (a permanent entry).
AppIconSource* registerAppIconSource(UrlMediaCaches& caches);

}  // namespace zk
