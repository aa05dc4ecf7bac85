#include "features/authenticator/ui/register_authenticator_page.h"

#include "routing/app_pages.h"
#include "core/controller/base_binding.h"
#include "features/authenticator/authenticator_controller.h"
#include "features/authenticator/ui/authenticator_view.h"

namespace zk {

void registerAuthenticatorPage() {
    PageSpec entry;
    // One controller per visit, released with the route.
    entry.bindings.push_back(RouteBinding{[](const RoutePage&) {
        BaseBinding<AuthenticatorController>([] { return std::make_unique<AuthenticatorController>(); },
                                             DepMode::create)
            .apply();
    }});
    entry.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        return new AuthenticatorView(&find<AuthenticatorController>(), parent);
    };
    AppPages::setPage(QStringLiteral("/authenticator"), std::move(entry));
}

}  // namespace zk
