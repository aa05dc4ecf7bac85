// The alerts about external-wallet payments (a payment the chain settled
// twice, found by the receipt sweep): one danger notice per alert naming its
// short transaction id, with a check button when the explorer link is known,
// and a dismiss button under it. Keys end with the alert's sequence number:
// "wallet_ext_alert_N", "wallet_ext_alert_check_N", "wallet_ext_alert_dismiss_N".
#pragma once

#include "services/wallet/ext/ext_pending_doc.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace zk {

struct WalletExtAlertsArgs {
    QList<ExtAlert> alerts;
    std::function<QString(const ExtAlert&)> urlOf;  // "" when no explorer link is known
    std::function<void(QString url)> onOpen;
    std::function<void(ExtAlert alert)> onDismiss;
};

// An empty column for no alerts.
QWidget* walletExtAlerts(WalletExtAlertsArgs args);

}  // namespace zk
