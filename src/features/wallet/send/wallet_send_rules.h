// The send page's pure rules: what can be sent, the plan the confirm sheet
// shows, the check that a request says exactly what the form says, the check
// of a signed transaction against its request, the pending record of a signed
// transaction, the final transaction id, the outcome of a broadcast and the
// explorer link of a transaction. Nothing here waits or keeps state.
#pragma once

#include "core/result.h"
#include "models/wallet/common/wallet_amount.h"
#include "models/wallet/common/wallet_config.h"
#include "models/wallet/common/wallet_net.h"
#include "models/wallet/common/wallet_pending.h"
#include "models/wallet/common/wallet_prepared.h"
#include "models/wallet/common/wallet_targets.h"
#include "models/wallet/common/wallet_tx_url.h"
#include "platform/wallet_core/wallet_requests.h"

#include <QMap>
#include <QString>

#include <functional>
#include <optional>

namespace zk {

class WalletSignedTx;

// A coin or token of a network; the native coin has an empty contract.
struct WalletSendAsset {
    WalletNetwork network;
    WalletToken token;
    // The network key, "|" and the token contract.
    QString id() const { return network.key + QLatin1Char('|') + token.contract; }
    bool operator==(const WalletSendAsset& other) const { return id() == other.id(); }
};

// Whether the lock lets the asset be sent; no lock allows everything.
bool walletLockAllows(const std::optional<WalletLockTo>& lock, const WalletNetwork& network, const WalletToken& token);
// Two token contracts of a family name the same token: EVM ones in any case, others exactly.
inline bool walletSameContract(const QString& family, const QString& a, const QString& b) {
    return family == QLatin1String("evm") ? a.compare(b, Qt::CaseInsensitive) == 0 : a == b;
}

enum class WalletSendPhase { loading, error, form, sending, retry, done, awaitingWallet, extResult };

// The form values a plan is made from.
struct WalletSendInput {
    WalletSendAsset asset;
    QString from;
    QString to;      // canonical
    QString amount;  // smallest units, decimal digits
    bool sendMax = false;
};

// The prepared transfer the confirm sheet shows and confirmation signs.
struct WalletSendPlan {
    WalletNetwork network;
    wallet::WalletSignRequest request;
    WalletPreparedPtr prepared;
    // Bitcoin only: the vault's plan per fee tier ("fast", "normal", "slow").
    std::optional<QMap<QString, wallet::WalletTxPlan>> tiers;
    bool tierFallback = false;
    bool firstTime = false;
    QString nativeBalance = QStringLiteral("0");
    std::optional<QString> shortfall;  // native coin missing for the fee (and the amount)
    int serial = 0;                    // which plan of the page this is

    QString family() const { return wallet::walletFamilyOf(request); }
    // The amount that is sent (Bitcoin's planned amount once planned).
    QString amount() const;
    // The network fee in the native coin's smallest unit; none when unknown.
    std::optional<QString> fee() const;
    QString recipient() const;
    QString symbol() const;
    int decimals() const;
    QString contract() const;
    std::optional<QString> feeTier() const;
};

// The request built from a prepared reply and a draft, in the vault's form;
// throws what toSignRequest and the vault's reader throw.
wallet::WalletSignRequest walletSendRequestOf(const WalletPrepared& prepared, const WalletTransferDraft& draft);

// Whether the request carries exactly the input's sender, recipient, amount
// and token, and fits the prepared data (chain id, fees, outputs, blockhash).
bool walletSendMatches(const wallet::WalletSignRequest& request, const WalletPrepared& prepared,
                       const WalletSendInput& input, const std::optional<WalletConfig>& config);

// What the native balance lacks for the fee (and, for the native coin, the
// amount); none when it suffices. Bitcoin: none.
std::optional<QString> walletSendShortfall(const wallet::WalletSignRequest& request, const WalletPrepared& prepared,
                                           const QString& nativeBalance);

// A signed Tron transaction is what was signed: exactly one signature that
// recovers the sender over "txID", "txID" the SHA-256 of "raw_data_hex", and
// "raw_data_hex" the transaction the request describes.
bool walletTronSignedTied(const wallet::TronTransferRequest& request, QStringView signedJson);

// None when the signed raw transaction is the requested transfer; else the
// first reason ("tron", "tron.tie", or the family check's). Never throws.
std::optional<QString> walletSignedMismatch(const wallet::WalletSignRequest& request, const QString& raw);

// The transaction id computed from the raw form; "" when it cannot be.
QString walletLocalTxid(const QString& family, const QString& raw);

// The pending record of a signed transaction of the plan.
WalletPendingTx walletPendingOf(const WalletSendPlan& plan, const QString& raw, const QString& reqid, WalletNet net,
                                qint64 nowMs);

// The id shown after a broadcast: the locally computed one when there is one
// (a differing server id is only logged), else the server's.
QString walletFinalTxid(const WalletPendingTx& record, const QString& server,
                        const std::function<void(const QString&)>& log = {});

enum class WalletBroadcastOutcome {
    done,
    rejectedFresh,        // refused on a first attempt: the record goes, the form comes back
    rejectedLikelyDone,   // refused after an earlier attempt of a plain transfer
    rejectedRelaySent,    // refused after an earlier attempt of a sign request
    networkGone,
    expired,
    upstream,             // anything else, a dropped connection included
};
// fresh: no earlier attempt of the same bytes can have reached the server.
WalletBroadcastOutcome walletBroadcastOutcomeOf(const Result& result, bool fresh, bool signRequest);


// The native coin's balance of a network among balances; none when absent.
std::optional<QString> walletNativeBalanceOf(const QList<WalletBalance>& balances);

}  // namespace zk
