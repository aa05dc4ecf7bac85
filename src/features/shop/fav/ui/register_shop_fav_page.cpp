/*
 * Connects the favourites controller and view to the shop's services and sets them as the page of
 * the shopFav route. Registration builds one set of shared parts, which the controller factory,
 * the page builder and the default card builder use whenever the page opens. The shop is held by
 * plain pointer, so it must outlive the registration and the controllers made from it.
 */
#include "features/shop/fav/ui/register_shop_fav_page.h"

#include "core/clock.h"
#include "core/controller/base_binding.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"
#include "services/shop/kit/shop_card_pictures.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/kit/ui/shop_card_ref_view.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <memory>

namespace zk {

namespace register_shop_fav_page_detail {

QCoro::Task<bool> confirmClear() {
    ConfirmDialogArgs args;
    args.title = zk::tr(QStringLiteral("shopfav_trail_clear_confirm"));
    args.confirmText = zk::tr(QStringLiteral("shopb_history_clear"));
    args.danger = true;
    return confirmDialog(std::move(args));
}

struct Parts {
    ShopServices* shop = nullptr;
    std::unique_ptr<ShopTimeClock> clock;
    std::unique_ptr<ShopCardPictures> pictures;
    ShopFavCardBuilder card;
};

// A row's card by reference, through the shared batcher (rows shown together share requests).
QWidget* refCard(const Parts& parts, const ShopFavCardArgs& a, QWidget* parent) {
    // Only a row with a server entry that carries a store has a location; for others it stays
    // empty.
    QString location;
    if (a.entry && a.entry->store) location = a.entry->store->locationid;
    const ShopCardRef ref = a.kind == ShopFavEntry::kStore ? ShopCardRef::store(a.merchantid, location)
                                                           : ShopCardRef::product(a.merchantid, a.productid);
    ShopCardRefArgs args;
    args.batcher = &parts.shop->cards();
    args.pictures = parts.pictures.get();
    return new ShopCardRefView(ref, ShopViewMode::thumb, args, parent);
}

std::unique_ptr<ShopFavController> makeController(const Parts& parts) {
    ShopServices* shop = parts.shop;
    ShopFavDeps deps;
    deps.api = &shop->favApi();
    deps.resident = shop->deps().resident;
    deps.accountSn = shop->deps().accountSn;
    // Signed in means a non-empty account; a missing accountSn function counts as a guest.
    deps.loggedIn = [sn = shop->deps().accountSn] { return sn && !sn().isEmpty(); };
    // Guest favourites and trail are asked for anew at each use, so the controller does not hold
    // on to an earlier owner's.
    deps.guestFav = [shop] { return shop->guestFav(); };
    deps.trail = [shop] { return shop->trail(); };
    deps.guestData = &shop->guestData();
    // The clock belongs to the parts, so they must live as long as the controller.
    deps.clock = parts.clock.get();
    deps.toast = [](const QString& text, MessageType type) { SnackbarUtil::say(text, type); };
    deps.confirmClear = &confirmClear;
    // The tab is only a start value; open() replaces it with the route's.
    return std::make_unique<ShopFavController>(std::move(deps), ShopFavTab::products);
}

}  // namespace register_shop_fav_page_detail

void registerShopFavPage(ShopFavPageDeps deps) {
    namespace d = register_shop_fav_page_detail;
    if (!deps.shop) return;
    auto parts = std::make_shared<d::Parts>();
    parts->shop = deps.shop;
    parts->clock = std::make_unique<ShopTimeClock>(deps.shop->deps().time);
    parts->pictures = std::make_unique<ShopCardPictures>(&deps.shop->mediaStore());
    // The default card builder is stored inside the parts, so it holds them by plain pointer. A
    // shared pointer there would form a cycle and the parts would never be freed.
    const d::Parts* held = parts.get();
    parts->card = deps.card ? std::move(deps.card) : ShopFavCardBuilder([held](const ShopFavCardArgs& a, QWidget* parent) {
        return d::refCard(*held, a, parent);
    });
    PageSpec entry;
    entry.bindings.push_back(bindController<ShopFavController>([parts] { return d::makeController(*parts); },
                                                               DepMode::create));
    entry.page = [parts](const RoutePage& page, QWidget* parent) -> QWidget* {
        ShopFavController& c = find<ShopFavController>();
        // Opened before the view is built, so the view starts with the route's tab and the device
        // rows in place. If the same controller is found again, the call does nothing and its tab
        // stays.
        c.open(shopFavTabOf(page.query.value(QStringLiteral("tab"))));
        return new ShopFavView(c, parts->card, *parts->shop->deps().time, parent);
    };
    AppPages::setPage(RouteId::shopFav, std::move(entry));
}

}  // namespace zk
