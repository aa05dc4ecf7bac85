// What the checkout hands the payment page besides the checkout id: the head
// of every store of the preview and, for stores paying in crypto, the network
// and token the buyer chose. Never stored; empty when the page opens otherwise.
#pragma once

#include "models/shop/common/shop_cart.h"

#include <QMap>
#include <QString>

namespace zk {

struct ShopPayHintCoin {
    QString networkid;
    QString tokenid;  // "0": the network's own coin
    bool operator==(const ShopPayHintCoin&) const = default;
};

struct ShopPayHints {
    // Keyed by store key, "merchantid:locationid".
    QMap<QString, ShopCartStore> stores;
    QMap<QString, ShopPayHintCoin> crypto;

    static ShopPayHints fromPreview(const ShopCheckoutPreview& preview);
    bool isEmpty() const { return stores.isEmpty() && crypto.isEmpty(); }
};

}  // namespace zk
