/*
 * Answers which editor slots exist and which apply to a product. of() and in() both walk all(), so
 * its order settles which slot wins for a repeated id and how a section's slots are arranged.
 */
#include "services/shop/kit/ui/shop_edit_slots.h"

namespace zk {

QStringList ShopProductEditSlot::allCaps() const {
    QStringList out;
    if (!cap.isEmpty()) out << cap;
    out << caps;
    return out;
}

bool ShopProductEditSlot::on(const ShopProductEdit& product) const { return product.anyCapOn(allCaps()); }

QList<const ShopProductEditSlot*> ShopEditSlots::all() const {
    QList<const ShopProductEditSlot*> out;
    for (const ExtRef<ShopProductEditSlot>* point : {&payNarrow, &vis, &stock, &limit, &ship})
        if (*point) out << point->get();
    return out;
}

const ShopProductEditSlot* ShopEditSlots::of(const QString& id) const {
    for (const ShopProductEditSlot* slot : all())
        if (slot->id == id) return slot;
    return nullptr;
}

QList<const ShopProductEditSlot*> ShopEditSlots::in(const QString& section, const ShopProductEdit& product) const {
    QList<const ShopProductEditSlot*> out;
    // The place is compared first and the product's capabilities last; pay narrowing is left out
    // by its id, even when its section matches.
    for (const ShopProductEditSlot* slot : all())
        if (slot->section == section && slot->id != QLatin1String(kPayNarrowId) && slot->on(product)) out << slot;
    return out;
}

}  // namespace zk
