/*
 * Registers how the route builds its controller and its view, both from one shared set of deps.
 */
#include "features/account/authenticator/ui/register_authenticator_page.h"

#include "routing/app_pages.h"
#include "routing/route_binding.h"
#include "core/controller/base_binding.h"
#include "features/account/authenticator/authenticator_controller.h"
#include "features/account/authenticator/ui/authenticator_view.h"

namespace zk {

void registerAuthenticatorPage(std::shared_ptr<const AuthenticatorPageDeps> deps) {
    PageSpec entry;
    // One controller per visit, released with the route.
    entry.bindings.push_back(bindController<AuthenticatorController>(
        [deps] { return std::make_unique<AuthenticatorController>(deps->controller); }, DepMode::create));
    // The deps are read at each visit through the shared pointer, so an overlay filled in after
    // registration still reaches the view. find() relies on the binding above.
    entry.page = [deps](const RoutePage&, QWidget* parent) -> QWidget* {
        return new AuthenticatorView(find<AuthenticatorController>(), deps->overlay, parent);
    };
    AppPages::setPage(RouteId::authenticator, std::move(entry));
}

}  // namespace zk
