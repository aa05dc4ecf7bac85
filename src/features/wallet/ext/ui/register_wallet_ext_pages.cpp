/*
 * Registers the page specs of two routes. In each, a binding turns the route's arguments into a
 * controller held in the page's registry, and the page builder then looks that controller up, so
 * the binding has to run first. The lambdas share the deps through a shared_ptr, which keeps them
 * alive as long as the specs.
 */
#include "features/wallet/ext/ui/register_wallet_ext_pages.h"

#include "core/controller/base_binding.h"
#include "features/wallet/ext/ui/ext_connect_view.h"
#include "features/wallet/ext/ui/ext_detail_view.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"

#include <QVariantMap>

namespace zk {

void registerWalletExtPages(std::shared_ptr<const ExtDetailDeps> deps) {
    PageSpec detail;
    detail.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // A controller already held in this scope is kept, and the arguments are then not read.
        if (routeScopeHolds<ExtDetailController>(registry, {})) return;
        QString address;
        // Takes a plain text or a map's "address"; with anything else the address stays empty.
        if (const auto* text = std::any_cast<QString>(&page.arguments)) address = *text;
        else if (const auto* map = std::any_cast<QVariantMap>(&page.arguments))
            address = map->value(QStringLiteral("address")).toString();
        // The factory holds its own copy of the address and does not reach back into the page.
        BaseBinding<ExtDetailController>([deps, address] { return std::make_unique<ExtDetailController>(*deps, address); },
                                         DepMode::create)
            .apply(registry);
    }});
    detail.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new ExtDetailView(page.registry->find<ExtDetailController>(), parent);
    };
    AppPages::setPage(RouteId::mainWalletExtDetail, std::move(detail));
}

void registerWalletExtConnectPage(std::shared_ptr<const ExtConnectDeps> deps) {
    PageSpec connect;
    connect.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        if (routeScopeHolds<ExtConnectController>(registry, {})) return;
        ExtConnectArgs args;
        // Tried in order: full args, a non-empty text, a map that has the key. A map with an empty
        // "address" still assigns it, while an empty text leaves the args at their defaults.
        if (const auto* given = std::any_cast<ExtConnectArgs>(&page.arguments)) args = *given;
        else if (const auto* text = std::any_cast<QString>(&page.arguments); text && !text->isEmpty()) args.address = *text;
        else if (const auto* map = std::any_cast<QVariantMap>(&page.arguments); map && map->contains(QStringLiteral("address")))
            args.address = map->value(QStringLiteral("address")).toString();
        BaseBinding<ExtConnectController>([deps, args] { return std::make_unique<ExtConnectController>(*deps, args); },
                                          DepMode::create)
            .apply(registry);
    }});
    connect.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new ExtConnectView(page.registry->find<ExtConnectController>(), parent);
    };
    AppPages::setPage(RouteId::mainWalletExtConnect, std::move(connect));
}

}  // namespace zk
