/*
 * Wires the store page into the router and fills the table of callbacks through which its views
 * reach the shop's shared components. shopStoreViewParts builds that table from lambdas and leaves
 * some entries unset when a dependency is missing, so the views test an entry before they use it.
 * registerShopStorePage gives the route two halves: a binding that puts a ShopStoreController into
 * the route's registry, and a page builder that finds it there and hands it to a new
 * ShopStoreView. The dependencies are divided to match: the controller's share is moved out first,
 * the rest goes into a shared pointer held by the page builder.
 */
#include "features/shop/store/ui/register_shop_store_page.h"

#include "core/controller/base_binding.h"
#include "core/ready_task.h"
#include "core/translator.h"
#include "features/shop/store/ui/shop_store_cart_views.h"
#include "features/shop/store/ui/shop_store_view.h"
#include "routing/app_pages.h"
#include "models/shop/common/shop_values.h"
#include "routing/route_binding.h"
#include "services/shop/kit/shop_card_pictures.h"
#include "services/shop/share/shop_link.h"
#include "services/shop/kit/ui/shop_feature_off_panel.h"
#include "services/shop/share/ui/shop_link_copy.h"
#include "services/shop/kit/ui/shop_paged_list_view.h"
#include "services/shop/kit/ui/shop_price_text.h"
#include "services/shop/cart/ui/shop_qty_stepper.h"
#include "services/shop/store/ui/shop_store_links.h"
#include "services/shop/store/ui/shop_store_logo.h"
#include "services/shop/kit/ui/shop_storefront_parts.h"
#include "services/shop/kit/shop_services.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QVariantMap>

namespace zk {

// The lambdas keep the raw pointers pictures, deps->shop and deps->storefront, so these must
// outlive the views built from the result. The deps struct itself is read during this call and not
// afterwards.
ShopStoreViewParts shopStoreViewParts(ShopCardPictures* pictures, const ShopStorePageDeps* deps) {
    ShopStoreViewParts parts;
    parts.featureOff = [](const QString& key, QWidget* parent) { return shopFeatureOffPanel(key, parent); };
    parts.items = [pictures](ShopPagedList& list, int viewMode, ShopStoreCardAction actionOf, QWidget* parent) -> QWidget* {
        ShopPagedListViewArgs args;
        args.actionOf = std::move(actionOf);
        args.keyPrefix = QStringLiteral("shop_store_items");
        args.pictures = pictures;
        // 1 is text and 3 is large; 2 and any unknown number fall back to thumb.
        // ShopStoreView::refillItems turns the mode back into these same numbers, so both mappings
        // have to change together.
        args.mode = viewMode == 1 ? ShopViewMode::text : viewMode == 3 ? ShopViewMode::large : ShopViewMode::thumb;
        return new ShopPagedListView(list, args, parent);
    };
    parts.amount = [](const ShopAmount& amount, double size, bool bold, const QColor& color, QWidget* parent) -> QWidget* {
        ShopAmountTextArgs args;
        args.size = size;
        // Without bold the weight stays at the component's default. The cart bar asks for size 16
        // and gets Bold, a cart row asks for 14 and gets DemiBold.
        if (bold) args.weight = size >= 16 ? QFont::Bold : QFont::DemiBold;
        args.color = color;
        return new ShopAmountText(amount, args, parent);
    };
    parts.stepper = [](ShopStoreStepperArgs given, QWidget* parent) -> QWidget* {
        ShopQtyStepperArgs args;
        args.value = given.value;
        args.kind = given.typed ? ShopStepperKind::qty : ShopStepperKind::direct;
        args.rule = given.rule;
        args.keyPrefix = given.keyPrefix;
        args.onChanged = std::move(given.onChanged);
        args.onRemove = std::move(given.onRemove);
        return new ShopQtyStepper(args, parent);
    };
    // Null deps count as no services and no storefront; the cart sheet is built that way.
    ShopServices* shop = deps ? deps->shop : nullptr;
    parts.storeLogo = [shop](const ShopStoreInfo& info, int size, QWidget* parent) -> QWidget* {
        ShopStoreLogoArgs a;
        a.name = info.name;
        a.logo = info.logoMedia;
        // Without logo media the logo's picture name resolves against the image base.
        a.imageBase = info.imageBase;
        a.imagePath = info.logo;
        a.merchantid = info.merchantId;
        a.size = size;
        if (shop) {
            a.ports = shop->mediaPorts();
            a.icons = shop->shopIcons();
        }
        return new ShopStoreLogo(std::move(a), parent);
    };
    // Without a storefront the entries for sharing, contact, clone bar, promo block and reviews
    // stay empty, and the view leaves those controls out.
    if (const ShopStorefrontParts* storefront = deps ? deps->storefront : nullptr) {
        const auto target = [](const ShopStoreInfo& info) {
            ShopShareTarget t;
            t.kind = ShopShareTarget::Kind::store;
            t.merchantid = info.merchantId;
            t.title = info.name;
            t.cover = info.logoMedia;
            t.restricted = info.restricted;
            return t;
        };
        // Also tests storefront->share, because parts.share is set below in any case: the view's
        // own test of that entry would pass even with nothing behind it.
        parts.shareAvailable = [storefront, target](const ShopStoreInfo& info) {
            return storefront->shareAvailable && storefront->share && storefront->shareAvailable(target(info));
        };
        parts.share = [storefront, target](const ShopStoreInfo& info) {
            if (storefront->share) storefront->share(target(info));
        };
        // Tested once, while the table is built, as are promoBlock and reviewsTab below: an empty
        // entry tells the view to add no widget. These hooks must be in place before the page is
        // built, while share and contact are looked up at the moment of use.
        if (storefront->cloneBar)
            parts.cloneBar = [storefront](const ShopStoreInfo& info, QWidget* parent) { return storefront->cloneBar(info, parent); };
        parts.contactable = [storefront](int kind) { return storefront->contactable && storefront->contact && storefront->contactable(kind); };
        parts.contact = [storefront](const ShopStoreInfo& info) {
            if (storefront->contact) storefront->contact(info.merchantId, info.name);
        };
        if (storefront->promoBlock)
            parts.promoBlock = [storefront](const QString& merchantid, const Rx<int>* revision, QWidget* parent) {
                return storefront->promoBlock(merchantid, QString(), revision, parent);
            };
        if (storefront->reviewsTab)
            parts.reviews = [storefront](const QString& merchantid, const Rx<int>* revision, QWidget* parent) {
                return storefront->reviewsTab(17, merchantid, revision, parent);
            };
    }
    // A copy, so the QR card's entries do not depend on deps after the return.
    const auto entries = deps ? deps->qrEntries : decltype(ShopStorePageDeps::qrEntries){};
    const auto qrArgs = [shop, entries](const ShopStoreInfo& info) {
        ShopStoreQrArgs a;
        a.merchantid = info.merchantId;  // checked again where it becomes a link or a file name
        a.name = info.name;
        a.logo = info.logoMedia;
        if (shop) {
            a.ports = shop->mediaPorts();
            a.icons = shop->shopIcons();
        }
        a.entries = entries;
        return a;
    };
    parts.linkRows = [qrArgs](const ShopStoreInfo& info, QWidget* parent) { return shopStoreLinkRows(qrArgs(info), parent); };
    parts.linkMenu = [qrArgs](const ShopStoreInfo& info) -> QList<MenuItem> {
        // An empty list leaves the app bar without these menu items when links are unavailable or
        // the id is not valid.
        if (!ShopStoreLink::available() || !shopIdValid(info.merchantId)) return {};
        const QString id = info.merchantId;
        // Captured by value below, since a menu item runs long after the info reference has ended.
        const ShopStoreQrArgs qr = qrArgs(info);
        return {MenuItem{zk::tr(QStringLiteral("shopcln_copy_store_link")), [id] { shopCopyStoreLink(id); }},
                MenuItem{zk::tr(QStringLiteral("shopcln_store_qr_row")), [qr] { showShopStoreQr(qr); }}};
    };
    return parts;
}

// The order of the two moves matters: store is taken out of deps here, and what remains is moved
// into the shared pointer further down. The store member of that shared copy is therefore already
// emptied and must not be read by the page builder.
void registerShopStorePage(ShopStorePageDeps deps) {
    ShopStoreDeps store = std::move(deps.store);
    store.cartSheet = [](ShopStoreController& page) -> QCoro::Task<> {
        if (!page.cart()) return readyTask();
        // The sheet uses the amount and stepper entries alone, and neither needs pictures or deps,
        // so the table is built from nulls.
        return sheetShown(new ShopStoreCartSheet(page, *page.cart(), shopStoreViewParts(nullptr)));
    };
    PageSpec spec;
    spec.bindings.push_back(RouteBinding{[store](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // A registry that already holds the controller keeps it, and with it the state of the
        // visit; binding again would start over.
        if (routeScopeHolds<ShopStoreController>(registry, {})) return;
        // Cards open a store with a map of texts; other pages hand a JSON map.
        Json given = Json::object();
        if (const Json* json = std::any_cast<Json>(&page.arguments)) {
            // With neither kind of map in the arguments, given stays an empty object and the query
            // is all that ShopStoreArgs::of has to go by.
            given = *json;
        } else if (const auto* map = std::any_cast<QVariantMap>(&page.arguments)) {
            // Values pass through QVariant::toString, so the number 5 arrives as the text "5" and
            // a nested map as empty text.
            for (auto it = map->constBegin(); it != map->constEnd(); ++it)
                given[toStd(it.key())] = toStd(it.value().toString());
        }
        const ShopStoreArgs args = ShopStoreArgs::of(given, page.query);
        // The factory holds its own copies of store and args and so needs nothing from this
        // function's locals or from the page reference.
        BaseBinding<ShopStoreController> binding(
            [store, args] { return std::make_unique<ShopStoreController>(store, args); }, DepMode::create);
        binding.apply(registry);
    }});
    auto shared = std::make_shared<ShopStorePageDeps>(std::move(deps));
    spec.page = [shared](const RoutePage& page, QWidget* parent) -> QWidget* {
        // Created without a parent, as the view that will own it needs the parts, and thus this
        // pointer, first. Without a media store the cards get a null picture helper.
        auto* pictures = shared->media ? new ShopCardPictures(shared->media) : nullptr;
        // Relies on the binding above having run for this route, since the controller is looked up
        // here and not created.
        auto* view = new ShopStoreView(page.registry->find<ShopStoreController>(),
                                       shopStoreViewParts(pictures, shared.get()), parent);
        // From here the view deletes the picture helper, which so lives as long as the cards that
        // use it.
        if (pictures) pictures->setParent(view);
        return view;
    };
    AppPages::setPage(RouteId::shopStore, std::move(spec));
}

}  // namespace zk
