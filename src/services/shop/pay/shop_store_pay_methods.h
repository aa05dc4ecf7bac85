// The store's pay methods as other areas read them: the product editor's pay
// narrowing lists the store-wide ones. The pay methods area fills the point
// over the shop's one pay-method client.
#pragma once

#include "core/extension_point.h"
#include "models/shop/common/shop_pay_method.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

struct ShopStorePayMethods : ExtensionBag {
    ShopStorePayMethods() : ExtensionBag(QStringLiteral("shopPayMethods")) {}

    // The methods of a store ("0": the store as a whole, else one location), in the server's order,
    // rows of state 0 left out; throws ShopPayError when the read fails.
    Ext<QCoro::Task<QList<ShopPayMethod>>(QString merchantid, QString locationid)> list{this, "list"};
};

}  // namespace zk
