// The product page's pure rules: its route arguments, the automatic store
// location, the sale code and the after-sale text.
#pragma once

#include "models/shop/common/shop_detail.h"
#include "services/shop/cart/shop_pick_text.h"

#include <QMap>
#include <QString>

#include <any>

namespace zk {

struct ShopProductArgs {
    QString merchantid;
    QString productid;
    QString locationid;

    // Each from the argument map when it is one and has the key (numbers as
    // text), else from the route's parameters, else "".
    static ShopProductArgs of(const std::any& arguments, const QMap<QString, QString>& params);
    bool valid() const;
};

struct ShopAutoLoc {
    enum class Kind { adopt, keep, pick, none };
    Kind kind = Kind::none;
    QString locationid;
    bool operator==(const ShopAutoLoc&) const = default;
};

// The detail's own location when it lists it; else the default of its locations.
ShopAutoLoc shopDetailAutoLoc(const ShopProductDetail& detail);
// preferred when listed; else the nearest (the first of equals), else the first.
QString shopDetailDefaultLoc(const QList<ShopDetailLoc>& locations, const QString& preferred);
// The after-sale line: the policy's text and, after " · ", the merchant's note.
QString shopAftersaleText(const Json& aftersale);
// Until the cart's pick panel is there: one SKU and nothing else to pick.
bool shopProductAddableAtOnce(const ShopProductDetail& detail);

}  // namespace zk
