#include "app/startup/ui/register_shop_ui.h"

#include "core/kv_box.h"
#include "core/registry.h"
#include "features/shop_browse/ui/register_shop_browse_page.h"
#include "services/shop/shop_card_pictures.h"
#include "services/shop/shop_no_image_pref.h"
#include "services/shop/shop_services.h"
#include "services/shop/ui/shop_card_ref_view.h"
#include "services/shop/ui/shop_no_image_tile.h"
#include "services/system_pages/system_page_parts.h"

namespace zk {

void registerShopUi(SystemPageParts& systemPage) {
    systemPage.shopNoImageTile = [](QWidget* parent) -> QWidget* {
        return new ShopNoImageTile([]() -> KvBox& { return KvBox::defaultBox(); }, parent);
    };
}

ShopListUi registerShopListUi(Registry& reg, ShopServices& shop) {
    ShopListUi out;
    out.pictures = reg.put(std::make_unique<ShopCardPictures>(&shop.mediaStore()), QStringLiteral("shop_cards"), true);

    auto browse = std::make_shared<ShopBrowsePageDeps>();
    browse->controller.api = &shop.browse();
    browse->controller.categories = &shop.categories();
    browse->controller.metas = &shop.meta();
    browse->controller.cache = shop.deps().resident;
    ShopPlaces* places = &shop.places();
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
