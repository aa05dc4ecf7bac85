#include "app/startup/ui/register_shop_ui.h"

#include "app/startup/app_extensions.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "features/shop_fav/ui/register_shop_fav_page.h"
#include "features/shop_product/ui/register_shop_product_page.h"
#include "features/shop_store/ui/register_shop_store_page.h"
#include "layout/ui/guest_shell_parts.h"
#include "routing/guards.h"
#include "routing/navigation.h"
#include "services/auth/auth_route_state.h"
#include "services/shop/shop_services.h"
#include "services/shop/shop_store_cart.h"
#include "services/shop/ui/shop_location_bar.h"
#include "services/shop/ui/shop_no_image_tile.h"
#include "services/shop/ui/shop_storefront_parts.h"
#include "services/system_pages/system_page_parts.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"
#include "widgets/ui/app_status_panel.h"

#include <QVBoxLayout>

namespace zk {

namespace register_shop_ui_detail {

// Until the shop home's body is here: the buyer's place and the shop's name.
QWidget* guestShopStandIn(ShopServices* shop, QWidget* parent) {
    auto* body = new QWidget(parent);
    auto* box = new QVBoxLayout(body);
    box->setContentsMargins(24, 24, 24, 24);
    box->addWidget(new ShopLocationBar(&shop->places(), shopPlacePageOpener(), body));
    AppStatusPanelArgs args;
    args.icon = AppIcons::icon(AppIcon::storefront, presentThemeColor().primary(), AppStatusPanel::kIconSize);
    args.iconColor = presentThemeColor().primary();
    args.title = zk::tr(QStringLiteral("shop_preview"));
    args.description = zk::tr(QStringLiteral("guest_placeholder"));
    box->addWidget(new AppStatusPanel(args, body));
    box->addStretch(1);
    return body;
}

// The store page ("/shop/store") and its in-store cart.
void registerStorePage(const ShopUiDeps& deps) {
    if (!deps.shop) return;
    ShopServices* shop = deps.shop;
    AuthRouteState* routes = deps.routes;
    const TimeSource* time = deps.time;
    const auto loggedIn = [shop] { return shop->deps().accountSn && !shop->deps().accountSn().isEmpty(); };
    ShopStorePageDeps page;
    ShopStoreDeps& store = page.store;
    store.api = &shop->browse();
    store.cache = shop->deps().resident;
    store.loggedIn = loggedIn;
    store.near = [shop] { return shop->places().near(); };
    store.makeCart = [shop, loggedIn, time](QString merchantid, QString locationid) {
        ShopStoreCartDeps cart;
        cart.server = shopStoreCartServer(shop->cartApi(), shop->cartCount());
        cart.guest = [] { return ShopGuestCart(ShopLocalStore::device(QString::fromLatin1(ShopGuestCart::kKey))); };
        cart.time = time;
        cart.loggedIn = loggedIn;
        return std::make_unique<ShopStoreCart>(std::move(cart), merchantid, locationid);
    };
    store.login = [routes, loggedIn](QString afterLogin) -> QCoro::Task<bool> {
        if (routes) routes->setAfterLoginRoute(afterLogin);
        auto opening = pushRoute(RouteId::guideLogin);
        co_await opening;
        const bool in = loggedIn();
        if (!in && routes) routes->setAfterLoginRoute(std::nullopt);
        co_return in;
    };
    store.checkout = [](Json arguments) -> QCoro::Task<> {
        auto opening = pushRoute(RouteId::shopCheckout, {}, std::any(arguments));
        co_await opening;
    };
    store.warn = [](QString key) { SnackbarUtil::say(zk::tr(key), MessageType::warn); };
    page.media = &shop->mediaStore();
    registerShopStorePage(std::move(page));
}

}  // namespace register_shop_ui_detail

ShopStorefrontParts& registerShopUi(AppExtensions& extensions, ShopUiDeps deps) {
    extensions.systemPage.shopNoImageTile = [](QWidget* parent) -> QWidget* {
        return new ShopNoImageTile(ShopNoImagePref(), parent);
    };
    ShopStorefrontParts& parts = extensions.keep(std::make_unique<ShopStorefrontParts>());
    if (ShopServices* shop = deps.shop) {
        // The product page.
        ShopProductPageDeps product;
        product.shop = shop;
        product.time = deps.time;
        product.parts = &parts;
        product.signedIn = [] { return loggedInNow(); };
        product.lang = shop->deps().localeCode;
        registerShopProductPage(std::move(product));
    }
    register_shop_ui_detail::registerStorePage(deps);
    return parts;
}

void registerShopFavUi(ShopServices* shop, GuestShellParts& guest) {
    if (!shop) return;
    registerShopFavPage(ShopFavPageDeps{shop, {}});
    guest.shopHome = [shop](QWidget* parent, std::function<bool()>) {
        return register_shop_ui_detail::guestShopStandIn(shop, parent);
    };
}

}  // namespace zk
