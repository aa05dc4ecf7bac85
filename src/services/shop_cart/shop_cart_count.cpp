/*
 * Keeps one cart line count together with the account it was set for, and gives it out only while
 * that account is signed in.
 */
#include "services/shop_cart/shop_cart_count.h"

namespace zk {

void ShopCartCount::set(std::optional<qint64> count, const std::optional<QString>& owner) {
    const QString sn = signedIn();
    if (!sn.isEmpty()) {
        if (owner && *owner != sn) return;
        m_owner = sn;
        m_count = count;
    }
    // Reached for a guest too, for whom nothing is stored but badges still reload.
    m_changes.set(m_changes.get() + 1);
}

std::optional<qint64> ShopCartCount::count() const {
    const QString sn = signedIn();
    if (sn.isEmpty() || sn != m_owner) return std::nullopt;
    return m_count;
}

}  // namespace zk
