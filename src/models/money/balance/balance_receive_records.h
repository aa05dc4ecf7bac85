// Records of receiving: the static receive code and the sealed QR picture of
// an off-platform pay method (codes, methods and pay options have their own
// headers). Readers are strict like the other balance records:
// the first bad field raises BalanceFormatError naming it.
#pragma once

#include "core/json.h"
#include "models/money/balance/balance_pay_records.h"
#include "models/money/balance/balance_records.h"
#include "models/money/balance/pay_method_records.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace zk {

struct BalanceStaticCode {
    QString content;
    static BalanceStaticCode fromJson(const Json& value);
};

// Where a QR method's picture lies, sealed under contentKey.
struct BalancePmQr {
    QString url;
    QByteArray contentKey;
    QString qrContent;
    static BalancePmQr fromJson(const Json& value);
};

}  // namespace zk
