/*
 * Answers lookups between tab indexes, names and label keys, and between time ranges, their names
 * and their lower bounds. The tab names come from ShopOrderApi::tabs(), so no second list is kept
 * here, and unknown input falls back to a default instead of failing. Nothing here holds state.
 */
#include "features/shop/order/shop_order_list_rules.h"

#include "services/shop/order/shop_order_api.h"

namespace zk {

namespace shop_order_list_rules_detail {

const QStringList& tabNames() { return ShopOrderApi::tabs(); }

constexpr qint64 kDayMs = 86'400'000;

}  // namespace shop_order_list_rules_detail

QString shopOrderTabName(int index) {
    const QStringList& names = shop_order_list_rules_detail::tabNames();
    // first() needs a non-empty list, so ShopOrderApi::tabs() must hold at least one name.
    return index >= 0 && index < names.size() ? names[index] : names.first();
}

int shopOrderTabIndex(const QString& name) {
    // indexOf gives -1 for an unknown name, which max lifts to 0, the first tab.
    return std::max<int>(0, int(shop_order_list_rules_detail::tabNames().indexOf(name)));
}

QString shopOrderTabLabelKey(const QString& name) {
    const bool known = shop_order_list_rules_detail::tabNames().contains(name);
    return QStringLiteral("shopo_tab_") + (known ? name : QStringLiteral("all"));
}

QList<ShopOrderRange> shopOrderRanges() {
    return {ShopOrderRange::all, ShopOrderRange::d30, ShopOrderRange::m3, ShopOrderRange::y1};
}

QString shopOrderRangeName(ShopOrderRange range) {
    switch (range) {
    case ShopOrderRange::d30: return QStringLiteral("d30");
    case ShopOrderRange::m3: return QStringLiteral("m3");
    case ShopOrderRange::y1: return QStringLiteral("y1");
    case ShopOrderRange::all: break;
    }
    return QStringLiteral("all");
}

ShopOrderRange shopOrderRangeOf(const QString& name) {
    for (ShopOrderRange r : shopOrderRanges())
        if (shopOrderRangeName(r) == name) return r;
    return ShopOrderRange::all;
}

// The 64-bit kDayMs keeps the product from overflowing: 30 days are 2,592,000,000 ms, more than a
// 32-bit int holds. The fixed 92 and 366 days cover the longest three months and a leap year.
qint64 shopOrderFromOf(ShopOrderRange range, qint64 nowMs) {
    using shop_order_list_rules_detail::kDayMs;
    switch (range) {
    case ShopOrderRange::d30: return nowMs - 30 * kDayMs;
    case ShopOrderRange::m3: return nowMs - 92 * kDayMs;
    case ShopOrderRange::y1: return nowMs - 366 * kDayMs;
    case ShopOrderRange::all: break;
    }
    return 0;
}

QList<int> shopOrderFilterMethods() { return {0, 1, 2, 3, 5, 4}; }

}  // namespace zk
