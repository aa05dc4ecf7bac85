// The buyer order actions' window parts: their dialogs, toasts, pages, the
// cart badge and the chat, and what the later areas' points offer.
#pragma once

namespace zk {

class ChatRoomOpener;
struct AppExtensions;
class ShopServices;

// Before any order page is built.
void registerShopOrderActionsUi(AppExtensions& extensions, ShopServices* shop, ChatRoomOpener* rooms);

}  // namespace zk
