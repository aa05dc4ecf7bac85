// The checkout's sheets: the pick sheet its selects open (pay options with their
// reasons, coupons, delivery) and the price-changed sheet listing what moved
// between two previews.
//
// Object names: the pick sheet's rows keyPrefix + value (the pay option sheet's
// prefix + "method:pmid"), its list keyPrefix + "list", a row's note
// keyPrefix + value + "_reason" or "_noescrow"; "shop_price_changed_ok",
// "shop_price_changed_row_" + i, "shop_price_changed_line_" + i,
// "shop_price_changed_store_" + store key, "shop_price_changed_store_amt_" + key,
// "shop_price_changed_total_" + j, "shop_price_changed_total_amt_" + j.
#pragma once

#include "features/shop/cart/ui/shop_checkout_view.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>
#include <tuple>

namespace zk {

class AppFormSheet;

// Two optional amounts alike: the same digits in the same unit.
bool shopAmountSame(const std::optional<ShopAmount>& a, const std::optional<ShopAmount>& b);

struct ShopPriceChanges {
    QList<ShopCheckoutPreview::ChangedLine> lines;
    struct Store {
        ShopCheckoutStore store;
        ShopAmount before, after;
    };
    QList<Store> stores;
    QList<std::pair<ShopAmount, ShopAmount>> totals;  // the points total first
    bool any() const { return !lines.isEmpty() || !stores.isEmpty() || !totals.isEmpty(); }
    static ShopPriceChanges of(const ShopCheckoutPreview& fresh, const std::optional<ShopCheckoutPreview>& old);
};

// A pay option's row leads with parts' pay icon.
QWidget* shopCheckoutPickSheet(const QString& title, const QString& keyPrefix, const QString& current,
                               const QList<ShopCheckoutPickRow>& rows, const ShopCheckoutViewParts& parts = {},
                               QWidget* parent = nullptr);
// The sheet's confirm closes it with true.
AppFormSheet* shopPriceChangedSheet(const ShopCheckoutPreview& fresh, const std::optional<ShopCheckoutPreview>& old,
                                    const ShopCheckoutViewParts& parts);

}  // namespace zk
