/*
 * Pure reads and copies over a cart: groups and lines are walked in the order held,
 * shopCartValid() and shopCartSelected() decide which count, and the cart passed in is left as it
 * was.
 */
#include "features/shop/cart/shop_cart_rules.h"

#include <algorithm>

namespace zk {

QList<ShopCartItem> shopCartSelection(const ShopCartList& cart) {
    QList<ShopCartItem> out;
    for (const ShopCartGroup& g : cart.groups)
        for (const ShopCartItem& i : g.items)
            if (shopCartSelected(i)) out.append(i);
    return out;
}

QStringList shopCartSelectedIds(const ShopCartList& cart) {
    QStringList out;
    for (const ShopCartGroup& g : cart.groups)
        for (const ShopCartItem& i : g.items)
            if (shopCartSelected(i)) out << i.itemid;
    return out;
}

bool shopCartAnyValid(const QList<ShopCartItem>& items) {
    return std::any_of(items.begin(), items.end(), &shopCartValid);
}

// An empty list, or one with only invalid lines, gives false; an unticked invalid line does not
// hold the tick back.
bool shopCartAllTicked(const QList<ShopCartItem>& items) {
    bool any = false;
    for (const ShopCartItem& i : items) {
        if (!shopCartValid(i)) continue;
        if (!i.checked) return false;
        any = true;
    }
    return any;
}

QList<ShopAmount> shopCartTotals(const ShopCartList& cart) {
    QList<ShopAmount> lines;
    for (const ShopCartGroup& g : cart.groups)
        for (const ShopCartItem& i : g.items)
            if (shopCartSelected(i) && i.quote && i.quote->line) lines.append(*i.quote->line);
    return shopAmountSums(lines);
}

QList<qint64> shopCartDeliveryModes(const QList<qint64>& opts) {
    QList<qint64> out;
    for (const qint64 mode : {1, 2, 4})
        if (opts.contains(mode)) out << mode;
    return out;
}

std::optional<ShopAmount> shopCartMoveBy(const ShopCartItem& item) {
    // The dereferences below rely on priceMove() giving 0 whenever either price or its value is
    // missing.
    if (item.priceMove() == 0) return std::nullopt;
    BigInt diff = *item.priceTo->value() - *item.priceFrom->value();
    if (diff < 0) diff = -diff;
    return item.priceTo->withAmount(diff);
}

ShopCartList shopCartWithout(const ShopCartList& cart, const QStringList& ids) {
    ShopCartList out = cart;
    for (ShopCartGroup& g : out.groups)
        g.items.removeIf([&](const ShopCartItem& i) { return ids.contains(i.itemid); });
    // Runs after the lines are gone, since it drops the groups that this removal emptied.
    out.groups.removeIf([](const ShopCartGroup& g) { return g.items.isEmpty(); });
    // Lowered by the number of ids passed and never below zero: a count of 3 with 2 ids gives 1.
    out.count = std::max<qint64>(0, out.count - ids.size());
    return out;
}

}  // namespace zk
