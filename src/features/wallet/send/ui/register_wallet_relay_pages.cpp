/*
 * Builds four page specs and hands them to AppPages, each pairing a route binding with a page
 * builder. The binding puts a controller into the route's registry unless that scope already holds
 * one, and the builder fetches it with find and wraps it in a view, so a builder relies on its
 * binding having run first. Route arguments are read in the binding and reach the controller
 * through its factory. The send page of a request differs: its controller is filed under the
 * request id, and both halves check the arguments with the same helper.
 */
#include "features/wallet/send/ui/register_wallet_relay_pages.h"

#include "core/controller/base_binding.h"
#include "core/translator.h"
#include "features/wallet/send/ui/wallet_relay_views.h"
#include "features/wallet/send/ui/wallet_send_view.h"
#include "features/wallet/send/wallet_relay_create_controller.h"
#include "features/wallet/send/wallet_relay_list_controller.h"
#include "features/wallet/send/wallet_relay_wait_controller.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"

#include <QLabel>

namespace zk {

namespace register_wallet_relay_pages_detail {

// The pointer form of any_cast gives null for empty arguments or another type instead of throwing.
// A preset without a request counts as none too, so callers may read preset->request freely once
// they hold a result.
std::optional<WalletSendPreset> relayPreset(const RoutePage& page) {
    const auto* given = std::any_cast<WalletSendPreset>(&page.arguments);
    if (!given || !given->request) return std::nullopt;
    return *given;
}

QWidget* unavailable(QWidget* parent) {
    auto* l = new QLabel(zk::tr(QStringLiteral("wallet_load_failed")), parent);
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(QStringLiteral("wallet_relay_unavailable"));
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}

}  // namespace register_wallet_relay_pages_detail

void registerWalletRelayPages(std::shared_ptr<const WalletRelayDeps> relay, std::shared_ptr<const WalletSendDeps> send) {
    namespace d = register_wallet_relay_pages_detail;
    // The specs outlive this call, so their lambdas hold the shared dependencies by value, which
    // keeps them alive for controllers made later.
    PageSpec create;
    create.bindings.push_back(RouteBinding{[relay](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // A second run of the binding in the same scope leaves the existing controller and its
        // state alone, and the arguments of that run are not read.
        if (routeScopeHolds<WalletRelayCreateController>(registry, {})) return;
        std::optional<WalletSendPreset> preset;
        // Arguments of another type leave the preset empty, and the controller then starts without
        // one.
        if (const auto* given = std::any_cast<WalletSendPreset>(&page.arguments)) preset = *given;
        BaseBinding<WalletRelayCreateController> binding(
            [relay, preset] { return std::make_unique<WalletRelayCreateController>(*relay, preset); }, DepMode::create);
        binding.apply(registry);
    }});
    create.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        return new WalletRelayCreateView(find<WalletRelayCreateController>(), parent);
    };
    AppPages::setPage(RouteId::mainWalletRelayCreate, std::move(create));

    PageSpec wait;
    wait.bindings.push_back(RouteBinding{[relay](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        if (routeScopeHolds<WalletRelayWaitController>(registry, {})) return;
        // An absent WalletRelayWaitArgs is passed on as nullopt rather than refused here, so the
        // page still opens and the controller has to cope with it.
        std::optional<WalletRelayWaitArgs> args;
        if (const auto* given = std::any_cast<WalletRelayWaitArgs>(&page.arguments)) args = *given;
        BaseBinding<WalletRelayWaitController> binding(
            [relay, args] { return std::make_unique<WalletRelayWaitController>(*relay, args); }, DepMode::create);
        binding.apply(registry);
    }});
    wait.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        return new WalletRelayWaitView(find<WalletRelayWaitController>(), parent);
    };
    AppPages::setPage(RouteId::mainWalletRelayWait, std::move(wait));

    PageSpec list;
    list.bindings.push_back(RouteBinding{[relay](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        if (routeScopeHolds<WalletRelayListController>(registry, {})) return;
        // Copied out with the page id, since the factory must not lean on the page reference it
        // was built from.
        const QString id = page.param(QStringLiteral("id"));
        const int pageId = page.id;
        BaseBinding<WalletRelayListController> binding(
            [relay, id, pageId] {
                // An empty parameter becomes nullopt: with no "id" the controller gets none, with
                // "id" set to "r7" it gets "r7".
                auto c = std::make_unique<WalletRelayListController>(*relay, id.isEmpty() ? std::nullopt : std::optional(id));
                c->setRouteId(pageId);
                return c;
            },
            DepMode::create);
        binding.apply(registry);
    }});
    list.page = [](const RoutePage&, QWidget* parent) -> QWidget* {
        return new WalletRelayListView(find<WalletRelayListController>(), parent);
    };
    AppPages::setPage(RouteId::mainWalletRelayList, std::move(list));

    // One controller per request, under the request id: a second page for the
    // same request shows the first one's.
    PageSpec sendRelay;
    sendRelay.bindings.push_back(RouteBinding{[send](const RoutePage& page) {
        const std::optional<WalletSendPreset> preset = d::relayPreset(page);
        // Nothing is bound without a request. The page builder makes the same test and shows the
        // label instead, so it does not look for a controller that was not registered.
        if (!preset) return;
        Registry& registry = routeRegistry(page);
        const QString tag = preset->request->reqid;
        // The tag is part of the lookup: requests "a1" and "a2" get a controller each, while a
        // second page for "a1" stops here.
        if (routeScopeHolds<WalletSendController>(registry, tag)) return;
        const int pageId = page.id;
        BaseBinding<WalletSendController> binding(
            [send, preset, pageId] {
                auto c = std::make_unique<WalletSendController>(*send, preset);
                c->setRouteId(pageId);
                return c;
            },
            DepMode::create, tag);
        binding.apply(registry);
    }});
    sendRelay.page = [](const RoutePage& page, QWidget* parent) -> QWidget* {
        const std::optional<WalletSendPreset> preset = d::relayPreset(page);
        if (!preset) return d::unavailable(parent);
        // The id given to find must be the tag used in the binding, or the lookup would miss the
        // controller.
        return new WalletSendView(find<WalletSendController>(preset->request->reqid), parent);
    };
    AppPages::setPage(RouteId::mainWalletSendRelay, std::move(sendRelay));
}

}  // namespace zk
