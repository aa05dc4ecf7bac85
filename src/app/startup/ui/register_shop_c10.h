// The shop's sharing: the share sheet and its "chat" and "news" actions, the
// "shop" block of the content-block editor and viewer, the storefront's share
// points; and shop cards and links in chats (IM kind 11 and links in texts,
// through the chat's kind hooks).
#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace zk {

struct AppExtensions;
class AuthRouteState;
class ImRoomEngine;
class ImService;
class Registry;
class ShopCardBubbles;
class ShopCardPictures;
class ShopServices;
class ShopShareSheet;
struct ShopStorefrontParts;

struct ShopC10Deps {
    ShopServices* shop = nullptr;      // none: nothing is registered
    ImService* im = nullptr;           // none: no share into chats
    ImRoomEngine* engine = nullptr;    // the local ids of sent messages
    AuthRouteState* routes = nullptr;  // where a login comes back to
    ShopStorefrontParts* storefront = nullptr;
    ShopCardPictures* pictures = nullptr;
    std::function<QList<QWidget*>(QWidget* capture, QString fileName, QString keyPrefix)> qrEntries;
};

struct ShopShareUi {
    ShopShareSheet* sheet = nullptr;
    ShopCardBubbles* bubbles = nullptr;
};

ShopShareUi registerShopC10(Registry& reg, AppExtensions& extensions, ShopC10Deps deps);

}  // namespace zk
