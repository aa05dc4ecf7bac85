// The favourites of a guest, on the device under "shop_guest_fav" (one list
// for every account of the device) until a sign-in moves them into the
// account. Stored as {"p": products, "s": stores}, each newest first, at most
// 200, one entry per product or store; the key goes when both are empty.
#pragma once

#include "core/clock.h"
#include "models/shop/common/shop_local_store.h"

#include <QList>
#include <QString>

namespace zk {

struct ShopGuestFavItem {
    static constexpr int kProduct = 1;
    static constexpr int kStore = 2;

    int kind = kProduct;
    QString merchantid;
    QString productid;  // "" for a store
    qint64 atMs = 0;
    bool operator==(const ShopGuestFavItem&) const = default;
};

class ShopGuestFav {
public:
    static constexpr int kMax = 200;

    ShopGuestFav(ShopLocalStore store, const Clock* clock) : m_store(std::move(store)), m_clock(clock) {}

    // The favourites of a kind in stored order.
    QList<ShopGuestFavItem> items(int kind) const;
    // For a store the product id is not compared.
    bool isOn(int kind, const QString& merchantid, const QString& productid = {}) const;
    // False only when adding was refused because the kind holds 200 already.
    bool set(int kind, const QString& merchantid, const QString& productid, bool on);
    void removeAll(const QList<ShopGuestFavItem>& items);

private:
    void write(const Json& raw) const;

    ShopLocalStore m_store;
    const Clock* m_clock;
};

}  // namespace zk
