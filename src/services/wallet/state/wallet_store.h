// The wallet's local state of one account: the net and payer the wallet pages
// show, the fiat, the registered addresses, the backup and biometric flags,
// the recipients sent to, and the transfers in flight (pending transactions,
// relay records, tombstones). The whole state is one JSON object in the
// default key-value box under "wallet:" and the account's serial number. A
// WalletStore is a light handle: it keeps no copy, every getter reads the box
// and every setter writes the whole object back, so any number of handles of
// one account may exist at once. WalletStores makes them over the one
// environment the composition root builds.
#pragma once

#include "core/json.h"
#include "core/one_shot_timer.h"
#include "models/wallet/common/wallet_net.h"
#include "models/wallet/common/wallet_pending.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zk {

class KvBox;
class Result;

// The state could not be written or flushed: "wallet store write failed",
// "wallet store flush failed".
class WalletStateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bucket of a net and network holds another signed transaction.
class WalletPendingOccupied : public std::runtime_error {
public:
    WalletPendingOccupied() : std::runtime_error("wallet pending occupied") {}
};

// What every handle of the wallet state shares. Empty members take the
// default named beside them.
struct WalletStoreEnv {
    std::function<KvBox&()> box;                        // the app's default box
    std::function<QString()> lang;                      // the UI language tag for the default fiat; ""
    std::function<std::optional<QString>()> currentSn;  // the signed-in account; none: no session to ask
    std::function<void(const QString&)> log;            // the developer log (qInfo)
    // The EIP-55 checksum form of "0x" and 40 hex digits (any case); none
    // refuses every external payer source.
    std::function<std::optional<QString>(const QString&)> eip55;
    // Replaces the whole disk flush (tests).
    std::function<QCoro::Task<>()> flusher;
    // Makes the box file and its folder durable; fsync(2) of both on a worker.
    std::function<QCoro::Task<>(QString path)> syncFile;
    OneShotTimerFactory timers;  // the flush's time limit; startOneShot
};

class WalletStore {
public:
    static constexpr qint64 kFlushLimitMs = 10000;
    static constexpr int kSentToMax = 500;
    static constexpr int kRelayDoneMax = 50;
    static constexpr int kTombstonesMax = 50;

    WalletStore(QString sn, std::shared_ptr<const WalletStoreEnv> env);

    static QString keyOf(const QString& sn) { return QStringLiteral("wallet:") + sn; }
    const QString& sn() const { return m_sn; }
    // Removes the account's whole state.
    void clear();

    // --- settings
    WalletNet viewNet() const;
    void setViewNet(WalletNet net);
    void resetViewNet() { setViewNet(WalletNet::mainnet); }
    // "local", or "ext:" and an address in its exact EIP-55 form; else "".
    QString viewSrc() const;
    // Throws ArgumentError ("view_src") for a non-empty key of another form; "" removes it.
    void setViewSrc(const QString& key);
    // The stored injected-wallet id when it is a reverse domain name of at most 100 characters.
    QString extInjected() const;
    std::optional<QString> fiatOrNull() const;
    QString fiat() const;
    // Lower-cased; "" removes it.
    void setFiat(const QString& code);
    static QString defaultFiatFor(const QString& languageTag);
    bool backedUp() const;
    void setBackedUp(bool value);
    bool biometric() const;
    bool biometricChanged() const;
    void setBiometric(bool on);
    void markBiometricChanged();

    // --- registered addresses (Bitcoin's test net under "btct")
    QString registeredAddress(const QString& family, WalletNet net) const;
    // Family -> address for "evm", "tron", "btc", "sol" (the net's Bitcoin address under "btc").
    QMap<QString, QString> registeredOf(WalletNet net) const;
    void setRegistered(const QString& family, const QString& address, WalletNet net);
    // Trimmed; EVM lower case; bech32 Bitcoin lower case.
    static QString normalize(const QString& family, const QString& address);

    // --- recipients sent to: "net|address", oldest first, at most 500
    QStringList sentTo() const;
    void addSentTo(const QString& family, const QString& address, const QString& net);
    bool hasSentTo(const QString& family, const QString& address, const QString& net) const;

    // --- pending transactions
    static QString pendingKey(const QString& net, const QString& network) { return walletPendingKey(net, network); }
    static QString networkOfKey(const QString& key) { return walletNetworkOfKey(key); }
    // The readable records, each with its bucket key, in stored order.
    QList<WalletPendingTx> pending() const;
    std::optional<Json> pendingRaw(const QString& key) const;
    QStringList unreadablePending() const;
    // Bucket key -> request id of the damaged records that carry one.
    QList<QPair<QString, QString>> brokenPending() const;
    QSet<QString> brokenPendingReqids() const;
    QSet<QString> brokenRelayDoneReqids() const;
    QSet<QString> brokenReqids() const;
    // Throws WalletPendingOccupied when the bucket holds another transaction.
    void setPending(const WalletPendingTx& tx);
    // Removes the record's bucket and keeps a tombstone of it (at most 50).
    void retirePending(const WalletPendingTx& tx, qint64 atMs);
    // Moves a record whose network the server no longer knows to the bucket without net.
    void markPendingNetUnknown(const QString& key);
    void clearPending(const QString& key);
    // Removes the bucket only while it is still unreadable; true when it did.
    bool clearUnreadablePending(const QString& key);
    // Completes once every earlier write of the state reached the disk; fails
    // with WalletStateError ("wallet store flush failed") or, after 10 s,
    // WalletTimeLimitExceeded.
    QCoro::Task<> flush();

    // --- relay records
    QList<WalletRelayDone> relayDone() const;
    void markRelayBroadcast(const QString& network, const QString& reqid, const QString& txid, qint64 atMs,
                            bool unreportable = false);
    // Settles the completion report of reqid; false when another account is signed in.
    bool settleRelayComplete(const QString& reqid, const Result& result);
    static bool relayCompleteSettled(const Result& result);
    void clearRelayDone(const QString& reqid);

    // --- tombstones
    QList<WalletTombstone> tombstones() const;
    QList<WalletTombstone> tombstonesOf(const QString& network, const QString& net) const;
    void removeTombstone(qint64 seq);
    void markTombstoneOverride(qint64 seq, qint64 atMs);

private:
    KvBox& box() const;
    Json read() const;
    void write(const Json& state);
    void log(const QString& line) const;
    // The "pending" object with its keys normalised (legacy keys, collisions).
    Json pendingMap(const Json& state) const;
    static void putPending(Json& state, const Json& map);

    QString m_sn;
    std::shared_ptr<const WalletStoreEnv> m_env;
};

// The handles of every account over one environment.
class WalletStores {
public:
    explicit WalletStores(WalletStoreEnv env);

    WalletStore of(const QString& sn) const { return WalletStore(sn, m_env); }
    // The serial numbers that have a state in the box, in the box's order.
    QStringList storedSns() const;
    // Sets the account's view back to mainnet; failures are only logged.
    void resetViewNetFor(const QString& sn) const;
    // The account's view net; mainnet for an empty sn or on any failure.
    WalletNet viewNetOf(const QString& sn) const;
    const std::shared_ptr<const WalletStoreEnv>& env() const { return m_env; }

private:
    std::shared_ptr<const WalletStoreEnv> m_env;
};

// The external-wallet service's view of these settings, by serial number.
class WalletStoreExtPrefs {
public:
    explicit WalletStoreExtPrefs(const WalletStores& stores) : m_stores(stores) {}
    QString viewSrc(const QString& sn) const { return m_stores.of(sn).viewSrc(); }
    void setViewSrc(const QString& sn, const QString& key) const { m_stores.of(sn).setViewSrc(key); }
    QString extInjected(const QString& sn) const { return m_stores.of(sn).extInjected(); }

private:
    const WalletStores& m_stores;
};

}  // namespace zk
