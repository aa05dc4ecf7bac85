// The requests the vault signs, one per chain family, as maps for the wallet
// channel ("signTx", and "planTx" for Bitcoin), and the vault's coin
// selection of a Bitcoin transfer. toChannel refuses a request the vault must
// not see with WalletException(failed, "request." and the field).
#pragma once

#include "core/json.h"
#include "models/wallet/common/wallet_prepared.h"

#include <QList>
#include <QString>

#include <optional>

namespace zk {

class WalletSignRequest {
public:
    virtual ~WalletSignRequest() = default;
    virtual QString family() const = 0;
    // The network key; none for Tron requests, which carry none.
    virtual std::optional<QString> network() const = 0;
    virtual Json toChannel() const = 0;
};

class EvmTransferRequest : public WalletSignRequest {
public:
    QString networkKey;
    qint64 chainId = 0;
    qint64 nonce = 0;
    qint64 gasLimit = 0;
    QString maxFeePerGas;
    QString maxPriorityFeePerGas;
    QString from;
    QString to;
    QString amount;
    std::optional<QString> contract;  // none for the native coin
    QString symbol;
    int decimals = 0;

    QString family() const override { return QStringLiteral("evm"); }
    std::optional<QString> network() const override { return networkKey; }
    Json toChannel() const override;
};

class TronTransferRequest : public WalletSignRequest {
public:
    QString from;
    QString to;
    QString amount;
    std::optional<QString> contract;  // none for TRX
    QString feeLimit;
    qint64 number = 0;
    qint64 timestamp = 0;
    QString txTrieRoot;
    QString parentHash;
    QString witnessAddress;
    qint64 version = 0;
    QString symbol;
    int decimals = 0;

    QString family() const override { return QStringLiteral("tron"); }
    std::optional<QString> network() const override { return std::nullopt; }
    Json toChannel() const override;
};

// The vault's coin selection for a Bitcoin transfer.
struct WalletTxPlan {
    QString fee;
    QString change;
    QString sendAmount;
    QList<BitcoinUtxo> utxos;  // the inputs chosen
};

class BitcoinTransferRequest : public WalletSignRequest {
public:
    QString networkKey;
    bool testnet = false;
    QString from;
    QString to;
    QString amount;  // satoshi
    bool sendMax = false;
    qint64 feeRate = 1;
    std::optional<QString> feeTier;
    QList<BitcoinUtxo> utxos;
    qint64 dust = 0;
    // The vault's plan once accepted.
    std::optional<QString> expectedFee;
    std::optional<QString> expectedChange;
    std::optional<QString> expectedAmount;
    QString symbol;
    int decimals = 0;

    QString family() const override { return QStringLiteral("btc"); }
    std::optional<QString> network() const override { return networkKey; }
    Json toChannel() const override;

    // A copy with another rate and tier, without the planned values.
    BitcoinTransferRequest withFeeRate(qint64 rate, std::optional<QString> tier) const;
    // A copy carrying the plan's fee, change and send amount, after checking
    // the plan against what was offered: WalletException(failed,
    // "plan.send_amount") or (failed, "plan.mismatch") otherwise.
    BitcoinTransferRequest withPlan(const WalletTxPlan& plan) const;
};

class SolanaTransferRequest : public WalletSignRequest {
public:
    QString networkKey;
    QString from;
    QString to;
    QString amount;
    std::optional<QString> mint;  // none for SOL
    QString symbol;
    int decimals = 0;
    QString recentBlockhash;
    qint64 cuLimit = 0;
    QString cuPrice;  // micro-lamports
    bool createAta = false;
    QString ataRent;  // lamports; for the balance check, not sent
    std::optional<QString> fromAta;
    std::optional<QString> toAta;

    QString family() const override { return QStringLiteral("sol"); }
    std::optional<QString> network() const override { return networkKey; }
    Json toChannel() const override;
};

// The request's fee in lamports, or none when it cannot be computed.
std::optional<QString> walletSolRequestFee(const SolanaTransferRequest& request);

}  // namespace zk
