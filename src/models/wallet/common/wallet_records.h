// Small records of the wallet pages: the argument naming the account a
// history or receive page shows, the keys of the fixed payer sources, and what
// a broadcast transfer reports to the flow that started it. (The challenge of
// a wallet sign-in or link is WalletChallenge, services/account/step_up/wallet_sign_source.h.)
#pragma once

#include "core/json.h"
#include "models/wallet/common/wallet_net.h"

#include <QString>

#include <optional>

namespace zk {

inline constexpr const char* kWalletLocalSourceKey = "local";
inline constexpr const char* kWalletConnectSourceKey = "walletconnect";

struct WalletAccountArg {
    QString key = QString::fromLatin1(kWalletLocalSourceKey);  // "local", or "ext:" and an address
    std::optional<QString> network;  // the network tab that was open
    std::optional<WalletNet> net;    // the local wallet's net that was shown

    static WalletAccountArg local() { return {}; }
    // "ext:" and at least one character more.
    bool isExternal() const;
    // The part after "ext:" when external, else empty.
    QString address() const;
};

struct WalletTransferOutcome {
    QString net;  // wire text
    QString family;
    QString network;
    QString symbol;
    qint64 decimals = 0;
    QString amount;  // smallest units
    QString contract;
    QString txid;
    QString to;
};

}  // namespace zk
