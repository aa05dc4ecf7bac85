/*
 * Connects the shop's pages and shared widgets to the shop services: a deps struct is filled with
 * pointers and lambdas, then handed to a page's register call. registerShopUi creates one
 * ShopStorefrontParts, held by the extensions, and the product, store and checkout pages get its
 * address, so a slot is looked up when it is used and not when the page is registered. The lambdas
 * hold raw pointers to the services and the login routes, which must therefore outlive the pages.
 * Guests and signed-in users share the same pages; login state is asked through functions at the
 * moment it matters.
 */
#include "app/startup/ui/register_shop_ui.h"
#include "app/startup/ui/register_shop_morder_ui.h"

#include "app/startup/app_extensions.h"
#include "app/startup/ui/shop_pay_icon.h"
#include "core/keep_captures.h"
#include "core/registry.h"
#include "core/snackbar_util.h"
#include "core/text/count_text.h"
#include "core/translator.h"
#include "features/shop/browse/ui/register_shop_browse_page.h"
#include "features/shop/cart/ui/register_shop_cart_page.h"
#include "features/shop/cart/ui/register_shop_checkout_page.h"
#include "features/shop/fav/ui/register_shop_fav_page.h"
#include "features/shop/home/ui/register_shop_home_page.h"
#include "features/shop/product/ui/register_shop_product_page.h"
#include "features/shop/search/ui/register_shop_search_page.h"
#include "features/shop/store/ui/register_shop_store_page.h"
#include "layout/ui/guest_shell_parts.h"
#include "routing/guards.h"
#include "routing/navigation.h"
#include "services/account/auth/auth_route_state.h"
#include "services/shop/kit/shop_card_pictures.h"
#include "services/shop/media/shop_no_image_pref.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/cart/shop_store_cart.h"
#include "services/shop/kit/ui/shop_card_ref_view.h"
#include "services/shop/media/ui/shop_no_image_tile.h"
#include "services/shop/cart/ui/shop_pick_sheet.h"
#include "services/shop/kit/ui/shop_storefront_parts.h"
#include "services/shop/cart/ui/shop_cart_button.h"
#include "services/shop/cart/ui/shop_pick_panel.h"
#include "services/account/address/address_api.h"
#include "services/account/address/address_pick.h"
#include "services/shop/cart/shop_checkout_keys.h"
#include "services/shop/cart/shop_guest_cart.h"
#include "services/system/pages/system_page_parts.h"

#include <QUrl>
#include <QUrlQuery>

namespace zk {

namespace register_shop_ui_detail {

// The store page ("/shop/store") and its in-store cart.
void registerStorePage(const ShopUiDeps& deps, const ShopStorefrontParts& parts) {
    if (!deps.shop) return;
    ShopServices* shop = deps.shop;
    AuthRouteState* routes = deps.routes;
    const TimeSource* time = deps.time;
    // Both tests are needed: accountSn is itself a function that may be unset, and calling an
    // empty std::function throws. As a lambda it reads the account again on each call, so a login
    // or logout while the page is open is seen.
    const auto loggedIn = [shop] { return shop->deps().accountSn && !shop->deps().accountSn().isEmpty(); };
    ShopStorePageDeps page;
    ShopStoreDeps& store = page.store;
    store.api = &shop->browse();
    store.cache = shop->deps().resident;
    store.loggedIn = loggedIn;
    store.near = [shop] { return shop->places().near(); };
    // Builds a separate cart for one merchant and location. It gets both the server side and the
    // guest side, plus the login test to tell them apart.
    store.makeCart = [shop, loggedIn, time](QString merchantid, QString locationid) {
        ShopStoreCartDeps cart;
        cart.server = shopStoreCartServer(shop->cartApi(), shop->cartCount());
        // Opens the guest cart on the device's local store under kKey. The checkout's guestLines
        // reads the same key, so lines added here as a guest turn up there; change the key in both
        // places or neither.
        cart.guest = [] { return ShopGuestCart(ShopLocalStore::device(QString::fromLatin1(ShopGuestCart::kKey))); };
        cart.time = time;
        cart.loggedIn = loggedIn;
        return std::make_unique<ShopStoreCart>(std::move(cart), merchantid, locationid);
    };
    // Opens the login page and reports whether the user is signed in afterwards. The return route
    // is set before the push, so the login page can already find it. The result comes from
    // loggedIn() and not from how the page closed. If the user backed out, the route is cleared
    // again, or a later, unrelated login would land on this store. The lambda suspends while
    // holding captures, which live in the lambda object and not in the coroutine frame, hence
    // keepCaptures.
    store.login = keepCaptures([routes, loggedIn](QString afterLogin) -> QCoro::Task<bool> {
        if (routes) routes->setAfterLoginRoute(afterLogin);
        auto opening = pushRoute(RouteId::guideLogin);
        co_await opening;
        const bool in = loggedIn();
        if (!in && routes) routes->setAfterLoginRoute(std::nullopt);
        co_return in;
    });
    // Captures nothing, and the arguments are a by-value parameter kept in the coroutine frame, so
    // this one can suspend without keepCaptures.
    store.checkout = [](Json arguments) -> QCoro::Task<> {
        auto opening = pushRoute(RouteId::shopCheckout, {}, std::any(arguments));
        co_await opening;
    };
    store.warn = [](QString key) { SnackbarUtil::say(zk::tr(key), MessageType::warn); };
    store.notice = [](QString key, QMap<QString, QString> args, bool warning) {
        SnackbarUtil::say(zk::trCountOf(key, args), warning ? MessageType::warn : MessageType::success);
    };
    store.meta = [shop](QString country) -> QCoro::Task<std::optional<ShopBrowseMeta>> {
        // An empty country means the caller has none of its own; the shopper's current place
        // decides then.
        if (country.isEmpty()) country = shop->places().country();
        return shop->meta().get(country);
    };
    store.follow = [shop](QString merchantid, bool on) {
        return shop->favApi().set(ShopFavEntry::kStore, std::move(merchantid), on);
    };
    store.guestFollowed = [shop](QString merchantid) { return shop->guestFav().isOn(ShopGuestFavItem::kStore, merchantid); };
    store.guestFollow = [shop](QString merchantid, bool on) {
        return shop->guestFav().set(ShopGuestFavItem::kStore, merchantid, QString(), on);
    };
    // The address is kept, not a copy: the parts belong to the extensions, and a copy would freeze
    // the slots as they are now.
    const ShopStorefrontParts* storefront = &parts;
    store.canPick = [storefront] { return bool(storefront->pickSheet); };
    // Shows the pick sheet for one product and waits for it to close. The cart comes by reference
    // and may die with its page while the sheet is still up, so it is read before the wait and
    // reached through the QPointer afterwards.
    store.pick = keepCaptures([storefront](ShopStoreCart& cart, ShopProductItem item) -> QCoro::Task<> {
        if (!storefront->pickSheet) co_return;
        QPointer<ShopStoreCart> guard(&cart);
        ShopPickSheetArgs args;
        args.merchantid = item.merchantid;
        // Location "0" is handed to the sheet as an empty id, any other unchanged: "0" becomes "",
        // while "17" stays "17".
        args.locationid = cart.locationId() == QLatin1String("0") ? QString() : cart.locationId();
        args.productid = item.productid;
        args.add = [guard](ShopCartAddReq req) -> QCoro::Task<ShopCartAddResult> {
            // The store page closed under the sheet: nothing took the line.
            if (!guard) co_return ShopCartAddResult{ShopCartAddState::failed, std::nullopt, {}};
            co_return shopStoreCartAddFor(*guard, req, [] {
                SnackbarUtil::say(zk::trCount(QStringLiteral("shopc_local_full"), 200),
                                  MessageType::warn);
            });
        };
        auto picking = storefront->pickSheet(std::move(args));
        co_await picking;
    });
    // Copied by value when given; with a null pointer the deps keep their own default.
    if (time) store.time = *time;
    page.media = &shop->mediaStore();
    page.shop = shop;
    page.storefront = storefront;
    page.qrEntries = deps.qrEntries;
    registerShopStorePage(std::move(page));
}

// The storefront's cart button: its badge over the shared count, opening "/shop/cart".
void fillCartButton(ShopStorefrontParts& parts, ShopServices* shop) {
    // Without a shop the slot stays empty, so code that uses cartButton has to test it first.
    if (!shop) return;
    parts.cartButton = [shop](QWidget* parent) -> QWidget* {
        return new ShopCartButton(shop->cartCount(), []() -> QCoro::Task<> {
            auto opening = pushRoute(RouteId::shopCart);
            co_await opening;
        }, parent);
    };
}

// The cart's pick on the product page and the pick sheet over cards and store rows.
void registerPickUi(ShopStorefrontParts& parts, const ShopUiDeps& deps) {
    ShopServices* shop = deps.shop;
    if (!shop) return;
    // Copied out here because the sheet's lambda runs long after this call. With no time source
    // given, the system's is used.
    const TimeSource clock = deps.time ? *deps.time : TimeSource::system();
    parts.pickPanel = [](ShopPickPanelArgs args, QWidget* parent) -> QWidget* {
        return new ShopPickPanel(std::move(args), parent);
    };
    // Sheet deps are built anew for each opening, and near is passed as a function, so the sheet
    // asks for the place when it needs it.
    parts.pickSheet = [shop, clock](ShopPickSheetArgs args) {
        ShopPickSheetDeps sheet;
        sheet.api = &shop->browse();
        sheet.near = [shop] { return shop->places().near(); };
        sheet.time = clock;
        return showShopPickAndAdd(std::move(args), std::move(sheet));
    };
}

// The checkout page ("/shop/checkout") over the cart client, the address book and the login.
void registerCheckoutPage(const ShopUiDeps& deps, const ShopStorefrontParts& parts) {
    if (!deps.shop) return;
    ShopServices* shop = deps.shop;
    AuthRouteState* routes = deps.routes;
    ShopCheckoutPageDeps page;
    const ShopStorefrontParts* storefront = &parts;
    // Looks the slot up at each call and returns null when nothing fills it, so a payment option
    // can be without an icon.
    page.payIcon = [storefront](const ShopPayOption& option, QWidget* parent) -> QWidget* {
        return storefront->payIcon ? storefront->payIcon(option, parent) : nullptr;
    };
    ShopCheckoutDeps& c = page.checkout;
    c.api = &shop->cartApi();
    c.count = &shop->cartCount();
    c.guestData = &shop->guestData();
    // The parked buy-now outlives every checkout page.
    c.slot = std::make_shared<ShopBuyNowSlot>(deps.time ? deps.time->clock : &Clock::registered());
    // An empty string stands for no account, whether the function is unset or nobody is signed in.
    c.accountSn = [shop] { return shop->deps().accountSn ? shop->deps().accountSn() : QString(); };
    // Reads the device's guest cart afresh on each call. A cart that yields no value counts as an
    // empty list, so the checkout needs no separate case for it.
    c.guestLines = [] {
        return ShopGuestCart(ShopLocalStore::device(QString::fromLatin1(ShopGuestCart::kKey))).items().value_or(QList<ShopGuestCartLine>());
    };
    // Shared by the default and the picked address, so both reach the checkout in the same shape,
    // with the masked phone number.
    const auto brief = [](const AddrBrief& a) { return ShopCheckoutAddr{a.addrid, a.name, a.phone_mask, addrLine(a)}; };
    HttpProvider* http = shop->deps().http;
    // Chooses the address shown first: the first row marked default, else the first row, else
    // nothing. With rows A, B (default), C it gives B; with no row marked it gives A; an empty
    // list gives nullopt. The empty test must stay ahead of first(), which may not be called on an
    // empty list.
    c.defaultAddress = keepCaptures([http, brief]() -> QCoro::Task<std::optional<ShopCheckoutAddr>> {
        AddressApi api = AddressApi::overHttp(http);
        const AddressList list = co_await api.list();
        for (const AddrBrief& a : list.rows)
            if (a.is_default) co_return brief(a);
        if (list.rows.isEmpty()) co_return std::nullopt;
        co_return brief(list.rows.first());
    });
    c.pickAddress = keepCaptures([brief]() -> QCoro::Task<std::optional<ShopCheckoutAddr>> {
        const std::optional<AddrBrief> picked = co_await zk::pickAddress();
        if (!picked) co_return std::nullopt;
        co_return brief(*picked);
    });
    // Takes the return route from the target's "then" and opens the login page, whatever path the
    // target has. For a query of "then=%2Fshop%2Fcheckout" the full decoding gives
    // "/shop/checkout". The route is set before the page opens.
    c.open = [routes](QString target) {
        // The login page comes back to the route its "then" names.
        const QString then = QUrlQuery(QUrl(target).query()).queryItemValue(QStringLiteral("then"), QUrl::FullyDecoded);
        if (routes) routes->setAfterLoginRoute(then);
        openRoute(RouteId::guideLogin);
    };
    registerShopCheckoutPage(std::move(page));
}

}  // namespace register_shop_ui_detail

// Makes the parts bag before any page, since the pages take its address; the returned reference
// holds as long as the extensions keep the bag. Without a shop the product, store and checkout
// pages and the pick and cart-button slots are left out, but the no-image tile, the pay icon and
// the cart page are still registered, the cart page with a null shop.
ShopStorefrontParts& registerShopUi(AppExtensions& extensions, ShopUiDeps deps) {
    extensions.systemPage.shopNoImageTile = [](QWidget* parent) -> QWidget* {
        return new ShopNoImageTile(ShopNoImagePref(), parent);
    };
    ShopStorefrontParts& parts = extensions.keep(std::make_unique<ShopStorefrontParts>());
    register_shop_ui_detail::registerPickUi(parts, deps);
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
    register_shop_ui_detail::registerStorePage(deps, parts);
    register_shop_ui_detail::fillCartButton(parts, deps.shop);
    fillShopPayIcon(parts);
    registerShopCartPage(ShopCartPageDeps{deps.shop, deps.time});
    register_shop_ui_detail::registerCheckoutPage(deps, parts);
    registerShopMOrderUi(extensions, deps);
    return parts;
}

// Without a shop neither the page nor the guest shell's shopHome is set. The clock is copied
// because shopHome builds its body later, after this call has returned; the signed-in test comes
// from the shell with each build.
void registerShopFavUi(ShopServices* shop, GuestShellParts& guest, const TimeSource* time) {
    if (!shop) return;
    registerShopFavPage(ShopFavPageDeps{shop, {}});
    const TimeSource clock = time ? *time : TimeSource::system();
    guest.shopHome = [shop, clock](QWidget* parent, std::function<bool()> signedIn) {
        return makeShopHomeBodyOver(*shop, std::move(signedIn), clock, parent);
    };
}

void registerShopSearchUi(ShopServices& shop, const TimeSource& time, std::function<bool()> signedIn) {
    // "/shop/home" itself is the shop shell's, which shows the home as its first tab.
    (void)signedIn;
    registerShopSearchPage(shopSearchDeps(shop, time));
}

// Must run before shopStoreRowOf, which takes the list returned here. The registry owns the card
// pictures, and the result just lends a pointer to them, so the browse page and the store rows
// share one set of decoded images.
ShopListUi registerShopListUi(Registry& reg, ShopServices& shop) {
    ShopListUi out;
    out.pictures = reg.put(std::make_unique<ShopCardPictures>(&shop.mediaStore()), QStringLiteral("shop_cards"), true);

    auto browse = std::make_shared<ShopBrowsePageDeps>();
    browse->controller.api = &shop.browse();
    browse->controller.categories = &shop.categories();
    browse->controller.metas = &shop.meta();
    browse->controller.cache = shop.deps().resident;
    ShopPlaces* places = &shop.places();
    // Country and position are passed as functions, so the page asks for the current place and
    // doesn't keep the one from start-up.
    browse->controller.place.country = [places] { return places->country(); };
    browse->controller.place.near = [places] { return places->near(); };
    browse->controller.place.changes = &places->changes();
    browse->controller.noImageInitial = [] { return shopNoImageInitial(); };
    browse->controller.noImageNow = [] { return shopAutoNoImage(); };
    if (shop.deps().time) browse->controller.time = *shop.deps().time;
    browse->view.pictures = out.pictures;
    browse->view.icons = shop.shopIcons();
    registerShopBrowsePage(std::move(browse));
    return out;
}

// Returns a factory that makes one store card per call. It copies the two pointers it needs and
// not the references, so the list may be a temporary but the shop and the pictures must outlive
// the factory. The widget has no parent: the caller must place it in a layout or otherwise own it.
// For merchant "M7" a leg is named "balance_txn_leg_M7", which keeps several legs on one page
// apart.
std::function<QWidget*(const QString&, bool)> shopStoreRowOf(ShopServices& shop, const ShopListUi& list) {
    ShopServices* services = &shop;
    ShopCardPictures* pictures = list.pictures;
    return [services, pictures](const QString& merchantid, bool leg) -> QWidget* {
        ShopCardRefArgs args;
        args.batcher = &services->cards();
        args.pictures = pictures;
        auto* view = new ShopCardRefView(ShopCardRef::store(merchantid), ShopViewMode::text, args);
        // A leg of a split payment carries its own key, as the plain text did.
        view->setObjectName(leg ? QStringLiteral("balance_txn_leg_") + merchantid : QStringLiteral("balance_txn_store_card"));
        return view;
    };
}

}  // namespace zk
