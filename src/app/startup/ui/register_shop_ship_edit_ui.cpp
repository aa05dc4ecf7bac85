/*
 * Assembles a single product-edit slot record, kept in the process registry, and stores its
 * address in the caller's bag. The record's build callback later makes a slot widget over a model
 * that fetches templates through a loader. The loader holds raw pointers to the cache and the
 * client, so a client made here is kept beside the record.
 */
#include "app/startup/ui/register_shop_ship_edit_ui.h"

#include "core/registry.h"
#include "core/translator.h"
#include "page_parts/shop/ship/shop_ship_slot_model.h"
#include "page_parts/shop/ship/ui/shop_ship_slot.h"
#include "repositories/shop/ship/shop_ship_api.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/kit/ui/shop_edit_slots.h"
#include "services/shop/ship/shop_ship_resident.h"

#include <memory>

namespace zk {

namespace register_shop_ship_edit_ui_detail {

// The slot record and the client it lists through live as long as the process; the bag points at them.
struct ShipEditSlots {
    ShopProductEditSlot ship;
    std::unique_ptr<ShopShipApi> api;
};

// Without a resident cache the list is asked for each time; a failure reaches the slot as no list.
QCoro::Task<std::optional<ShopShipTplList>> listOf(ResidentCache* cache, ShopShipApi* api, QString merchantid) {
    if (cache) co_return co_await ShopShipResident::load(*cache, api, std::move(merchantid));
    co_return co_await api->list(std::move(merchantid));
}

ShopShipSlotModel::Load loaderOver(ShopServices* shop, ShopShipApi* api) {
    // Cache and client are both fixed at registration; each later load reuses these two pointers.
    ResidentCache* cache = shop->deps().resident;
    return [cache, api](QString merchantid) { return listOf(cache, api, std::move(merchantid)); };
}

}  // namespace register_shop_ship_edit_ui_detail

void registerShopC4EditSlots(ShopEditSlots& slots, ShopServices* shop, ShopShipApi* api) {
    namespace d = register_shop_ship_edit_ui_detail;
    if (!shop || slots.of(QString::fromLatin1(kShopEditSlotShip))) return;
    auto& kept = Registry::instance().findOrPut<d::ShipEditSlots>();
    if (!api) {
        // The registry entry outlives a bag, so a run for another bag reuses the client that
        // earlier loaders still point at.
        if (!kept.api) kept.api = std::make_unique<ShopShipApi>(ShopShipApi::over(&shop->repository()));
        api = kept.api.get();
    }
    ShopProductEditSlot& s = kept.ship;
    s.id = QString::fromLatin1(kShopEditSlotShip);
    s.caps = {QStringLiteral("ship_tpl"), QStringLiteral("local_delivery")};
    s.section = QStringLiteral("delivery");
    s.title = [] { return zk::tr(QStringLiteral("shopship_slot_title")); };
    const ShopShipSlotModel::Load load = d::loaderOver(shop, api);
    s.build = [load](QWidget* parent, ShopProductEdit& product, const ShopProductEditScope& scope,
                     std::function<void()> changed) -> QWidget* {
        QString merchantid = product.merchantid;
        // A product without a merchant id takes the one of the scope's store; with neither, the
        // model starts on an empty id.
        if (merchantid.isEmpty() && scope.store) merchantid = scope.store->merchantid;
        return new ShopShipSlot(new ShopShipSlotModel(std::move(merchantid), product, load, std::move(changed)),
                                parent);
    };
    slots.ship = &s;
}

}  // namespace zk
