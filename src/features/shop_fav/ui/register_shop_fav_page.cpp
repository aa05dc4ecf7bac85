/*
 * Registers the shop favourites page with the router: how its controller is made and how its view
 * is built. registerShopFavPage() gathers the services, a clock and the card builder in one shared
 * Parts object, which the binding and the page closure both hold. When the page is built, the
 * controller is looked up, given the tab from the route's query and passed to the view.
 */
#include "features/shop_fav/ui/register_shop_fav_page.h"

#include "core/clock.h"
#include "core/controller/base_binding.h"
#include "core/snackbar_util.h"
#include "core/translator.h"
#include "routing/app_pages.h"
#include "routing/route_binding.h"
#include "services/shop/shop_services.h"
#include "widgets/ui/overlay/overlay_dialogs.h"

#include <QLabel>
#include <QVBoxLayout>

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

// Until the storefront's cards are here: the item's name on one line and
// where it is sold on a faint second one.
QWidget* plainCard(const ShopFavCardArgs& a, QWidget* parent) {
    // The ids stand in until an entry gives a name: "m1" with product "p2" reads "m1 · p2",
    // without a product just "m1".
    QString title = a.merchantid + (a.productid.isEmpty() ? QString() : QStringLiteral(" · ") + a.productid);
    QString sub;
    // A product is preferred to a store; its store name, if there is one, becomes the second line.
    if (a.entry && a.entry->product) {
        title = a.entry->product->title;
        if (a.entry->product->store) sub = a.entry->product->store->name;
    } else if (a.entry && a.entry->store) {
        title = a.entry->store->name;
        sub = a.entry->store->locName.isEmpty() ? a.entry->store->region : a.entry->store->locName;
    }
    auto* card = new QWidget(parent);
    auto* box = new QVBoxLayout(card);
    box->setContentsMargins(16, 10, 16, 10);
    box->setSpacing(2);
    auto* name = new QLabel(title, card);
    // Names are data, so plain text keeps any markup in them from being rendered.
    name->setTextFormat(Qt::PlainText);
    box->addWidget(name);
    if (!sub.isEmpty()) {
        auto* where = new QLabel(sub, card);
        where->setTextFormat(Qt::PlainText);
        where->setProperty("textRole", QStringLiteral("faint"));
        box->addWidget(where);
    }
    return card;
}

// Shared by the two closures of the registration, so the clock lives as long as either of them.
struct Parts {
    ShopServices* shop = nullptr;
    std::unique_ptr<ShopTimeClock> clock;
    ShopFavCardBuilder card;
};

std::unique_ptr<ShopFavController> makeController(const Parts& parts) {
    ShopServices* shop = parts.shop;
    ShopFavDeps deps;
    deps.api = &shop->favApi();
    deps.resident = shop->deps().resident;
    deps.accountSn = shop->deps().accountSn;
    // False both when no accountSn function is set and when it gives an empty string.
    deps.loggedIn = [sn = shop->deps().accountSn] { return sn && !sn().isEmpty(); };
    deps.guestFav = [shop] { return shop->guestFav(); };
    deps.trail = [shop] { return shop->trail(); };
    deps.guestData = &shop->guestData();
    // A raw pointer: Parts keeps the clock and must outlive the controller.
    deps.clock = parts.clock.get();
    deps.toast = [](const QString& text, MessageType type) { SnackbarUtil::say(text, type); };
    deps.confirmClear = &confirmClear;
    return std::make_unique<ShopFavController>(std::move(deps), ShopFavTab::products);
}

}  // namespace register_shop_fav_page_detail

void registerShopFavPage(ShopFavPageDeps deps) {
    namespace d = register_shop_fav_page_detail;
    // Without shop services the route gets no page here.
    if (!deps.shop) return;
    auto parts = std::make_shared<d::Parts>();
    parts->shop = deps.shop;
    parts->clock = std::make_unique<ShopTimeClock>(deps.shop->deps().time);
    parts->card = deps.card ? std::move(deps.card) : ShopFavCardBuilder(&d::plainCard);
    PageSpec entry;
    entry.bindings.push_back(bindController<ShopFavController>([parts] { return d::makeController(*parts); },
                                                               DepMode::create));
    entry.page = [parts](const RoutePage& page, QWidget* parent) -> QWidget* {
        ShopFavController& c = find<ShopFavController>();
        // The tab is set before the view is built, so the view starts on the one the route asked
        // for.
        c.open(shopFavTabOf(page.query.value(QStringLiteral("tab"))));
        return new ShopFavView(c, parts->card, *parts->shop->deps().time, parent);
    };
    AppPages::setPage(RouteId::shopFav, std::move(entry));
}

}  // namespace zk
