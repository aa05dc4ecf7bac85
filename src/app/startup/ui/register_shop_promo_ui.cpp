/*
 * Gives the storefront its promotion block and registers the coupons page, both over one shared
 * promotion client. Both report success through the same snackbar closure, and the coupons page
 * opens a store by route with its merchantid as the argument.
 */
#include "app/startup/ui/register_shop_promo_ui.h"

#include "core/clock.h"
#include "core/snackbar_util.h"
#include "features/shop/promo/ui/register_shop_coupons_page.h"
#include "page_parts/shop/promo/ui/shop_promo_store_block.h"
#include "repositories/shop/promo/shop_promo_api.h"
#include "routing/guards.h"
#include "routing/navigation.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/kit/ui/shop_storefront_parts.h"

#include <QVariantMap>

#include <memory>

namespace zk {

void registerShopPromoUi(ShopStorefrontParts& storefront, ShopServices* shop, const TimeSource* time) {
    if (!shop) return;
    // One client for the process, over the shop's poster (which adds "platform").
    auto api = std::make_shared<ShopPromoApi>(ShopPromoApi::over(&shop->repository()));
    const auto said = [](QString text) { SnackbarUtil::say(text, MessageType::success); };
    // The block itself gets a bare api pointer; the captured shared one keeps the client alive as
    // long as this factory exists. Login is asked anew at each check, not fixed when the block is
    // built.
    storefront.promoBlock = [api, said](QString merchantid, QString productid, const Rx<int>* revision,
                                        QWidget* parent) -> QWidget* {
        ShopPromoStoreBlockDeps deps;
        deps.api = api.get();
        deps.active = [] { return loggedInNow(); };
        deps.said = said;
        return new ShopPromoStoreBlock(std::move(deps), merchantid, productid, revision, parent);
    };
    ShopCouponsPageDeps page;
    page.controller.api = api.get();
    page.controller.said = said;
    page.controller.openStore = [](QString merchantid) {
        openRoute(RouteId::shopStore, {}, std::any(QVariantMap{{QStringLiteral("merchantid"), merchantid}}));
    };
    // Shares ownership with the page, whose controller holds only the bare pointer set above.
    page.client = api;
    if (time) page.time = *time;
    registerShopCouponsPage(std::move(page));
}

}  // namespace zk
