/*
 * Turns the caller's dependencies into a route entry for the checkout page. Callbacks the
 * controller needs from the UI are filled in once at registration, and the binding later copies
 * them into a controller for the visited route. The page builder then looks that controller up in
 * the same registry, so the binding has to run before it. The sheets and the view share one recipe
 * for icons and amounts.
 */
#include "features/shop/cart/ui/register_shop_checkout_page.h"

#include "core/controller/base_binding.h"
#include "core/ready_task.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/shop/cart/ui/shop_checkout_sheets.h"
#include "features/shop/cart/ui/shop_checkout_view.h"
#include "models/shop/common/shop_values.h"
#include "models/shop/order/shop_pay_hints.h"
#include "page_parts/shop/promo/ui/shop_coupon_pick_sheet.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/route_binding.h"
#include "services/shop/kit/ui/shop_price_text.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/overlay/overlay_answer.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QUrlQuery>

namespace zk {

namespace register_shop_checkout_page_detail {

ShopCheckoutViewParts viewParts(const ShopCheckoutPageDeps::PayIcon& payIcon) {
    ShopCheckoutViewParts parts;
    parts.payIcon = payIcon;
    parts.amount = [](const ShopAmount& amount, double size, bool bold, const QColor& color, QWidget* parent) -> QWidget* {
        ShopAmountTextArgs args;
        args.size = size;
        // Without bold the weight stays at the default of ShopAmountTextArgs. With it, size 16
        // gives Bold and size 14 gives DemiBold.
        if (bold) args.weight = size >= 16 ? QFont::Bold : QFont::DemiBold;
        args.color = color;
        return new ShopAmountText(amount, args, parent);
    };
    return parts;
}

// Replaces the checkout by the payment page of what it made.
QCoro::Task<> toPayment(ShopCheckoutResult result) {
    // A result without a usable checkout id has no payment page to open, so it ends in a message
    // and a step back towards the cart.
    if (shopCartIdOk(result.checkoutid)) {
        const ShopPayHints hints = result.preview ? ShopPayHints::fromPreview(*result.preview) : ShopPayHints{};
        replaceRoute(RouteId::shopPay, {{QStringLiteral("checkoutid"), result.checkoutid}}, std::any(hints));
    } else {
        SnackbarUtil::say(zk::tr(QStringLiteral("shopc_submitted")), MessageType::success);
        safeBack(routePath(RouteId::shopCart));
    }
    // Nothing is awaited here, so the work above is done by the time the caller gets the task.
    return readyTask();
}

}  // namespace register_shop_checkout_page_detail

void registerShopCheckoutPage(ShopCheckoutPageDeps deps) {
    namespace d = register_shop_checkout_page_detail;
    ShopCheckoutDeps checkout = std::move(deps.checkout);
    // These two defaults give way to what the caller set; the three sheet callbacks below
    // overwrite any given value.
    if (!checkout.submitted) checkout.submitted = d::toPayment;
    if (!checkout.say) checkout.say = [](QString text, MessageType type) { SnackbarUtil::say(text, type); };
    const ShopCheckoutPageDeps::PayIcon payIcon = std::move(deps.payIcon);
    checkout.priceChanged = [payIcon](ShopCheckoutPreview fresh, std::optional<ShopCheckoutPreview> old) {
        // The sheet's button finishes it with true, which is the answer awaited here.
        return overlayAnsweredTrue(AppFormSheet::open(shopPriceChangedSheet(fresh, old, d::viewParts(payIcon))));
    };
    checkout.pick = [payIcon](QString title, QString keyPrefix, QString current, QList<ShopCheckoutPickRow> rows) {
        return sheetAnswer<QString>(shopCheckoutPickSheet(title, keyPrefix, current, rows, d::viewParts(payIcon)));
    };
    checkout.pickCoupon = [](QString title, QString keyPrefix, QString noneLabel, QString current,
                             QList<ShopCouponPickRow> rows) {
        // The title comes first in the callback but last in this call.
        return showShopCouponPickSheet(nullptr, std::move(current), std::move(keyPrefix), std::move(noneLabel),
                                       std::move(rows), std::move(title));
    };
    PageSpec spec;
    spec.bindings.push_back(RouteBinding{[checkout](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // A controller already held for this route is kept, so its state is not replaced.
        if (routeScopeHolds<ShopCheckoutController>(registry, {})) return;
        Json given = Json::object();
        std::optional<ShopBuyNow> buyNow;
        // The pointer form of any_cast gives null on another type, so at most one of these two
        // matches, and other arguments leave both defaults.
        if (const Json* json = std::any_cast<Json>(&page.arguments)) given = *json;
        if (const ShopBuyNow* b = std::any_cast<ShopBuyNow>(&page.arguments)) buyNow = *b;
        QUrlQuery query;
        // Values are encoded again so that a literal percent sign survives: "50%" goes in as
        // "50%25".
        for (auto it = page.query.constBegin(); it != page.query.constEnd(); ++it)
            query.addQueryItem(it.key(), QString::fromLatin1(QUrl::toPercentEncoding(it.value())));
        const ShopCheckoutArgs args = ShopCheckoutArgs::of(given, query, buyNow);
        BaseBinding<ShopCheckoutController> binding(
            [checkout, args] { return std::make_unique<ShopCheckoutController>(checkout, args); }, DepMode::create);
        binding.apply(registry);
    }});
    spec.page = [payIcon](const RoutePage& page, QWidget* parent) -> QWidget* {
        return new ShopCheckoutView(page.registry->find<ShopCheckoutController>(), d::viewParts(payIcon), parent);
    };
    AppPages::setPage(RouteId::shopCheckout, std::move(spec));
}

}  // namespace zk
