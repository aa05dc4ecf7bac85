// The test peer reads and checks signed transactions with its own decoders,
// as a chain node would: an EVM type-2 envelope and its sender, a Tron
// transaction's id and owner, a Solana message's signatures, a Bitcoin
// segwit transaction's inputs signed over the outputs they spend.
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zk::peer {

struct ChainOutput {
    int vout = 0;
    qint64 value = 0;
    bool own = false;  // pays back to the sender (change)
};

// What a checked transaction does. Amounts are decimal texts in the chain's units.
struct ChainTx {
    QString txid;
    QString sender;
    QString to;        // the recipient (EVM and Tron tokens: the token's holder, not the contract)
    QString contract;  // the token's contract or mint; empty for the coin
    QString amount = QStringLiteral("0");
    QString fee = QStringLiteral("0");  // the most the coin pays for it (EVM)
    qint64 chainId = 0;
    qint64 nonce = -1;
    QString blockhash;
    QStringList inputs;  // "txid:vout"
    QList<ChainOutput> outputs;
};

struct ChainVerdict {
    std::optional<QString> refused;  // a failure key
    ChainTx tx;
};

ChainVerdict verifyEvmTx(const QString& raw);
ChainVerdict verifyTronTx(const Json& tx);
ChainVerdict verifySolTx(const QString& raw);
// valueOf answers the value of an output the peer offered (none: unknown or spent).
ChainVerdict verifyBtcTx(const QString& raw, bool testnet, const std::function<std::optional<qint64>(const QString&)>& valueOf);

}  // namespace zk::peer
