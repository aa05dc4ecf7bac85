/*
 * Registers the send page: the binding creates a WalletSendController in the route's registry,
 * with the preset when the arguments hold one, and the page builder then finds it and gives it to
 * the view.
 */
#include "features/wallet/send/ui/register_wallet_send_page.h"

#include "core/controller/base_binding.h"
#include "features/wallet/send/ui/wallet_send_view.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"

namespace zk {

void registerWalletSendPage(std::shared_ptr<const WalletSendDeps> deps) {
    PageSpec send;
    send.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // A controller already in this scope stays, so what was entered on it is not replaced by a
        // fresh one.
        if (routeScopeHolds<WalletSendController>(registry, {})) return;
        std::optional<WalletSendPreset> preset;
        if (const auto* given = std::any_cast<WalletSendPreset>(&page.arguments)) preset = *given;
        BaseBinding<WalletSendController> binding(
            [deps, preset] { return std::make_unique<WalletSendController>(*deps, preset); }, DepMode::create);
        binding.apply(registry);
    }});
    send.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        return new WalletSendView(find<WalletSendController>(), parent);
    };
    AppPages::setPage(RouteId::mainWalletSend, std::move(send));
}

}  // namespace zk
