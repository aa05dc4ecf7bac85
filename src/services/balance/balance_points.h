// What the balance area asks of areas built after it: the receive page's
// per-account key, dropped with the balance's own when an account is removed,
// and the fiat the account chose in its wallet settings (the estimate's
// fallback when the home answer names none).
#pragma once

#include "core/extension_point.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

struct BalancePoints : ExtensionBag {
    BalancePoints() : ExtensionBag(QStringLiteral("balance")) {}
    Ext<QCoro::Task<>(QString sn)> receivePrefsClear{this, "receivePrefsClear"};
    Ext<QString(QString sn)> walletFiat{this, "walletFiat"};
};

}  // namespace zk
