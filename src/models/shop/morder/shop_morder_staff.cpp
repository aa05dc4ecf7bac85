// Who of a store's staff sees and searches its orders: kept apart from the
// rules of outside input, which read no standing.
#include "models/shop/morder/shop_morder.h"

namespace zk {

namespace shop_morder_staff_detail {

// The permissions that let staff see a store's orders.
const QStringList& orderPerms() {
    static const QStringList perms{QStringLiteral("order"), QStringLiteral("accept"), QStringLiteral("cashier"),
                                   QStringLiteral("aftersale")};
    return perms;
}

}  // namespace shop_morder_staff_detail

bool shopMCanSearchBuyer(const ShopMy& my) {
    if (my.owner() || my.can(QStringLiteral("order"))) return true;
    const auto at = my.locationsWith(QStringLiteral("order"));
    return at && !at->isEmpty();
}

bool shopMOrdersVisible(const ShopMy& my) {
    if (my.owner()) return true;
    for (const QString& p : shop_morder_staff_detail::orderPerms()) {
        if (my.can(p)) return true;
        const auto at = my.locationsWith(p);
        if (at && !at->isEmpty()) return true;
    }
    return false;
}

bool shopMFundVisible(const ShopMy& my) { return my.can(QStringLiteral("finance")); }

QList<ShopLocation> shopMVisibleLocations(const ShopMy& my, const QList<ShopLocation>& locations) {
    QList<ShopLocation> kept;
    for (const ShopLocation& l : locations)
        if (l.kind != 2 && l.state != 0) kept.append(l);
    if (my.owner()) return kept;
    QStringList ids;
    for (const QString& p : shop_morder_staff_detail::orderPerms()) {
        if (my.can(p)) return kept;
        for (const QString& id : my.locationsWith(p).value_or(QStringList()))
            if (!ids.contains(id)) ids.append(id);
    }
    QList<ShopLocation> out;
    for (const ShopLocation& l : kept)
        if (ids.contains(l.locationid)) out.append(l);
    return out;
}

}  // namespace zk
