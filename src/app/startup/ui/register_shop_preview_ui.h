// The product preview page the editor opens for a saved product: the buyer's
// format through the product client, the storefront's gallery and pictures,
// and the balance area's pay method icons put into the page's parts here.
#pragma once

#include "services/money/balance/pay_method_kind.h"

#include "core/json.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class ShopServices;

// An accepted pay method of a buyer-format product: 1 balance in its "asset",
// 2 points, 3 crypto in its "symbol", anything else offline.
PayMethodKind shopPreviewPayKind(const Json& entry);

// Pushes the preview above every shell; ends when it closes.
QCoro::Task<> openShopProductPreview(ShopServices* shop, QString merchantid, QString productid);

}  // namespace zk
