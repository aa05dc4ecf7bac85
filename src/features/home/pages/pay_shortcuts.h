// The round entries of the pay shortcut card: receive, pay and the balance
// while "balance" is on, the wallet while "wallet" is on, in that order. The
// routes carry the same feature keys, so their guard agrees with the card.
#pragma once

#include "core/feature_gate/feature_gate.h"
#include "routing/app_pages.h"

#include <QList>
#include <QString>

namespace zk {

enum class PayShortcutIcon { qrCode, creditCard, bank, wallet };

struct PayShortcut {
    const char* labelKey;
    PayShortcutIcon icon;
    RouteId route;
};

inline QList<PayShortcut> payShortcuts(bool balance, bool wallet) {
    QList<PayShortcut> out;
    if (balance) {
        out << PayShortcut{"receive", PayShortcutIcon::qrCode, RouteId::payReceive}
            << PayShortcut{"payment", PayShortcutIcon::creditCard, RouteId::payPayment}
            << PayShortcut{"balance", PayShortcutIcon::bank, RouteId::balance};
    }
    if (wallet) out << PayShortcut{"wallet", PayShortcutIcon::wallet, RouteId::payWallet};
    return out;
}

inline QList<PayShortcut> payShortcutsNow() {
    return payShortcuts(FeatureGate::isOn(QStringLiteral("balance")), FeatureGate::isOn(QStringLiteral("wallet")));
}

}  // namespace zk
