/*
 * Connects the shop shell to chat, notices, login state and the home and cart pages. One
 * ShopShellKeep, handed to the registry, owns the chat client, the contact and the shell parts.
 * The closures given to the storefront and guest shell refer to it by plain pointer or reference,
 * so it must outlive them. The contact is built first and serves the storefront; the parts are
 * then filled in place and handed to the shell page last.
 */
#include "app/startup/ui/register_shop_shell_ui.h"

#include "core/feature_gate/feature_gate.h"
#include "core/registry.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "features/shop/shell/shop_chat_source.h"
#include "features/shop/shell/ui/register_shop_notice_pages.h"
#include "features/shop/shell/ui/shop_shell_page.h"
#include "features/shop/shell/ui/shop_shell_parts.h"
#include "features/shop/cart/ui/register_shop_cart_page.h"
#include "features/shop/home/ui/register_shop_home_page.h"
#include "features/shop/home/ui/shop_home_body.h"
#include "layout/ui/guest_shell_parts.h"
#include "repositories/shop/common/shop_chat_api.h"
#include "routing/chat_room.h"
#include "services/account/auth/auth_service.h"
#include "services/home/bar/home_bar_service.h"
#include "services/chat/im/im_service.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/notice/ui/shop_msg_cat_row.h"
#include "services/shop/kit/ui/shop_storefront_parts.h"
#include "services/shop/store/ui/shop_store_logo.h"

#include <QPointer>

namespace zk {

namespace register_shop_shell_ui_detail {

// Asked anew at each call, since users get the function and not a stored answer.
bool imOn() { return FeatureGate::isOn(QStringLiteral("unit:im")); }

// The process's one store-chat client and contact.
struct ShopShellKeep {
    // Only the api is made here, because the contact needs its final address. The contact and the
    // parts are filled in by registerShopShellUi.
    explicit ShopShellKeep(ShopServices& shop) : api(ShopChatApi::over(&shop.repository())) {}
    ShopChatApi api;
    std::unique_ptr<ShopContact> contact;
    ShopShellParts parts;
};

}  // namespace register_shop_shell_ui_detail

void registerShopShellUi(ShopStorefrontParts& storefront, GuestShellParts& guest, ShopShellUiDeps deps) {
    namespace d = register_shop_shell_ui_detail;
    // Without a shop nothing is registered, and the storefront and guest parts stay as they were.
    if (!deps.shop) return;
    ShopServices* shop = deps.shop;
    auto* keep = Registry::instance().put(std::make_unique<d::ShopShellKeep>(*shop), QStringLiteral("shop_shell"), true);
    // Both services are held through guards, so the closures below act as logged out, or as having
    // no conversations, once a service is destroyed.
    QPointer<AuthService> auth(deps.auth);
    QPointer<ImService> im(deps.im);
    ChatRoomOpener* rooms = deps.rooms;
    // Gives an empty string when logged out, so callers never get the number of an account that is
    // no longer signed in.
    auto selfSn = [auth] { return auth && auth->loggedIn().get() ? auth->sn() : QString(); };
    auto openChat = [rooms](QString peer, QString name) { openChatRoomIn(rooms, ChatRoomArgs{1, std::move(peer), std::move(name)}); };

    // The contact button of the product and store pages.
    ShopContactDeps contact;
    contact.api = &keep->api;
    contact.openChat = openChat;
    contact.selfSn = selfSn;
    contact.toast = [](QString text, bool warn) { SnackbarUtil::say(text, warn ? MessageType::warn : MessageType::info); };
    contact.imOn = &d::imOn;
    keep->contact = std::make_unique<ShopContact>(std::move(contact));
    ShopContact* contactNow = keep->contact.get();
    storefront.contactable = [contactNow](int storeKind) { return contactNow->contactable(storeKind); };
    storefront.contact = [contactNow](QString merchantid, QString storeName) {
        // The lambda captures nothing and takes its values as parameters, which are stored in the
        // coroutine frame. Captures would sit in a temporary closure that is gone after this
        // statement, while the detached task may still be running.
        runDetached([](ShopContact* c, QString m, QString n) -> QCoro::Task<> { co_await c->open(m, n); }(
                        contactNow, std::move(merchantid), std::move(storeName)),
                    QStringLiteral("shop contact"));
    };

    ShopShellParts& parts = keep->parts;
    const TimeSource clock = deps.time ? *deps.time : TimeSource::system();
    parts.homePage = [shop, clock](std::function<bool()> loggedIn, QWidget* parent) {
        return makeShopHomePageOver(*shop, std::move(loggedIn), clock, parent);
    };
    parts.homeBody = [shop, clock](std::function<bool()> loggedIn, QWidget* parent) {
        return makeShopHomeBodyOver(*shop, std::move(loggedIn), clock, parent);
    };
    // Passes the time pointer on as given, null included, unlike the home page, which gets the
    // copied clock.
    const ShopCartPageDeps cart{shop, deps.time};
    parts.cartTab = [cart](const Rx<int>* reload, QWidget* parent) { return makeShopCartTab(cart, reload, parent); };
    parts.meHeader = deps.myHeader;
    // Translates the labels on each call, so rows built after a language change show the new
    // texts.
    parts.catRows = [] {
        QList<ShopMsgCatLook> out;
        for (const ShopMsgCatRow& row : shopMsgCats()) out.append({row.cat, row.icon, zk::tr(row.labelKey)});
        return out;
    };
    ShopChatApi* api = &keep->api;
    // Each call makes a new source, while the notices and the badge behind it are the shop's own
    // and shared between sources.
    parts.msgSource = [shop, api, im, auth]() -> std::shared_ptr<ShopMsgSource> {
        ShopChatSourceDeps source;
        source.api = api;
        source.imOn = &d::imOn;
        source.convs = [im]() {
            QList<Conversation> out;
            // With chat off or its service gone the list is simply empty, so the message page can
            // still show its notices.
            if (!im || !d::imOn()) return out;
            const ConvList& list = im->conversations().get();
            out.reserve(list.size());
            for (const Conversation& c : list) out.append(c);
            return out;
        };
        source.account = [auth] { return auth && auth->loggedIn().get() ? auth->sn() : QString(); };
        return std::make_shared<ShopMsgSourceServer>(std::make_shared<ShopChatSource>(std::move(source)),
                                                     &shop->notices(), &shop->noticeBadge());
    };
    parts.openChat = openChat;
    // Without notice pages both openers stay unset.
    if (const ShopNoticePages* notices = deps.notices) {
        parts.openNotices = [notices](ShopMsgCat cat, bool hasUnread) { return notices->openList(nullptr, cat, hasUnread); };
        // Nobody waits for the preferences page, so its task runs detached; openNotices returns
        // its task to the caller instead.
        parts.openNoticePrefs = [notices] { runDetached(notices->openPrefs(nullptr), QStringLiteral("shop notice prefs")); };
    }
    parts.storeLogo = [shop](const ShopChatEntry& entry, int size, QWidget* parent) -> QWidget* {
        ShopStoreLogoArgs a;
        a.name = entry.name;
        a.logo = entry.logo;
        a.merchantid = entry.merchantid;
        a.size = size;
        a.ports = shop->mediaPorts();
        a.icons = shop->shopIcons();
        return new ShopStoreLogo(std::move(a), parent);
    };
    parts.loggedIn = [auth] { return auth && auth->loggedIn().get(); };
    // The observable form of the same state, for following changes. It is null without an auth
    // service, and unlike the guarded closure above it is a plain address, so the service must
    // outlive the parts.
    parts.loggedInFlag = deps.auth ? &deps.auth->loggedIn() : nullptr;
    HomeBarService* homeBar = deps.homeBar;
    // Reads the home bar at each call, so the scan entry follows later changes; no home bar means
    // it is hidden.
    parts.scanShown = [homeBar] { return homeBar && homeBar->scanShown(); };

    // Takes the address of the parts inside keep, which stays valid after this function returns.
    // The capture by reference below works for the same reason; a local ShopShellParts would not
    // do.
    registerShopShellPage(&parts);
    guest.shopShell = [&parts](QWidget* parent) { return makeShopShellEmbedded(&parts, parent); };
}

}  // namespace zk
