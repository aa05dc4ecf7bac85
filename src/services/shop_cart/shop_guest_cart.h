// The cart of a guest on the device, under "shop_guest_cart" (the same for
// every account): newest line first, at most 200 lines. Every instance reads
// the store afresh, so all of them see one cart.
#pragma once

#include "models/shop/shop_local_store.h"
#include "models/shop_cart/shop_guest_cart_line.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace zk {

class ShopGuestCart {
public:
    static constexpr const char* kKey = "shop_guest_cart";
    static constexpr int kMax = 200;

    explicit ShopGuestCart(ShopLocalStore store) : m_store(std::move(store)) {}

    // The stored lines in order, unreadable ones skipped; none when the stored value is not a list.
    std::optional<QList<ShopGuestCartLine>> items() const;
    // Removes the lines with these ids (matched by id).
    void removeAll(const QList<ShopGuestCartLine>& lines);
    void remove(const QSet<QString>& ids);

private:
    void write(const QList<ShopGuestCartLine>& lines);

    ShopLocalStore m_store;
};

}  // namespace zk
