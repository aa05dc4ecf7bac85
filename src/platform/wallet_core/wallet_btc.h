// Bitcoin: addresses (legacy base58check and native segwit, BIP-173/350),
// raw transactions (decoding, the transaction id, the check that a signed
// transaction pays exactly what the request and its plan say), and the
// vault's side: coin selection for a transfer and P2WPKH signing (BIP-143).
#pragma once

#include "platform/wallet_core/wallet_requests.h"
#include "platform/wallet_core/wallet_secure.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace zk::wallet {

enum class BtcKind { p2pkh, p2sh, p2wpkh, p2wsh, p2tr };
// "BtcKind.p2wpkh".
QString btcKindText(BtcKind kind);

struct BtcAddress {
    BtcKind kind = BtcKind::p2wpkh;
    QByteArray hash;  // 20 bytes, or the 32-byte program of p2wsh and p2tr
    QString address;  // trimmed; lower case for segwit
};

// The address of the given net, trimmed; none for anything else (another
// net's address included).
std::optional<BtcAddress> walletParseBtc(QStringView text, bool testnet);
// The P2WPKH address of a 33-byte compressed key; throws ArgumentError
// ("compressed public key") for any other key.
QString walletP2wpkh(QByteArrayView publicKey, bool testnet);
// The output script that pays the address.
QByteArray walletBtcScript(const BtcAddress& address);

struct WalletBtcInput {
    QString txid;  // display order: the 32 hash bytes reversed, lower-case hex
    quint32 vout = 0;
    QByteArray scriptSig;
    quint32 sequence = 0;
    QList<QByteArray> witness;
};

struct WalletBtcOutput {
    quint64 value = 0;  // satoshi
    QByteArray script;
};

struct WalletBtcTx {
    quint32 version = 0;
    QList<WalletBtcInput> inputs;
    QList<WalletBtcOutput> outputs;
    quint32 locktime = 0;
    QByteArray stripped;  // the serialisation without witness data

    // Double SHA-256 of the stripped form, reversed, lower-case hex.
    QString txid() const;
};

// Throws WalletFormatError "btc tx: not hex", "btc tx: truncated", "btc tx:
// non-canonical varint", "btc tx: varint too large", "btc tx: no inputs", "btc
// tx: no outputs", "btc tx: empty witness" or "btc tx: trailing bytes".
WalletBtcTx walletBtcDecode(QStringView raw);
QString walletBtcTxid(QStringView raw);
// The serialisation of a transaction, with its witnesses (BIP-144) or without.
QByteArray walletBtcSerialize(const WalletBtcTx& tx, bool withWitness = true);

// None when the signed transaction spends only offered outputs with the
// wallet's key and pays the recipient, the change and the fee of the plan;
// otherwise the first reason ("request.not_planned", "decode", "input.witness",
// "output.to", "fee", ...). Never throws. Beyond the witness's key, each input's
// signature must verify (BIP-143, SIGHASH_ALL, low s) over the offered value:
// "input.signature".
std::optional<QString> walletBitcoinSignedMatches(const BitcoinTransferRequest& request, QStringView raw);

// The vault's coin selection (deterministic: the same request gives the same
// plan): largest outputs first until the amount and the fee at the request's
// rate are covered, change to the sender unless it would be dust; send-all
// spends every offered output. Throws WalletException(failed, "btc.not_enough")
// when the outputs do not cover it, "btc.dust" for an amount below the dust
// limit and "btc.too_large" past the standard weight.
struct WalletBtcPlan {
    WalletTxPlan plan;
    qint64 vsize = 0;
};
WalletBtcPlan walletBtcPlanTx(const BitcoinTransferRequest& request);
// The vault's answer to "planTx": "vsize", "inputs" ({"txid", "vout", "value"}),
// "fee", "change", "send_amount" (walletPlanFromChannel reads it).
QVariantMap walletPlanToChannel(const WalletBtcPlan& plan);

// The BIP-143 digest that signs input `index` (SIGHASH_ALL) of an unsigned
// transaction, given that input's script code and value.
QByteArray walletBip143Sighash(const WalletBtcTx& tx, int index, QByteArrayView scriptCode, quint64 amount);

// The signed raw transaction (lower-case hex) of a planned request, with the
// P2WPKH key of its sender. Throws WalletException(failed, ...): the plan
// values missing ("request.expected_fee" ...), a plan that no longer comes out
// the same ("plan.mismatch"), or a sender that is not this key ("request.from
// is not this wallet").
QString walletBtcSignTx(const BitcoinTransferRequest& request, const SecureBytes& privateKey);

}  // namespace zk::wallet
