/*
 * Registers the product page with the router and joins the shop's services to its controller and
 * view. When the route opens, the binding makes the controller, the page builder finds it, wraps
 * it in a view and only then opens it with the route's arguments. The controller and the view get
 * their services as callbacks, so neither reaches for ShopServices itself. Those callbacks keep
 * the plain shop, time and parts pointers, which therefore have to outlive the pages.
 */
#include "features/shop/product/ui/register_shop_product_page.h"

#include "core/controller/base_binding.h"
#include "core/translator.h"
#include "features/shop/product/shop_product_controller.h"
#include "features/shop/product/ui/shop_product_view.h"
#include "routing/app_pages.h"
#include "routing/navigation.h"
#include "routing/route_binding.h"
#include "services/shop/fav/shop_fav_api.h"
#include "services/shop/kit/shop_local.h"
#include "services/shop/fav/shop_local_fav.h"
#include "services/shop/places/shop_places.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "services/shop/kit/ui/shop_price_text.h"
#include "services/shop/product/ui/shop_product_gallery.h"
#include "services/shop/store/ui/shop_store_logo.h"
#include "services/shop/kit/ui/shop_storefront_parts.h"
#include "services/shop/cart/shop_guest_cart.h"
#include "themes/themes.h"
#include "widgets/ui/app_icons.h"

#include <QPointer>
#include <QPushButton>

namespace zk {

namespace register_shop_product_page_detail {

// Fills the controller's dependencies from the shop's services. The guest cart, guest favourites,
// trail and nearby position are callbacks, so they are fetched when the controller asks and not
// frozen at the moment the page is made.
std::unique_ptr<ShopProductController> makeController(const ShopProductPageDeps& deps) {
    ShopServices* shop = deps.shop;
    ShopProductDeps d;
    d.api = &shop->browse();
    d.cache = shop->deps().resident;
    d.cartApi = &shop->cartApi();
    d.cartCount = &shop->cartCount();
    const TimeSource* time = deps.time;
    d.guestCart = [time] {
        // Each call builds a new guest cart over the device store under the cart's own key.
        // Without a time source the cart gets an empty clock.
        return ShopGuestCart(ShopLocalStore::device(QString::fromLatin1(ShopGuestCart::kKey)), time ? time->clock : nullptr);
    };
    d.guestFav = [shop] { return shop->guestFav(); };
    d.trail = [shop] { return shop->trail(); };
    d.signedIn = deps.signedIn;
    d.lang = deps.lang;
    d.near = [shop] { return shop->places().near(); };
    d.favSet = [shop](QString merchantid, QString productid, bool on) {
        return shopFavSwitch(shop->favApi(), ShopFavEntry::kProduct, std::move(merchantid), std::move(productid), on);
    };
    d.time = time ? *time : TimeSource::system();
    // Uses the same test as the view's pick panel below, so the controller counts on a panel
    // exactly when the view is given one.
    d.pickPanel = deps.parts && deps.parts->pickPanel;
    return std::make_unique<ShopProductController>(std::move(d));
}

// Builds the widget factories the view draws with. Optional blocks are set only when the
// storefront parts offer them, and the view takes an unset factory as "leave this out".
ShopProductViewParts viewParts(const ShopProductPageDeps& deps, ShopProductController& c) {
    ShopServices* shop = deps.shop;
    const ShopStorefrontParts* parts = deps.parts;
    ShopProductViewParts v;
    v.gallery = [shop](const ShopProductDetail& detail, std::function<void()> pending, QWidget* parent) -> QWidget* {
        ShopProductGalleryArgs a;
        a.media = detail.media;
        a.owner = ShopMediaRef{false, detail.merchantid, detail.productid, detail.locationid};
        a.name = detail.title;
        // The view passes its refresh here, so a timeout reported by the gallery reloads the
        // product.
        a.onPendingTimeout = std::move(pending);
        a.ports = shop->mediaPorts();
        return new ShopProductGallery(std::move(a), parent);
    };
    v.storeLogo = [shop](const ShopDetailStore& store, const QString& merchantid, QWidget* parent) -> QWidget* {
        ShopStoreLogoArgs a;
        a.name = store.name;
        a.logo = store.logoMedia;
        a.merchantid = merchantid;
        a.size = 32;
        a.ports = shop->mediaPorts();
        a.icons = shop->shopIcons();
        return new ShopStoreLogo(std::move(a), parent);
    };
    v.price = [](const QString& amount, const QString& currency, bool ranged, int size, QWidget* parent) -> QWidget* {
        ShopPriceTextArgs a;
        a.amount = amount;
        a.currency = currency;
        a.ranged = ranged;
        a.size = size;
        a.weight = 700;
        // The colour is read when the price widget is made; a widget already standing keeps the
        // one it got.
        a.color = presentThemeColor().dangerAction();
        return new ShopPriceText(std::move(a), parent);
    };
    v.featureOff = [](QWidget* parent) { return shopFeatureOffPanel(QStringLiteral("shop_product_off"), parent); };
    if (parts && parts->cartButton) v.cartButton = [parts](QWidget* parent) { return parts->cartButton(parent); };
    v.shareButton = [parts](const ShopProductDetail& detail, QWidget* parent) -> QWidget* {
        ShopShareTarget target;
        target.kind = ShopShareTarget::Kind::product;
        target.merchantid = detail.merchantid;
        target.productid = detail.productid;
        target.title = detail.title;
        // first() needs a non-empty list, so a product without media is shared without a cover.
        if (!detail.media.isEmpty()) target.cover = detail.media.first();
        target.restricted = !detail.visPublic;
        // Shown only while the sheet offers something for the product.
        if (!parts || !parts->shareAvailable || !parts->share || !parts->shareAvailable(target)) return nullptr;
        auto* button = new QPushButton(parent);
        button->setObjectName(QStringLiteral("shop_product_share"));
        button->setFlat(true);
        button->setIcon(AppIcons::themed(AppIcon::share));
        button->setToolTip(zk::tr(QStringLiteral("shopv_share")));
        // The target is captured by value: a click shares the product as it was when the button
        // was made, even if the controller's detail has been replaced since.
        QObject::connect(button, &QPushButton::clicked, button, [parts, target] { parts->share(target); });
        return button;
    };
    if (parts && parts->pickPanel) {
        // The factory is kept by the view and the callback by the panel, so both watch the
        // controller through a QPointer and do nothing once it is gone.
        QPointer<ShopProductController> controller(&c);
        v.pickPanel = [parts, controller](QWidget* parent) -> QWidget* {
            if (!controller) return nullptr;
            const ShopProductState& s = controller->state().get();
            if (!s.detail) return nullptr;
            // The panel's own copy: a refresh that replaces the page's detail leaves it standing.
            auto held = std::make_shared<const ShopProductDetail>(*s.detail);
            ShopPickPanelArgs a;
            // The panel gets a plain pointer into the copy. The copy lives as long as the changed
            // callback, which holds the shared pointer; dropping held from that capture would
            // leave a.detail dangling when this function returns.
            a.detail = held.get();
            // The panel edits the controller's own stores in place. Nothing else reports the edit,
            // so it counts for the page only after the changed callback has called pickChanged().
            a.specPick = controller->specStore();
            a.pick = controller->stateStore();
            a.changed = [controller, held] {
                if (controller) controller->pickChanged();
            };
            // These three values are taken once, while the panel is made. The view compares the
            // same three in refreshPick() and asks for a new panel when one differs.
            a.showErrors = controller->pick().get().checked;
            a.enabled = !s.adding;
            a.errorTick = controller->pick().get().errorTick;
            return parts->pickPanel(std::move(a), parent);
        };
    }
    if (parts && parts->promoBlock) {
        QPointer<ShopProductController> controller(&c);
        v.promoBlock = [parts, controller](QWidget* parent) -> QWidget* {
            if (!controller) return nullptr;
            // The block gets the address of the controller's refresh counter, not its present
            // value, so it can follow later pulls to refresh. The counter belongs to the
            // controller and goes with it.
            return parts->promoBlock(controller->args().merchantid, controller->args().productid,
                                     &controller->refreshTick(), parent);
        };
    }
    if (parts && parts->reviewBlock) {
        QPointer<ShopProductController> controller(&c);
        v.reviewBlock = [parts, controller](QWidget* parent) -> QWidget* {
            if (!controller) return nullptr;
            return parts->reviewBlock(19, controller->args().productid, &controller->refreshTick(), parent);
        };
    }
    v.openStore = [](const QString& merchantid, const QString& locationid) {
        QVariantMap args{{QStringLiteral("merchantid"), merchantid}};
        // An empty location is left out of the arguments, so the store page sees no key instead of
        // a blank id.
        if (!locationid.isEmpty()) args.insert(QStringLiteral("locationid"), locationid);
        openRoute(RouteId::shopStore, {}, args);
    };
    v.back = [] { safeBack(routePath(RouteId::shopHome)); };
    return v;
}

}  // namespace register_shop_product_page_detail

void registerShopProductPage(ShopProductPageDeps deps) {
    namespace d = register_shop_product_page_detail;
    // Without the shop's services there is nothing to build from, and the route stays
    // unregistered.
    if (!deps.shop) return;
    // The binding and the page builder outlive this call; they share one constant copy of the
    // dependencies.
    auto shared = std::make_shared<const ShopProductPageDeps>(std::move(deps));
    PageSpec entry;
    entry.bindings.push_back(
        bindController<ShopProductController>([shared] { return d::makeController(*shared); }, DepMode::create));
    entry.page = [shared](const RoutePage& page, QWidget* parent) -> QWidget* {
        ShopProductController& c = find<ShopProductController>();
        auto* view = new ShopProductView(c, d::viewParts(*shared, c), parent);
        // The view comes first: its constructor subscribes to the controller, so the changes that
        // open() sets off reach a page already listening. open() may run only once per page, and
        // this is its one call here.
        c.open(ShopProductArgs::of(page.arguments, page.query));
        return view;
    };
    AppPages::setPage(RouteId::shopProduct, std::move(entry));
}

}  // namespace zk
