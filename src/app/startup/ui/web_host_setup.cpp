/*
 * Stacks the web host's layers over the window, then the chat bubble's, and forwards route changes
 * to the host. The order of the calls matters, as the chat bubble is added last to lie above the
 * web layers.
 */
#include "app/startup/ui/web_host_setup.h"

#include "core/registry.h"
#include "core/router/router.h"
#include "layout/ui/root_window.h"
#include "routing/navigation.h"
#include "services/chat_float/chat_float_service.h"
#include "services/chat_float/ui/chat_bubble_layer.h"
#include "services/web_host/ui/web_layers.h"
#include "services/web_host/web_host_service.h"

namespace zk {

void installWebLayers(RootWindow* window) {
    auto* router = tryFind<WebHostRouter>();
    // Without a web host router nothing is added, the chat bubble's layer included.
    if (!window || !router) return;
    window->addFloatingLayer(new WebLiveLayer(&router->host()), false);
    window->addFloatingLayer(new WebChromeLayer(router), false);
    window->addFloatingLayer(new WebBubbleLayer(router), false);  // hides itself during full-screen video
    // Above the web layers, below the privacy mask; hides itself likewise.
    window->addFloatingLayer(new ChatBubbleLayer(tryFind<ChatFloatService>()), false);
    if (Router* r = routeNotifier()) {
        // The host is the context object, so the callback ends with it. The route name is read
        // afresh at each change.
        QObject::connect(r, &Router::changed, &router->host(),
                         [host = &router->host()] { host->onRouteChanged(currentRouteName()); });
    }
}

}  // namespace zk
