/*
 * Keeps positive counts under colon-joined keys in a sorted map, and sums or tests those below a
 * prefix.
 */
#include "models/shop/cart/shop_pick_state.h"

namespace zk {

void ShopPickState::setCount(QMap<QString, qint64>& counts, const QString& key, qint64 n) {
    // Zero or less removes the entry instead of storing it.
    if (n <= 0) counts.remove(key);
    else counts.insert(key, n);
}

qint64 ShopPickState::sumUnder(const QMap<QString, qint64>& counts, const QString& prefix) {
    // The colon keeps the prefix "1" from taking in "12:3".
    const QString head = prefix + QLatin1Char(':');
    qint64 sum = 0;
    // Keys are ordered, so the ones under a prefix sit together.
    for (auto it = counts.lowerBound(head); it != counts.cend() && it.key().startsWith(head); ++it)
        if (it.value() > 0) sum += it.value();
    return sum;
}

bool ShopPickState::anyUnder(const QMap<QString, qint64>& counts, const QString& prefix) {
    const QString head = prefix + QLatin1Char(':');
    // Stops at the first positive count instead of adding them all up.
    for (auto it = counts.lowerBound(head); it != counts.cend() && it.key().startsWith(head); ++it)
        if (it.value() > 0) return true;
    return false;
}

}  // namespace zk
