// What a product or store page hands the share sheet.
#pragma once

#include "models/shop/common/shop_media.h"

#include <QString>

#include <optional>

namespace zk {

struct ShopShareTarget {
    enum class Kind { store, product };
    Kind kind = Kind::product;
    QString merchantid;
    QString productid;               // "" for a store
    QString title;                   // the product's title or the store's name
    std::optional<ShopMedia> cover;  // the first picture or the logo
    // Not public (a hidden product, a restricted store): no link, QR card or news post.
    bool restricted = false;
};

}  // namespace zk
