#include "app/startup/register_web.h"

#include "core/controller/dialogs.h"
#include "core/registry.h"
#include "routing/chat_room.h"
#include "core/router/router.h"
#include "page_parts/home/bubbles/bubble_slots.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "services/account/auth/session_hooks.h"
#include "services/chat/float/chat_float_service.h"
#include "services/home/web_host/web_controller.h"
#include "services/home/web_host/web_host_service.h"

#include <QPointer>

namespace zk {

namespace register_web_detail {

// The window's dialogs come with the window phase, after this one: asked when a link leaves.
QCoro::Task<bool> confirmExternal(QString scheme, QUrl) {
    Dialogs* dialogs = tryFind<Dialogs>();
    if (!dialogs) co_return false;
    auto asking = dialogs->confirmDialog(WebController::externalLinkQuestion(scheme));
    co_return co_await asking;
}

}  // namespace register_web_detail

QCoro::Task<WebServices> registerWeb(WebDeps deps) {
    Registry& reg = Registry::instance();
    WebServices web;
    web.bubbles = reg.put(std::make_unique<BubbleSlots>(), {}, true);

    WebControllerPorts ports;
    if (deps.time) ports.timers = deps.time->oneShot;
    ports.confirmExternal = &register_web_detail::confirmExternal;
    web.controller = reg.put(std::make_unique<WebController>(std::move(ports)), {}, true);
    WebHostDeps host;
    host.ctrl = web.controller;
    host.covering = deps.covering;
    host.bubbleBarred = &web.bubbles->barred();
    host.claimBubble = web.bubbles->claimer(QStringLiteral("web"));
    web.host = reg.put(std::make_unique<WebHostService>(std::move(host)), {}, true);
    WebHostRouterPorts routes;
    // The root router comes with the window phase; the page opens on it.
    routes.pushWebPage = [] {
        if (Router* router = routeNotifier()) router->open(routePath(RouteId::web));
    };
    web.router = reg.put(std::make_unique<WebHostRouter>(web.host, std::move(routes)), {}, true);
    reg.bind<WebPageHost>(web.router, {}, true);
    // Another bubble taking the slot closes the minimised page.
    QPointer<WebHostRouter> router(web.router);
    web.bubbles->registerBubble(QStringLiteral("web"), [router] {
        if (router) router->closeBubble();
    });

    // needs: the web bubble's slot, so a minimised chat closes a minimised page.
    ChatFloatDeps chat;
    chat.signedIn = deps.signedIn;
    chat.bubbleBarred = &web.bubbles->barred();
    chat.claimBubble = web.bubbles->claimer(QStringLiteral("chat"));
    chat.parts = deps.chatParts;
    // The chat room registers its opener when the IM side comes.
    chat.chatRoom = [] { return tryFind<ChatRoomOpener>(); };
    web.chat = reg.put(std::make_unique<ChatFloatService>(std::move(chat)), {}, true);
    auto init = web.chat->init();
    co_await init;
    QPointer<ChatFloatService> chatGuard(web.chat);
    web.bubbles->registerBubble(QStringLiteral("chat"), [chatGuard] {
        if (chatGuard) chatGuard->clear();
    });

    if (SessionHooks* hooks = deps.session) {
        QPointer<WebHostService> hostGuard(web.host);
        // The next account's pages never see the last one's cookies or minimised chat.
        hooks->addSessionEnd(QStringLiteral("web host"), [router, chatGuard](QString) {
            if (router) router->endSession();
            if (chatGuard) chatGuard->clear();
        });
        // A session that becomes active without an end before it (a restore) starts clean too.
        hooks->addSessionReset(QStringLiteral("web profile"), [hostGuard](QString) {
            if (hostGuard && hostGuard->mode().get() == WebMode::none) hostGuard->dropProfile();
        });
        hooks->addNewLogin(QStringLiteral("chat float"), [chatGuard](QString) {
            if (chatGuard) chatGuard->clear();
        });
    }
    co_return web;
}

}  // namespace zk
