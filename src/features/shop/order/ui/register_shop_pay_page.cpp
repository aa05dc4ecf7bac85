/*
 * Registers the payment route with a binding that creates its controller and a page that lays the
 * view over it. Hooks the caller left unset get the app's own sheets, toasts and routes first,
 * because the binding captures the finished set by value and uses it for each new controller.
 */
#include "features/shop/order/ui/register_shop_pay_page.h"

#include "core/controller/base_binding.h"
#include "core/net/app_lifecycle.h"
#include "core/snackbar_util.h"
#include "features/shop/order/ui/shop_pay_sheets.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/route_binding.h"

namespace zk {

void registerShopPayPage(ShopPayPageDeps deps) {
    ShopPayDeps pay = std::move(deps.pay);
    if (!pay.say) pay.say = [](QString text, MessageType type) { SnackbarUtil::say(text, type); };
    if (!pay.askHash) pay.askHash = [](std::function<bool(const QString&)> valid) { return askShopPayHash(std::move(valid)); };
    if (!pay.claimSheet) pay.claimSheet = [](ShopPayClaimOps ops) { return showShopPayClaimSheet(std::move(ops)); };
    if (!pay.viewOrders) pay.viewOrders = [] { replaceRoute(RouteId::shopOrders); };
    if (!pay.backToCart) pay.backToCart = [] { replaceRoute(RouteId::shopCart); };
    AppLifecycle* lifecycle = deps.lifecycle;
    PageSpec spec;
    spec.bindings.push_back(RouteBinding{[pay, lifecycle](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // A scope that already holds a controller keeps it, so applying the binding again does not
        // register a second one over the running checkout.
        if (routeScopeHolds<ShopPayController>(registry, {})) return;
        const QString checkoutid = page.query.value(QStringLiteral("checkoutid"));
        // Anything but the checkout's hints counts as none.
        ShopPayHints hints;
        // The pointer form of any_cast gives null instead of throwing when the arguments are empty
        // or of another type, which leaves the default hints.
        if (const ShopPayHints* given = std::any_cast<ShopPayHints>(&page.arguments)) hints = *given;
        BaseBinding<ShopPayController> binding(
            [pay, checkoutid, hints, lifecycle] {
                auto c = std::make_unique<ShopPayController>(pay, checkoutid, hints);
                if (lifecycle) {
                    ShopPayController* page = c.get();
                    // The controller is also the connection's context, so Qt drops the connection
                    // when it is destroyed and the raw pointer is not used afterwards. States
                    // other than these three leave the background flag as it was.
                    QObject::connect(lifecycle, &AppLifecycle::stateChanged, page, [page](AppLifecycle::State state) {
                        if (state == AppLifecycle::State::paused || state == AppLifecycle::State::hidden)
                            page->setBackground(true);
                        else if (state == AppLifecycle::State::resumed)
                            page->setBackground(false);
                    });
                }
                return c;
            },
            DepMode::create);
        binding.apply(registry);
    }});
    spec.page = [view = deps.view](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new ShopPayView(page.registry->find<ShopPayController>(), view, parent);
    };
    AppPages::setPage(RouteId::shopPay, std::move(spec));
}

}  // namespace zk
