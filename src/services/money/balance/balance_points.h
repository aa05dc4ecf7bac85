// What the balance area asks of areas built after it: the receive page's
// per-account key, dropped with the balance's own when an account is removed,
// and the fiat the account chose in its wallet settings (the estimate's
// fallback when the home answer names none).
#pragma once

#include "core/extension_point.h"
#include "models/money/balance/admin_balance_records.h"
#include "models/money/balance/balance_records.h"

#include <functional>

#include <QList>
#include <QString>

#include <optional>

class QWidget;

#include <qcoro/qcorotask.h>

namespace zk {

// The wallet transfer a crypto payment to a payee is locked to.
struct BalanceCryptoLock {
    QString family;
    QString address;
    QString network;
    QString contract;  // "" the native coin
    qint64 decimals = 0;
    QString symbol;
};

struct BalancePoints : ExtensionBag {
    BalancePoints() : ExtensionBag(QStringLiteral("balance")) {}
    Ext<QCoro::Task<>(QString sn)> receivePrefsClear{this, "receivePrefsClear"};
    Ext<QString(QString sn)> walletFiat{this, "walletFiat"};
    // Whether the account registered wallet addresses on the server (asked on
    // a device that cannot hold wallet keys); a failed look-up answers true.
    Ext<QCoro::Task<bool>(QString sn)> receiveRegisteredAny{this, "receiveRegisteredAny"};
    // The external wallet's default payer key for the account ("" none).
    Ext<QString(QString sn)> receiveExtPayerKey{this, "receiveExtPayerKey"};
    // The wallet's receive pane embedded in the receive page for an account key.
    Ext<QWidget*(QString account)> receiveCryptoPane{this, "receiveCryptoPane"};
    // The staff list of balance assets the flow forms share (fresh false: a
    // cached load serves); none when the load failed.
    Ext<QCoro::Task<std::optional<QList<BalanceFlowAsset>>>(bool fresh)> flowAssets{this, "flowAssets"};
    // Opens the wallet's send page locked to a payee's address; onSent gets
    // the id of the sent transaction. Empty: crypto payments are unavailable.
    Ext<QCoro::Task<>(BalancePeer payee, BalanceCryptoLock lock, std::function<void(QString txid)> onSent)>
        openCryptoTransfer{this, "balanceOpenCryptoTransfer"};
};

}  // namespace zk
