/*
 * Collects the slots from the filled points and picks among them by id or by place; each lookup
 * builds the list afresh, so nothing is cached here.
 */
#include "services/shop/ui/shop_edit_slots.h"

namespace zk {

QStringList ShopProductEditSlot::allCaps() const {
    QStringList out;
    if (!cap.isEmpty()) out << cap;
    out << caps;
    return out;
}

bool ShopProductEditSlot::on(const ShopProductEdit& product) const { return product.anyCapOn(allCaps()); }

QList<ShopProductEditSlot> ShopEditSlots::all() const {
    QList<ShopProductEditSlot> out;
    // This order is the order callers see; a point that nobody filled is skipped, not called.
    for (const Ext<Slot>* point : {&stock, &limit, &payNarrow, &vis, &ship})
        if (*point) out << (*point)();
    return out;
}

std::optional<ShopProductEditSlot> ShopEditSlots::of(const QString& id) const {
    // all() returns a fresh list, so moving the match out of it empties no stored slot.
    for (ShopProductEditSlot& slot : all())
        if (slot.id == id) return std::move(slot);
    return std::nullopt;
}

QList<ShopProductEditSlot> ShopEditSlots::in(const QString& section, const ShopProductEdit& product) const {
    QList<ShopProductEditSlot> out;
    for (ShopProductEditSlot& slot : all())
        if (slot.section == section && slot.id != QLatin1String(kPayNarrowId) && slot.on(product)) out << std::move(slot);
    return out;
}

}  // namespace zk
