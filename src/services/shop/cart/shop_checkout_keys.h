// The token of the parked buy-now a guest takes back after login when the
// purchase is too long for the login's return address. The idempotency key a
// checkout page sends with every submit is shopIdemKey (services/shop).
#pragma once

#include "core/clock.h"
#include "models/shop/cart/shop_checkout_req.h"

#include <QString>

#include <optional>

namespace zk {

// At most one parked buy-now; putting replaces it, taking with its token empties it.
class ShopBuyNowSlot {
public:
    static constexpr qint64 kKeepUs = 600'000'000;

    explicit ShopBuyNowSlot(const Clock* clock = &Clock::registered()) : m_clock(clock) {}

    QString put(ShopBuyNow buyNow);
    // None for an empty or foreign token (the slot stays), else the slot is emptied
    // and the buy-now given back unless older than 600 s or owned by another account.
    std::optional<ShopBuyNow> take(const QString& token, const QString& owner);

private:
    struct Parked {
        qint64 atUs = 0;
        ShopBuyNow buyNow;
        QString owner;
        QString token;
    };
    const Clock* m_clock;
    std::optional<Parked> m_parked;
};

}  // namespace zk
