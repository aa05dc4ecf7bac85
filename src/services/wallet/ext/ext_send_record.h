// The payment an external send shows, shared by the flow's parts: the
// account's store, the record on screen and its last view, the hashes this
// flow received from the wallet, the blocks the receipt check found, and the
// process's count of payments being sent and shown. Every store read and
// write of the parts goes through here, so the record on screen follows it.
#pragma once

#include "core/clock.h"
#include "core/result.h"
#include "services/wallet/ext/ext_wallet_service.h"

#include <QMap>
#include <QObject>
#include <QSet>

#include <functional>
#include <optional>

namespace zk {

// The payments of the process being sent and shown, by "<sn>|<record key>".
struct ExtSendTracking {
    QMap<QString, int> live;
    QMap<QString, int> tracked;
};

struct ExtSendIntent {
    QString net = QStringLiteral("mainnet");
    QString network;
    QString symbol;
    int decimals = 0;
    QString contract;  // "" for the native coin
    QString amount;    // minor units
    QString to;
    QString source = QStringLiteral("wallet");
    QString peer;
    qint64 chainId = 0;
    ExtAddress payer;
    QString networkName;
    QString key() const { return ExtPendingTx::keyOf(net, network, payer.address); }
};

struct ExtSentOutcome {
    QString net, family, network, symbol;
    int decimals = 0;
    QString amount, contract, txid, to;
};

struct ExtSendView {
    enum class Kind { idle, awaitWallet, result, done, back, corrupt, unavailable };
    Kind kind = Kind::idle;
    QString walletName;  // awaitWallet
    std::optional<ExtPendingTx> record;  // result, done
    QString notice, note, error, blocked;  // result
    QString txid, outcome;  // done: "confirmed" or "failed"
    QString key;  // back: a translation or server key
    QMap<QString, QString> params;
    QString message;

    static ExtSendView of(Kind k) {
        ExtSendView v;
        v.kind = k;
        return v;
    }
    static ExtSendView back(QString key, QMap<QString, QString> params = {}, QString message = {}) {
        ExtSendView v;
        v.kind = Kind::back;
        v.key = std::move(key);
        v.params = std::move(params);
        v.message = std::move(message);
        return v;
    }
    static ExtSendView result(std::optional<ExtPendingTx> record, QString notice = {}) {
        ExtSendView v;
        v.kind = Kind::result;
        v.record = std::move(record);
        v.notice = std::move(notice);
        return v;
    }
};

struct ExtSendDeps {
    ExtWalletService* service = nullptr;  // required
    WalletRepository* repo = nullptr;     // required
    QString sn;                           // the account
    ExtSendTracking* tracking = nullptr;  // required: the process's
    std::function<void(const ExtSentOutcome&)> onSent;  // required
    // Told of each payment whose hash this flow received, also one answered after the flow went.
    std::function<void(const ExtPendingTx&)> onHash;
    // The account's recorded WalletConnect answers when no live client can answer.
    std::function<QCoro::Task<QMap<qint64, ExtRecordedAnswer>>(QList<qint64>)> history;
    TimeSource time;
    std::function<void(const QString&)> log;
};

namespace ext_send_detail {

// The exception's type for the log (never its text, which may carry wallet data).
QString typeOf(std::exception_ptr e);
// The request id at the end of "wc:<topic>:<id>"; none without one.
std::optional<qint64> requestIdOf(const QString& via);
QString netOf(const QString& net);
// A non-negative integer (a nonce).
bool isNatural(const Json& v);

// Runs its function when it goes out of scope.
class OnExit {
public:
    explicit OnExit(std::function<void()> fn) : m_fn(std::move(fn)) {}
    ~OnExit() { m_fn(); }
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;

private:
    std::function<void()> m_fn;
};

}  // namespace ext_send_detail

class ExtSendRecord : public QObject {
    Q_OBJECT
public:
    using Read = std::pair<bool, std::optional<ExtPendingTx>>;  // read at all; the record

    explicit ExtSendRecord(ExtSendDeps deps, QObject* parent = nullptr);
    ~ExtSendRecord() override;

    // --- state
    const ExtSendDeps& deps() const { return m_deps; }
    ExtPendingStore store() const { return m_store; }  // a handle on the one file
    qint64 now() const { return m_deps.time.clock->nowMs(); }
    bool disposed() const { return m_disposed; }
    // The record key on screen ("" before any) and the record as last read or written.
    const QString& key() const { return m_key; }
    const std::optional<ExtPendingTx>& current() const { return m_record; }
    const std::optional<ExtSendView>& lastView() const { return m_last; }
    // A store write is under way.
    bool applying() const { return m_applying > 0; }
    // The reason the receipt check cannot verify the record ("unbound", "network_gone"); "" for none.
    QString blockedOf(const QString& key) const { return m_blocked.value(key); }
    QString hashOf(const QString& key) const { return m_hashes.value(key); }
    bool liveAnywhere(const QString& key) const { return m_deps.tracking->live.contains(trackKey(key)); }

    // --- writes
    void dispose();
    void show(const QString& key, std::optional<ExtPendingTx> record);
    void forget() { m_record.reset(); }
    void emitView(ExtSendView v);
    void emitBack(const QString& key, QMap<QString, QString> params = {}, QString message = {});
    void setBlocked(const QString& key, const QString& reason) { m_blocked.insert(key, reason); }
    void unblock(const QString& key) { m_blocked.remove(key); }
    void setHash(const QString& key, const QString& txid) { m_hashes.insert(key, txid); }
    void forgetHash(const QString& key) { m_hashes.remove(key); }
    // A new payment: no hash received and nothing reported for its key yet.
    void restart(const QString& key);
    // True the first time for the key.
    bool reportOnce(const QString& key);
    void liveAdd(const QString& key);
    void liveDel(const QString& key);
    void track(const QString& key);
    void untrack();
    // Shows the record and follows its receipts when it is on chain.
    void attach(const ExtPendingTx& record);
    // Asks the receipt check to look now.
    void wantPoll() { Q_EMIT pollWanted(); }
    void log(const QString& line) const { m_deps.log(line); }

    // --- the store (failures are shown and logged here)
    QCoro::Task<Read> get(QString key);
    QCoro::Task<std::optional<ExtApplied>> apply(QString key, ExtEvent event, std::optional<ExtAttempt> attempt,
                                                 std::optional<ExtPendingTx> expect);
    // Counts a store write done outside apply (a revive), so changes it announces start no check.
    void beginApply() { ++m_applying; }
    void endApply() { --m_applying; }

Q_SIGNALS:
    void view(const zk::ExtSendView& v);
    void pollWanted();

private:
    QString trackKey(const QString& key) const { return m_deps.sn + QLatin1Char('|') + key; }

    ExtSendDeps m_deps;
    ExtPendingStore m_store;
    bool m_disposed = false;
    QString m_key;
    std::optional<ExtPendingTx> m_record;
    std::optional<ExtSendView> m_last;
    QMap<QString, QString> m_hashes;  // key -> txid this flow received from the wallet
    QSet<QString> m_reported;
    QSet<QString> m_live;
    QString m_tracked;
    QMap<QString, QString> m_blocked;
    int m_applying = 0;
};

}  // namespace zk
