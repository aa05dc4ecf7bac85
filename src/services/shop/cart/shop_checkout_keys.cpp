/*
 * Parks one purchase in memory under a random token and hands it back at most once, within a time
 * limit on the monotonic clock.
 */
#include "services/shop/cart/shop_checkout_keys.h"

#include "platform/keys/key_bytes.h"

namespace zk {

QString ShopBuyNowSlot::put(ShopBuyNow buyNow) {
    const QString token = QString::fromLatin1(keybytes::random(16).toHex());
    m_parked = Parked{m_clock->monotonicMs() * 1000, std::move(buyNow), QString(), token};
    return token;
}

std::optional<ShopBuyNow> ShopBuyNowSlot::take(const QString& token, const QString& owner) {
    if (!m_parked || token.isEmpty() || token != m_parked->token) return std::nullopt;
    const Parked parked = std::move(*m_parked);
    // Emptied before the age test, so an expired entry is gone too. Parked at 5,000 ms, it is
    // still in time at 605,000 ms and too old at 605,001.
    m_parked.reset();
    if (m_clock->monotonicMs() * 1000 - parked.atUs > kKeepUs) return std::nullopt;
    if (!parked.owner.isEmpty() && parked.owner != owner) return std::nullopt;
    return parked.buyNow;
}

}  // namespace zk
