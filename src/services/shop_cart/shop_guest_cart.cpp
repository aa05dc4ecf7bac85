/*
 * Reads the guest's cart lines from the device store and takes lines out by id. A removal reads
 * the stored list, filters it and writes back the rest, with nothing cached in between.
 */
#include "services/shop_cart/shop_guest_cart.h"

namespace zk {

std::optional<QList<ShopGuestCartLine>> ShopGuestCart::items() const {
    const Json stored = m_store.read();
    if (!stored.is_array()) return std::nullopt;
    QList<ShopGuestCartLine> out;
    for (const Json& e : stored)
        if (auto line = ShopGuestCartLine::fromJson(e)) out.append(std::move(*line));
    return out;
}

void ShopGuestCart::removeAll(const QList<ShopGuestCartLine>& lines) {
    QSet<QString> ids;
    for (const ShopGuestCartLine& line : lines) ids.insert(line.id);
    remove(ids);
}

void ShopGuestCart::remove(const QSet<QString>& ids) {
    // A stored value that is not a list counts as empty. Lines that items() skips as unreadable
    // are not written back, so any removal drops them too.
    QList<ShopGuestCartLine> kept = items().value_or(QList<ShopGuestCartLine>());
    kept.removeIf([&](const ShopGuestCartLine& line) { return ids.contains(line.id); });
    write(kept);
}

void ShopGuestCart::write(const QList<ShopGuestCartLine>& lines) {
    // An empty cart is written as null, not as an empty array.
    if (lines.isEmpty()) {
        m_store.write(nullptr);
        return;
    }
    Json list = Json::array();
    for (const ShopGuestCartLine& line : lines) list.push_back(line.toJson());
    m_store.write(list);
}

}  // namespace zk
