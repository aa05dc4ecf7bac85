#include "features/authenticator/ui/register_authenticator_page.h"

#include "routing/app_pages.h"
#include "routing/route_binding.h"
#include "core/controller/base_binding.h"
#include "features/authenticator/authenticator_controller.h"
#include "features/authenticator/ui/authenticator_view.h"
#include "layout/ui/page_view_host.h"

namespace zk {

void registerAuthenticatorPage(std::shared_ptr<const AuthenticatorPageDeps> deps) {
    PageSpec entry;
    // One controller per visit, released with the route.
    entry.bindings.push_back(RouteBinding{[deps](const RoutePage& route) {
        BaseBinding<AuthenticatorController>([deps] { return std::make_unique<AuthenticatorController>(deps->controller); },
                                             DepMode::create)
            .apply(routeRegistry(route));
    }});
    entry.page = [deps](const RoutePage&, QWidget* parent) -> QWidget* {
        auto& controller = find<AuthenticatorController>();
        auto* view = new AuthenticatorView(controller, deps->overlay, parent);
        // The route registers a new controller when the page shows again after
        // another page (its bindings run anew): the page is then built again
        // over the live one instead of keeping the closed one.
        PageViewHost::rebuildWhenGone(view, &controller);
        return view;
    };
    AppPages::setPage(RouteId::authenticator, std::move(entry));
}

}  // namespace zk
