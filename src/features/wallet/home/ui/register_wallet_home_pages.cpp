/*
 * Registers the wallet's home, receive, history, add-token and settings pages with the route
 * table. Each spec pairs a binding that creates the controller with a builder that finds it again
 * in the page's registry, by the same type and tag. The deps are shared and const, so factories
 * that need to set the timers do so on a copy made for that visit. Whether the add-token and
 * settings pages exist at all is decided once, when this runs.
 */
#include "features/wallet/home/ui/register_wallet_home_pages.h"

#include "core/controller/base_binding.h"
#include "features/wallet/home/ui/wallet_add_token_view.h"
#include "features/wallet/home/ui/wallet_home_view.h"
#include "features/wallet/home/ui/wallet_history_view.h"
#include "features/wallet/home/ui/wallet_receive_view.h"
#include "features/wallet/home/ui/wallet_settings_view.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"

namespace zk {

namespace register_wallet_home_pages_detail {

// The receive and history pages' account: the record itself, or a map naming a network
// (and its "net") of the local wallet; anything else is the local wallet.
WalletAccountArg accountOf(const std::any& arguments) {
    // A full record is returned as it is, with no check of its fields.
    if (const auto* arg = std::any_cast<WalletAccountArg>(&arguments)) return *arg;
    WalletAccountArg out;
    if (const auto* map = std::any_cast<QVariantMap>(&arguments)) {
        // A missing key reads as an empty text, so a map without "network" leaves the network at
        // its default, while net is still assigned from whatever walletNetOf makes of the text.
        const QString network = map->value(QStringLiteral("network")).toString();
        if (!network.isEmpty()) out.network = network;
        out.net = walletNetOf(map->value(QStringLiteral("net")).toString());
    }
    return out;
}

}  // namespace register_wallet_home_pages_detail

void registerWalletHomePages(std::shared_ptr<const WalletHomePagesDeps> deps) {
    // Builds the same spec for both home routes. The tag goes into the binding and into the
    // lookup, which keeps the two controllers apart; if the two differed, the page would not find
    // its controller.
    auto homePage = [deps](const QString& tag) {
        PageSpec spec;
        spec.bindings.push_back(bindController<WalletController>(
            [deps, tag] {
                // An empty tag picks the main deps, any other tag the pay ones. This is a copy, so
                // the timers set next do not reach the shared deps.
                WalletHomeDeps home = tag.isEmpty() ? deps->main : deps->pay;
                // An empty std::function throws when called, hence the test.
                if (deps->currentTime) home.time = deps->currentTime();
                return std::make_unique<WalletController>(std::move(home), tag);
            },
            DepMode::create, tag));
        spec.page = [tag](const RoutePage& page, QWidget* parent) -> QWidget* {
            return new WalletHomeView(page.registry->find<WalletController>(tag), parent);
        };
        return spec;
    };
    AppPages::setPage(RouteId::mainWallet, homePage({}));
    AppPages::setPage(RouteId::payWallet, homePage(QStringLiteral("pay")));

    PageSpec receive;
    receive.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // When this scope already holds the controller, it stays with the account it was created
        // for, and the new arguments are ignored.
        if (routeScopeHolds<WalletReceiveController>(registry, {})) return;
        // Resolved while the page's arguments are at hand; the factory captures the result by
        // value.
        const WalletAccountArg account = register_wallet_home_pages_detail::accountOf(page.arguments);
        BaseBinding<WalletReceiveController>(
            [deps, account] { return std::make_unique<WalletReceiveController>(deps->receive, account); }, DepMode::create)
            .apply(registry);
    }});
    receive.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new WalletReceiveView(page.registry->find<WalletReceiveController>(), parent);
    };
    AppPages::setPage(RouteId::mainWalletReceive, std::move(receive));

    PageSpec history;
    history.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // Same rule as for the receive page: an existing controller keeps its account.
        if (routeScopeHolds<WalletHistoryController>(registry, {})) return;
        const WalletAccountArg account = register_wallet_home_pages_detail::accountOf(page.arguments);
        BaseBinding<WalletHistoryController>(
            [deps, account] { return std::make_unique<WalletHistoryController>(deps->history, account); }, DepMode::create)
            .apply(registry);
    }});
    history.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new WalletHistoryView(page.registry->find<WalletHistoryController>(), parent);
    };
    AppPages::setPage(RouteId::mainWalletHistory, std::move(history));

    PageSpec addToken;
    addToken.bindings.push_back(RouteBinding{[deps](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        if (routeScopeHolds<WalletAddTokenController>(registry, {})) return;
        // Without arguments: the main net and no network, which ends in the page's error.
        WalletNet net = WalletNet::mainnet;
        QString network;
        // Only a map is read here, unlike accountOf, which also takes a WalletAccountArg.
        if (const auto* map = std::any_cast<QVariantMap>(&page.arguments)) {
            network = map->value(QStringLiteral("network")).toString();
            // A "net" that walletNetOf gives no value for, or none at all, falls back to the main
            // net.
            net = walletNetOf(map->value(QStringLiteral("net")).toString()).value_or(WalletNet::mainnet);
        }
        BaseBinding<WalletAddTokenController>(
            [deps, net, network] {
                // Copied because the shared deps are const and the timers may be replaced for this
                // visit.
                WalletAddTokenDeps d = deps->addToken;
                if (deps->currentTime) d.time = deps->currentTime();
                return std::make_unique<WalletAddTokenController>(std::move(d), net, network);
            },
            DepMode::create)
            .apply(registry);
    }});
    addToken.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new WalletAddTokenView(page.registry->find<WalletAddTokenController>(), parent);
    };
    // Without a repo the spec built above is dropped and the route is not touched.
    if (deps->addToken.repo) AppPages::setPage(RouteId::mainWalletAddToken, std::move(addToken));

    if (deps->settings) {
        PageSpec settings;
        settings.bindings.push_back(bindController<WalletSettingsController>(
            [deps] {
                // Dereferenced without a test, because this binding is registered only when the
                // settings have a value.
                WalletSettingsDeps d = *deps->settings;
                if (deps->currentTime) d.time = deps->currentTime();
                return std::make_unique<WalletSettingsController>(std::move(d));
            },
            DepMode::create));
        settings.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
            return new WalletSettingsView(page.registry->find<WalletSettingsController>(), parent);
        };
        AppPages::setPage(RouteId::mainWalletSettings, std::move(settings));
    }
}

}  // namespace zk
