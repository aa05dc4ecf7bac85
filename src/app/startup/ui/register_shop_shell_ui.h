// The shop shell's window phase: the store-chat client and contact, the
// "/shop/home" shell over its neighbours' pages, the guest shell's embedded
// shell and the storefront's contact points.
#pragma once

#include <functional>

class QWidget;

namespace zk {

class AuthService;
class ChatRoomOpener;
struct GuestShellParts;
class HomeBarService;
class ImService;
class ShopServices;
struct ShopNoticePages;
struct ShopStorefrontParts;
struct TimeSource;

struct ShopShellUiDeps {
    ShopServices* shop = nullptr;       // none: nothing is registered
    AuthService* auth = nullptr;        // none: nobody is signed in
    ImService* im = nullptr;            // none: no conversations are merged
    ChatRoomOpener* rooms = nullptr;    // none: chats do not open
    HomeBarService* homeBar = nullptr;  // none: no scan button
    const TimeSource* time = nullptr;
    // The "My" page's header card over a controller of its own.
    std::function<QWidget*(QWidget* parent)> myHeader;
    // The notice list and preferences pages the messages and me tabs open; none: no such rows.
    const ShopNoticePages* notices = nullptr;
};

void registerShopShellUi(ShopStorefrontParts& storefront, GuestShellParts& guest, ShopShellUiDeps deps);

}  // namespace zk
