// What the entries that open a transfer for a known payee decide before the
// page opens: the quick amounts a tip offers, the addresses a payee lock
// leaves, and which page opens (the send page when this device can pay, else
// the page that asks the account's key-holding device to sign).
#pragma once

#include "features/wallet/send/wallet_send_rules.h"
#include "models/wallet/common/wallet_config.h"
#include "models/wallet/common/wallet_net.h"
#include "models/wallet/common/wallet_targets.h"
#include "routing/app_pages.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class IWalletSigner;

// 1, 5, 10 and 50 whole units of USDT or USDC (any case) in the smallest
// unit; nothing for another token or one without decimals.
QStringList walletPresetAmounts(const WalletToken& token);

// The payee's registered addresses (family to address) a lock leaves: all of
// them without a lock; only the lock's family when the payee registered
// exactly the lock's address there; none when it did not.
std::optional<QMap<QString, QString>> walletApplyLockTo(const std::optional<WalletLockTo>& lock,
                                                        const QMap<QString, QString>& addresses);

// The asset a form starts on: the native coin of the network that key picks
// among the assets' networks (its own, else the parent of the known network
// of that key, else the first top-level one); none without assets.
std::optional<WalletSendAsset> walletDefaultAsset(const QList<WalletSendAsset>& assets, const QString& key,
                                                  const QList<WalletNetwork>& known);

struct WalletCryptoRouteDeps {
    IWalletSigner* channel = nullptr;  // the vault; none: no local wallet
    // The default payer key of a usable external wallet for the account; "" or none: none.
    std::function<QString(QString sn)> externalPayer;
    // Shows the busy card with the label; the answer hides it. None: nothing shown.
    std::function<std::function<void()>(QString label)> busy;
};

struct WalletCryptoRoute {
    RouteId route = RouteId::mainWalletRelayCreate;
    QString payer;  // the external payer key when one pays; "" for the local wallet
};

// The send page when the vault holds a wallet for sn (an error of the
// existence test counts as none), or, off the testnet, when an external wallet
// pays; otherwise the create-sign-request page.
QCoro::Task<WalletCryptoRoute> walletCryptoRoute(WalletCryptoRouteDeps deps, QString sn, WalletNet net);

}  // namespace zk
