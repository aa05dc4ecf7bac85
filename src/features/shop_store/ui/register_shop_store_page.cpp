/*
 * Connects the store page to the router and supplies the widgets its view does not build itself.
 * Entering the route creates a controller from the arguments or the query, and the page factory
 * then finds that controller in the route's registry and hands it to the view. The view parts are
 * small factories that translate the view's plain arguments into those of the shop widgets.
 */
#include "features/shop_store/ui/register_shop_store_page.h"

#include "core/controller/base_binding.h"
#include "core/ready_task.h"
#include "features/shop_store/ui/shop_store_cart_views.h"
#include "features/shop_store/ui/shop_store_view.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"
#include "services/shop/shop_card_pictures.h"
#include "services/shop/ui/shop_feature_off_panel.h"
#include "services/shop/ui/shop_paged_list_view.h"
#include "services/shop/ui/shop_price_text.h"
#include "services/shop/ui/shop_qty_stepper.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QVariantMap>

namespace zk {

ShopStoreViewParts shopStoreViewParts(ShopCardPictures* pictures) {
    ShopStoreViewParts parts;
    parts.featureOff = [](const QString& key, QWidget* parent) { return shopFeatureOffPanel(key, parent); };
    parts.items = [pictures](ShopPagedList& list, int viewMode, QWidget* parent) -> QWidget* {
        ShopPagedListViewArgs args;
        args.keyPrefix = QStringLiteral("shop_store_items");
        args.pictures = pictures;
        // A view mode of 1 gives text and 3 gives large; any other value, unknown ones included,
        // falls back to thumb.
        args.mode = viewMode == 1 ? ShopViewMode::text : viewMode == 3 ? ShopViewMode::large : ShopViewMode::thumb;
        return new ShopPagedListView(list, args, parent);
    };
    parts.amount = [](const ShopAmount& amount, double size, bool bold, const QColor& color, QWidget* parent) -> QWidget* {
        ShopAmountTextArgs args;
        args.size = size;
        // Bold text gets the full weight from size 16 up and DemiBold below, so 15 is DemiBold.
        // Without bold the default weight of the arguments stays.
        if (bold) args.weight = size >= 16 ? QFont::Bold : QFont::DemiBold;
        args.color = color;
        return new ShopAmountText(amount, args, parent);
    };
    parts.stepper = [](ShopStoreStepperArgs given, QWidget* parent) -> QWidget* {
        ShopQtyStepperArgs args;
        args.value = given.value;
        args.kind = ShopStepperKind::direct;
        args.rule = given.rule;
        args.keyPrefix = given.keyPrefix;
        args.onChanged = std::move(given.onChanged);
        args.onRemove = std::move(given.onRemove);
        return new ShopQtyStepper(args, parent);
    };
    return parts;
}

void registerShopStorePage(ShopStorePageDeps deps) {
    ShopStoreDeps store = std::move(deps.store);
    // Replaces any cartSheet the caller set. Without a cart it answers with a finished task, so a
    // caller awaiting the sheet goes on at once.
    store.cartSheet = [](ShopStoreController& page) -> QCoro::Task<> {
        if (!page.cart()) return readyTask();
        return sheetShown(new ShopStoreCartSheet(page, *page.cart(), shopStoreViewParts(nullptr)));
    };
    PageSpec spec;
    spec.bindings.push_back(RouteBinding{[store](const RoutePage& page) {
        Registry& registry = routeRegistry(page);
        // A controller already held by this route's scope is kept, so its state is not lost to a
        // second binding.
        if (routeScopeHolds<ShopStoreController>(registry, {})) return;
        // Cards open a store with a map of texts; other pages hand a JSON map.
        Json given = Json::object();
        // The pointer form of any_cast gives null on another type instead of throwing. Arguments
        // of neither type leave the object empty, and the query alone names the store.
        if (const Json* json = std::any_cast<Json>(&page.arguments)) {
            given = *json;
        } else if (const auto* map = std::any_cast<QVariantMap>(&page.arguments)) {
            for (auto it = map->constBegin(); it != map->constEnd(); ++it)
                given[toStd(it.key())] = toStd(it.value().toString());
        }
        const ShopStoreArgs args = ShopStoreArgs::of(given, page.query);
        BaseBinding<ShopStoreController> binding(
            [store, args] { return std::make_unique<ShopStoreController>(store, args); }, DepMode::create);
        binding.apply(registry);
    }});
    ShopMediaStore* media = deps.media;
    spec.page = [media](const RoutePage& page, QWidget* parent) -> QWidget* {
        auto* pictures = media ? new ShopCardPictures(media) : nullptr;
        auto* view = new ShopStoreView(page.registry->find<ShopStoreController>(), shopStoreViewParts(pictures), parent);
        // The parts need the pictures before the view exists, so ownership passes to the view only
        // afterwards. From then on they are deleted with it.
        if (pictures) pictures->setParent(view);
        return view;
    };
    AppPages::setPage(RouteId::shopStore, std::move(spec));
}

}  // namespace zk
