// The transfers the vault signs, as the send page builds them and as they
// travel over the vault channel (toChannel on the page's side, fromChannel on
// the vault's, with the same checks), the vault's Bitcoin coin selection, the
// signed raw transaction with its first shape check, and the sign intent a
// keyless device posts.
//
// Amounts are decimal texts in the chain's smallest unit; texts handed to the
// vault for Bitcoin and Solana are 1 to 19 digits and at most 2^63 - 1.
// Failures: WalletException(failed, "request.<key>") for a request the vault
// must not take, WalletFormatError ("wallet.tx", "wallet.network", ...) for a
// signed transaction of the wrong form.
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <variant>

namespace zk::wallet {

struct EvmTransferRequest {
    QString network;
    qint64 chainId = 0;
    qint64 nonce = 0;
    qint64 gasLimit = 0;
    QString maxFeePerGas;          // wei per gas
    QString maxPriorityFeePerGas;  // wei per gas
    QString from;
    QString to;
    QString amount;                    // wei or token units
    std::optional<QString> contract;   // none for the native coin
    QString symbol;
    int decimals = 18;

    QVariantMap toChannel() const;
    static EvmTransferRequest fromChannel(const QVariantMap& map);
    bool operator==(const EvmTransferRequest&) const = default;
};

struct TronBlockHeader {
    qint64 number = 0;
    qint64 timestamp = 0;  // ms
    QString txTrieRoot;    // hex
    QString parentHash;    // hex
    QString witnessAddress;  // hex ("41" and 40 digits)
    qint64 version = 0;
    bool operator==(const TronBlockHeader&) const = default;
};

struct TronTransferRequest {
    QString from;
    QString to;
    QString amount;                   // sun or token units
    std::optional<QString> contract;  // none for TRX
    QString feeLimit;                 // sun
    TronBlockHeader block;
    QString symbol;
    int decimals = 6;

    QVariantMap toChannel() const;
    static TronTransferRequest fromChannel(const QVariantMap& map);
    bool operator==(const TronTransferRequest&) const = default;
};

struct BitcoinUtxo {
    QString txid;  // 64 hex digits, either case
    qint64 vout = 0;
    QString value;  // satoshi
    // "txid:vout", how a request names an output.
    QString identity() const { return txid + QLatin1Char(':') + QString::number(vout); }
    bool operator==(const BitcoinUtxo&) const = default;
};

// The vault's coin selection for a Bitcoin transfer.
struct WalletTxPlan {
    QString fee;
    QString change;
    QString sendAmount;
    QList<BitcoinUtxo> inputs;
    bool operator==(const WalletTxPlan&) const = default;
};

struct BitcoinTransferRequest {
    QString network;
    bool testnet = false;
    QString from;  // the wallet's own address
    QString to;
    QString amount;  // satoshi
    bool sendMax = false;
    qint64 feeRate = 1;  // sat/vB
    std::optional<QString> feeTier;
    QList<BitcoinUtxo> utxos;  // what the server offered
    qint64 dust = 546;
    std::optional<QString> expectedFee;  // the accepted plan
    std::optional<QString> expectedChange;
    std::optional<QString> expectedAmount;
    QString symbol = QStringLiteral("BTC");
    int decimals = 8;

    // A copy with another rate and tier and no accepted plan.
    BitcoinTransferRequest withFeeRate(qint64 rate, std::optional<QString> tier) const;
    // A copy carrying the plan's fee, change and amount once the plan spends
    // only offered outputs and adds up; WalletException(failed, "plan.send_amount"
    // or "plan.mismatch") otherwise.
    BitcoinTransferRequest withPlan(const WalletTxPlan& plan) const;
    bool planned() const { return expectedFee && expectedChange && expectedAmount; }

    QVariantMap toChannel() const;
    static BitcoinTransferRequest fromChannel(const QVariantMap& map);
    bool operator==(const BitcoinTransferRequest&) const = default;
};

struct SolanaTransferRequest {
    QString network;
    QString from;
    QString to;
    QString amount;               // lamports or token units
    std::optional<QString> mint;  // none for SOL
    QString symbol;
    int decimals = 9;
    QString recentBlockhash;
    qint64 cuLimit = 200000;
    QString cuPrice = QStringLiteral("0");  // micro-lamports per compute unit
    bool createAta = false;
    QString ataRent = QStringLiteral("0");  // kept for the balance check, not sent
    std::optional<QString> fromAta;
    std::optional<QString> toAta;

    QVariantMap toChannel() const;
    static SolanaTransferRequest fromChannel(const QVariantMap& map);
    bool operator==(const SolanaTransferRequest&) const = default;
};

using WalletSignRequest = std::variant<EvmTransferRequest, TronTransferRequest, BitcoinTransferRequest, SolanaTransferRequest>;

// "evm", "tron", "btc" or "sol".
QString walletFamilyOf(const WalletSignRequest& request);
QVariantMap walletRequestToChannel(const WalletSignRequest& request);
// By "family"; WalletException(failed, "request.family") for another one.
WalletSignRequest walletRequestFromChannel(const QVariantMap& map);

// The vault's addresses of one account.
struct WalletAddresses {
    QString evm;
    QString tron;
    QString btc;
    QString btcTest;
    QString sol;
    // The address of a family ("btc" on testnet: btcTest); "" for another family.
    QString of(QStringView family, bool testnet) const;
    // The vault's answer to "addresses": {"evm", "tron", "btc", "btc_test", "sol"}.
    QVariantMap toChannel() const;
    // Reads that answer: "evm" and "tron" must be non-empty texts, else
    // WalletException(failed, "addresses: bad result"); then a missing "btc",
    // "btc_test" or "sol" is WalletException(needsRepair, "addresses: missing btc
    // / sol") and one that is not a non-empty text "addresses: bad result".
    static WalletAddresses fromChannel(const QVariant& answer);
    bool operator==(const WalletAddresses&) const = default;
};

// Reads the vault's answer to "planTx": a positive integer "vsize", a non-empty
// "inputs" list of {"txid" (64 hex digits), "vout" (integer, 0 or more), "value"
// (1 to 19 digits)} and 1 to 19 digits under "fee", "change" and "send_amount";
// WalletException(failed, "planTx: bad result") otherwise.
WalletTxPlan walletPlanFromChannel(const QVariant& answer);

// A transaction the vault signed, in its family's raw form: evm "0x" and hex,
// btc lower-case hex, tron a JSON object text, sol standard base64.
struct WalletSignedTx {
    QString network;
    QString family;
    QString raw;

    // The raw form's shape check; WalletFormatError "wallet.tx", "wallet.tx.size",
    // "wallet.tx.number", "wallet.family" or "wallet.network".
    static WalletSignedTx checked(const QString& network, const QString& family, const QString& raw);
    // Also requires the request's network for Solana, Bitcoin and EVM ("wallet.network").
    static WalletSignedTx fromSigner(const QString& network, const WalletSignRequest& request, const QString& raw);
    // What "/wallet/broadcast" takes as "tx": the parsed object for Tron, else the text.
    Json payload() const;
};

// A transfer a keyless device asks the key-holding device to sign.
struct WalletSignIntent {
    QString cid;
    QString net;  // "mainnet" or "testnet"
    QString network;
    QString contract;
    QString to;
    QString amount;
    QString memo;
    QString peer;
    QString peerName;
    QString source;  // "chat", "news" or "wallet"

    // "cid", "net", "network", "contract", "to", "amount", "memo", "peer", "peer_name", "source".
    Json toJson() const;
    // 16 random bytes, base64url without "=" (22 characters).
    static QString newCid();
};

// True when the text is 1 to 19 digits and at most 2^63 - 1.
bool walletAmountText(QStringView text);

}  // namespace zk::wallet
