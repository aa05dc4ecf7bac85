// The two small pieces the send page and the create-sign-request page share:
// the quick amount tiles of a tip (the symbol over the amount, the one the
// field holds selected) and the recipient field's scan button.
#pragma once

#include "core/rx.h"
#include "models/wallet/common/wallet_config.h"

#include <QString>
#include <QStringList>

#include <functional>

class QToolButton;
class QWidget;

namespace zk {

struct WalletQuickAmountsArgs {
    QStringList presets;  // smallest units (walletPresetAmounts)
    WalletToken token;
    const Rx<QString>* amount = nullptr;  // the form's amount text: its tile shows selected
    std::function<bool()> blocked;        // taps are ignored while it answers true
    std::function<void(QString)> pick;    // the tapped amount, written with the token's decimals
    QString keyPrefix;                    // followed by the index from 0
    QString name;                         // the row's objectName
};

// None without presets.
QWidget* walletQuickAmounts(WalletQuickAmountsArgs args);
// A compact QR button with the "scan" tooltip.
QToolButton* walletScanButton(const QString& name);

}  // namespace zk
