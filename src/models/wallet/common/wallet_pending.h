// The records of transfers in flight in an account's wallet state: signed
// transactions awaiting confirmation ("pending"), sign requests this device
// answered ("relayDone") and pending transactions given up ("tombstones"),
// and what may be done with a sign request in their light. Readers of these
// stored records give none for a damaged one and never fail.
#pragma once

#include "core/json.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace zk {

// "mainnet|eth": the net's wire text ("?" when empty), "|", the network key.
QString walletPendingKey(const QString& net, const QString& network);
// The network part of a bucket key: after the first "|" (all of it without one), cut before the first "#".
QString walletNetworkOfKey(const QString& key);

struct WalletPendingTx {
    static constexpr qint64 kTronGraceMs = 600000;      // 10 min
    static constexpr qint64 kBtcLifeMs = 1209600000;    // 14 days
    static constexpr qint64 kDefaultLifeMs = 86400000;  // 1 day

    QString network;
    QString family;
    QString raw;  // as broadcast; "-" for a record rebuilt from a tombstone
    QString to;
    QString storedKey;  // the bucket it was read from; empty for a new record
    QString net;        // "mainnet", "testnet", or empty when no longer known
    QString amount;
    QString symbol;
    qint64 decimals = 0;
    QString contract;
    QString txid;
    qint64 savedAt = 0;    // ms
    qint64 expiresAt = 0;  // ms
    QString reqid;         // the sign request it answers

    static std::optional<WalletPendingTx> fromJson(const Json& object);
    // Keys: network, family, raw, to, amount, symbol, decimals, contract,
    // txid, savedAt, expiresAt, reqid (only when set), net.
    Json toJson() const;
    // The stored key, else walletPendingKey(net, network).
    QString key() const;
    // Tron: max(savedAt + 10 min, its own expiration or savedAt) + 10 min;
    // btc: savedAt + 14 days; others savedAt + 1 day.
    static qint64 expiresFor(const QString& family, qint64 savedAt, std::optional<qint64> txExpiration = std::nullopt);
    bool expired(qint64 nowMs) const { return expiresAt < nowMs; }
};

// This device broadcast the answer to a sign request.
struct WalletRelayDone {
    QString reqid;
    QString txid;  // empty only when unreportable
    QString network;
    qint64 at = 0;  // ms
    bool unreportable = false;  // the server will not take the answer; never sign the request again
    qint64 seq = 0;

    static std::optional<WalletRelayDone> fromJson(const Json& object);
    // Keys: reqid, txid, network, at, unreportable (only when true), seq (only above 0).
    Json toJson() const;
};

// A pending transaction that was given up, kept for a later look on the chain.
struct WalletTombstone {
    QString network;
    QString net;
    QString family;
    QString txid;
    QString to;
    QString amount;
    QString symbol;
    qint64 decimals = 0;
    QString contract;
    QString reqid;
    qint64 seq = 0;
    qint64 at = 0;        // ms
    qint64 overrideAt = 0;  // ms the user chose to send again; 0 for none

    static std::optional<WalletTombstone> fromJson(const Json& object);
    // Keys: network, net, family, txid, to, amount, symbol, decimals,
    // contract, reqid, seq, at, and override when not 0.
    Json toJson() const;
    static WalletTombstone of(const WalletPendingTx& tx, qint64 at, qint64 seq);
    // A record already expired, raw "-", both times at, no stored key.
    WalletPendingTx toPending() const;
};

enum class WalletRelayResume { canSign, rebroadcast, resendComplete, sentUnreported, invalid };
QString walletRelayResumeText(WalletRelayResume value);

// The first match wins: no id, a relay record, a damaged local trace, a pending transaction.
WalletRelayResume walletRelayResume(const QString& reqid, const QSet<QString>& brokenReqids,
                                    const QList<WalletPendingTx>& pending, const QList<WalletRelayDone>& relayDone);

}  // namespace zk
