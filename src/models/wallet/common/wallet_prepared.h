// What the server prepared for one transfer ("/wallet/prepare"), one record per
// chain family, and how a prepared record and the user's draft become the
// request the vault signs. Readers fail with a WalletFormatError ("wallet."
// and the failing field).
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace zk {

class WalletSignRequest;

// One spendable Bitcoin output.
struct BitcoinUtxo {
    QString txid;  // 64 hex digits, either case
    qint64 vout = 0;
    QString value;  // satoshi, decimal text

    bool operator==(const BitcoinUtxo&) const = default;
};
size_t qHash(const BitcoinUtxo& utxo, size_t seed = 0) noexcept;

// The transfer the user asked for, built by the send page.
struct WalletTransferDraft {
    QString network;
    QString from;
    QString to;
    QString contract;  // token contract or mint; empty for the native coin
    QString amount;    // smallest units
    QString symbol;
    int decimals = 0;
    bool sendAll = false;
};

using WalletSignRequestPtr = std::shared_ptr<const WalletSignRequest>;

class WalletPrepared {
public:
    virtual ~WalletPrepared() = default;
    virtual QString family() const = 0;
    // Fails only with "wallet.testnet" (Bitcoin) or "wallet.sol_token_mismatch" (Solana).
    virtual WalletSignRequestPtr toSignRequest(const WalletTransferDraft& draft) const = 0;

    // The reply of family ("evm", "tron", "btc", "sol"); any other family
    // fails with "wallet.family".
    static std::shared_ptr<const WalletPrepared> fromJson(const QString& family, const Json& value);
};
using WalletPreparedPtr = std::shared_ptr<const WalletPrepared>;

class EvmPrepared : public WalletPrepared {
public:
    qint64 chainId = 0;
    qint64 nonce = 0;
    qint64 gasLimit = 0;
    QString maxFeePerGas;  // wei per gas
    QString maxPriorityFeePerGas;
    QString estimatedFee;  // wei

    static EvmPrepared fromJson(const Json& object);
    QString family() const override { return QStringLiteral("evm"); }
    WalletSignRequestPtr toSignRequest(const WalletTransferDraft& draft) const override;
};

class TronPrepared : public WalletPrepared {
public:
    qint64 number = 0;
    qint64 timestamp = 0;  // ms
    QString txTrieRoot;
    QString parentHash;
    QString witnessAddress;
    qint64 version = 0;
    QString feeLimit;  // sun
    QString feeSun;    // the fee estimate
    bool activation = false;  // the recipient's account gets activated

    static TronPrepared fromJson(const Json& object);
    QString family() const override { return QStringLiteral("tron"); }
    WalletSignRequestPtr toSignRequest(const WalletTransferDraft& draft) const override;
};

class BitcoinPrepared : public WalletPrepared {
public:
    QList<BitcoinUtxo> utxos;
    qint64 fast = 1;  // sat/vB
    qint64 normal = 1;
    qint64 slow = 1;
    qint64 dust = 0;
    bool testnet = false;
    bool utxoTruncated = false;
    QString unconfirmed = QStringLiteral("0");
    qint64 maxFeeRate = 0;
    QString minSend;

    static BitcoinPrepared fromJson(const Json& object);
    QString family() const override { return QStringLiteral("btc"); }
    WalletSignRequestPtr toSignRequest(const WalletTransferDraft& draft) const override;
    // The tier's rate ("fast", "slow", else normal) capped by the maximum
    // rate clamped to 1..5000; 1 for a rate of 0 or less.
    qint64 feeRateOf(const QString& tier) const;
};

class SolanaPrepared : public WalletPrepared {
public:
    QString blockhash;
    qint64 lastValidBlockHeight = 0;
    qint64 cuLimit = 1;
    QString cuPrice;  // micro-lamports per compute unit
    bool createAta = false;
    QString ataRent;  // lamports
    std::optional<QString> fromAta;
    std::optional<QString> toAta;

    static SolanaPrepared fromJson(const Json& object);
    QString family() const override { return QStringLiteral("sol"); }
    WalletSignRequestPtr toSignRequest(const WalletTransferDraft& draft) const override;
    // 5000 + ceil(cuLimit * cuPrice / 1000000), lamports.
    QString feeLamports() const;
};

}  // namespace zk
