// The store's pay methods as the pay narrowing shows them: the list read from
// the server and each method's title, icon kind and why it is unavailable.
// The narrowing reads the list through the ShopStorePayMethods point, which
// start-up fills with this reader until the pay methods area gives its own.
#pragma once

#include "models/shop/shop_pay_method.h"
#include "services/balance/pay_method_kind.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class ShopRepository;

// Posts "/shop/paymethod/list" {merchantid, locationid} silently; the methods in the server's order.
// Throws ShopFeatureOffError for "feature.off" and ShopManageError for any other failure.
QCoro::Task<QList<ShopPayMethod>> shopReadStorePayMethods(ShopRepository& repository, QString merchantid,
                                                          QString locationid);

// Balance: the kind's label and the asset; crypto: the coin and its network; a QR code: the
// kind's label and the code's label; any other kind: its label.
QString shopPayMethodTitle(const ShopPayMethod& method);
// What PayMethodIcon draws for a method.
PayMethodKind shopPayIconOf(const ShopPayMethod& method);
// Why a method cannot take payments now, translated ("shoppay_na_other" for an unknown reason).
QString shopPayUnavailableText(const QString& reason);

}  // namespace zk
