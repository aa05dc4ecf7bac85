#include "app/startup/ui/register_web_ui.h"

#include "app/startup/ui/external_open_ui.h"
#include "app/startup/ui/window_parts.h"

#include "app/startup/register_web.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "features/home/web/ui/register_web_page.h"
#include "features/home/web/ui/web_page_view.h"
#include "layout/ui/root_window.h"
#include "page_parts/home/bubbles/bubble_slots.h"
#include "page_parts/home/bubbles/ui/chat_bubble_layer.h"
#include "page_parts/home/bubbles/ui/web_bubble_layer.h"
#include "page_parts/home/web_live/ui/web_layers.h"
#include "platform/oauth/external_launchers.h"
#include "routing/navigation.h"
#include "services/home/web_host/web_host_service.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QPointer>

namespace zk {

namespace register_web_ui_detail {

QCoro::Task<bool> openInBrowser(QString url) {
    auto opening = openInBrowserOrSay(std::move(url));
    co_return co_await opening;
}

}  // namespace register_web_ui_detail

void registerWebPages(const WebServices& web, WebMoreHeader moreHeader) {
    if (!web.router) return;
    WebPageDeps deps;
    deps.router = web.router;
    // The window stands by the time a page is built.
    deps.overlay = [] { return windowOverlay(); };
    // The public app's card, as the home area builds it.
    deps.moreHeader = std::move(moreHeader.build);
    // Only http and https addresses leave for the browser.
    deps.openExternal = &register_web_ui_detail::openInBrowser;
    registerWebPage(std::move(deps));
}

void registerWebUi(RootWindow& window, const WebServices& web) {
    if (!web.router || !web.bubbles) return;
    window.addFloatingLayer(new WebLiveLayer(web.host), false);
    window.addFloatingLayer(new WebChromeLayer(web.router), false);
    window.addFloatingLayer(new WebBubbleLayer(web.router, *web.bubbles), false);  // hides itself during full-screen video
    // Above the web layers, below the privacy mask; hides itself likewise.
    window.addFloatingLayer(new ChatBubbleLayer(web.chat, *web.bubbles), false);
    if (Router* r = routeNotifier()) {
        QPointer<BubbleSlots> bubbles(web.bubbles);
        QObject::connect(r, &Router::changed, web.bubbles, [bubbles] {
            if (bubbles) bubbles->setRoute(currentRouteName());
        });
    }
}

}  // namespace zk
