/*
 * Builds an opener that pushes the shipping simulation page for one store. The opener and every
 * page it starts share one context holding the clients; the controller receives them as plain
 * callbacks for pricing, product picking, regions and dialogs. Each page has a controller of its
 * own, which is closed and released when the page is destroyed.
 */
#include "app/startup/ui/register_shop_ship_sim_ui.h"

#include "core/controller/dialogs.h"
#include "core/translator.h"
#include "features/shop/ship/shop_ship_sim_controller.h"
#include "features/shop/ship/ui/shop_ship_sim_line_sheet.h"
#include "features/shop/ship/ui/shop_ship_sim_view.h"
#include "layout/ui/appbar_widget.h"
#include "repositories/shop/common/shop_price_repository.h"
#include "repositories/shop/ship/shop_ship_api.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/account/address/address_regions.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/price/ui/shop_product_pick_page.h"
#include "services/shop/ship/shop_ship_actions.h"
#include "services/shop/ship/shop_ship_texts.h"
#include "widgets/ui/app_select_field.h"

#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace zk {

namespace register_shop_ship_sim_ui_detail {

// ship is the client in use; it points into ownShip when the caller gave none, so the two must
// stay together.
struct Ctx {
    std::unique_ptr<ShopShipApi> ownShip;
    ShopShipApi* ship = nullptr;
    std::unique_ptr<ShopPriceApi> price;
};

QWidget* context() {
    // The cast gives null when there is no navigator, or when the navigator is not a widget.
    return dynamic_cast<QWidget*>(rootNavigator());
}

QCoro::Task<std::optional<QString>> pickOne(QString title, QString keyPrefix, AppSelectOptions<QString> options) {
    const std::optional<AppSelectOption<QString>> picked = co_await pickSelectOption<QString>(
        context(), std::move(keyPrefix), std::move(options), std::move(title), std::nullopt);
    // Only the chosen option's value goes back; a picker closed without a choice gives nullopt.
    co_return picked ? std::optional<QString>(picked->value) : std::nullopt;
}

// The callbacks copy raw client pointers out of ctx, so ctx has to outlive their use. open() sees
// to it by holding the shared pointer in its own frame and in the page's destroyed handler.
ShopShipSimDeps deps(Ctx* ctx) {
    ShopShipSimDeps d;
    ShopShipApi* ship = ctx->ship;
    ShopPriceApi* price = ctx->price.get();
    d.simulate = [ship](QString m, int delivery, QList<ShopShipSimLine> lines, Json dest) {
        return ship->simulate(std::move(m), delivery, std::move(lines), std::move(dest));
    };
    d.pickProduct = [price](QString m) { return shopPickProduct(std::move(m), price, {}); };
    d.productSkus = [price](QString m, QString p) { return price->productSkus(std::move(m), std::move(p)); };
    d.pickOne = &pickOne;
    d.lineSheet = &openShopShipSimLineSheet;
    d.confirmRemove = [](QString text) { return shopConfirmRemove(windowDialogs(), std::move(text), [] {}); };
    d.fetchRegions = &addressRegionFetch;
    d.regionsReady = &addressRegionReady;
    d.regionRoot = [](QString country) { return addressRegionRoot(country); };
    d.countryLabel = [](QString code) { return shopRegionCountryLabel(code); };
    return d;
}

QCoro::Task<> open(std::shared_ptr<Ctx> ctx, ShopManage store) {
    RootNavigator* nav = rootNavigator();
    if (!nav) co_return;
    // The controller gets no parent here; the destroyed handler below is what releases it.
    auto* c = new ShopShipSimController(deps(ctx.get()), std::move(store));
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("shopship_sim_host"));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* title = new Rx<QString>(zk::tr(QStringLiteral("shopship_sim")));
    AppbarArgs bar;
    bar.title = title;
    bar.backAction = [nav] { nav->pop(); };
    col->addWidget(new AppbarWidget(std::move(bar), page));
    col->addWidget(new ShopShipSimView(*c, page), 1);
    // The controller goes with its page, closed first: a reply on its way is dropped.
    QObject::connect(page, &QObject::destroyed, c, [c, title, ctx] {
        c->onClose();
        c->deleteLater();
        delete title;
    });
    // Starting has to come before the push, because the await below does not return until the page
    // has closed.
    c->start();
    co_await nav->pushPlain(QStringLiteral("shopship_sim"), {}, page, {});
}

}  // namespace register_shop_ship_sim_ui_detail

ShopShipSimOpen shopShipSimOpener(ShopServices* shop, ShopShipApi* api) {
    namespace d = register_shop_ship_sim_ui_detail;
    if (!shop) return {};
    // The page's clients live as long as the opener.
    auto ctx = std::make_shared<d::Ctx>();
    if (!api) {
        ctx->ownShip = std::make_unique<ShopShipApi>(ShopShipApi::over(&shop->repository()));
        api = ctx->ownShip.get();
    }
    ctx->ship = api;
    ctx->price = std::make_unique<ShopPriceApi>(ShopPriceApi::over(&shop->repository()));
    // Each copy of the opener shares ctx, and open() takes its own reference, so dropping the
    // opener does not take the clients from a page that is still showing.
    return [ctx](ShopManage store) { return d::open(ctx, std::move(store)); };
}

}  // namespace zk
