// One payment from a bound external address: the server prepares it, the
// pending record is written ("created", then "requested") before the wallet
// is asked to send, the wallet's answer (or its silence for 300 s) moves the
// record on, and receipts, a server lookup, the WalletConnect history after a
// restart or the user's clearing end it. Nothing is kept but in the store; the
// page that drives the flow only shows its views.
#pragma once

#include "core/clock.h"
#include "core/result.h"
#include "services/wallet_ext/ext_wallet_service.h"

#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>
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
};

class ExtSendFlow : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kWalletWaitMs = 300000;
    struct Deps {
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
    explicit ExtSendFlow(Deps deps, QObject* parent = nullptr);
    ~ExtSendFlow() override;

    QCoro::Task<std::optional<Json>> prepare(ExtSendIntent intent);
    QCoro::Task<> confirm(ExtSendIntent intent, Json plan);
    void cancelWait();
    QCoro::Task<> resume(std::optional<QString> key);
    void setVisible(bool visible);
    bool canClear() const;
    QCoro::Task<> clearAfterConfirm();
    QCoro::Task<> checkSent();
    QCoro::Task<> recoverCorrupt();
    void dispose();

    bool checking() const { return m_checking; }
    const std::optional<ExtSendView>& lastView() const { return m_last; }
    const std::optional<ExtPendingTx>& current() const { return m_record; }

    // The receipts of every open record no flow shows; the number of requests made.
    static QCoro::Task<int> extReceiptSweep(ExtPendingStore store, WalletRepository* repo, ExtSendTracking* tracking,
                                            std::function<void(const ExtPendingTx&)> onSeen, qint64 nowMs);

Q_SIGNALS:
    void view(const zk::ExtSendView& v);

private:
    enum class Phase { idle, chain, wallet };
    qint64 now() const { return m_deps.time.clock->nowMs(); }
    QString trackKey(const QString& key) const { return m_deps.sn + QLatin1Char('|') + key; }
    void emitView(ExtSendView v);
    void emitBack(const QString& key, QMap<QString, QString> params = {}, QString message = {});
    void liveAdd(const QString& key);
    void liveDel(const QString& key);
    void track(const QString& key);
    void untrack();
    QCoro::Task<std::pair<bool, std::optional<ExtPendingTx>>> get(QString key);
    QCoro::Task<std::optional<ExtApplied>> apply(QString key, ExtEvent event, std::optional<ExtAttempt> attempt,
                                                 std::optional<ExtPendingTx> expect);
    void attach(const ExtPendingTx& record);
    QCoro::Task<bool> notSent(ExtPendingTx record);
    QCoro::Task<std::optional<ExtSendView>> ensureChain(ExtDapp* client, QString topic, ExtSendIntent intent);
    void startWait(ExtAttempt attempt);
    QCoro::Task<> request(QPointer<ExtDapp> client, QString topic, qint64 chainId, Json params, qint64 id, ExtAttempt attempt);
    QCoro::Task<> onHash(ExtAttempt attempt, Json result);
    QCoro::Task<> onWalletError(ExtAttempt attempt, std::exception_ptr error, QString payer);
    QCoro::Task<> noAnswer(ExtAttempt attempt);
    QCoro::Task<> lateForCleared(ExtAttempt attempt, QString hash);
    void pollSoon(qint64 delayMs);
    QCoro::Task<> poll();
    void maybeOnSent(const QString& key, const ExtPendingTx& record);
    QString walletName(const ExtAddress& payer) const;

    Deps m_deps;
    ExtPendingStore m_store;
    bool m_disposed = false;
    bool m_visible = true;
    bool m_confirming = false;
    bool m_polling = false;
    bool m_checking = false;
    bool m_cancelled = false;
    Phase m_phase = Phase::idle;
    QString m_key;
    std::optional<ExtPendingTx> m_record;
    std::optional<ExtSendView> m_last;
    QMap<QString, QString> m_hashes;  // key -> txid this flow received from the wallet
    QSet<QString> m_reported;
    std::optional<ExtAttempt> m_attempt;
    QSet<QString> m_live;
    QString m_tracked;
    QMap<QString, QString> m_blocked;
    std::unique_ptr<OneShotTimer> m_waitTimer;
    std::unique_ptr<OneShotTimer> m_pollTimer;
    std::shared_ptr<bool> m_abort;
    int m_applying = 0;
};

// The receipt sweep the wallet pages run for an account's payments that no
// send page follows, over the process's record of the payments being shown.
class ExtReceiptSweep {
public:
    ExtReceiptSweep(ExtWalletService* service, WalletRepository* repo, ExtSendTracking* tracking, TimeSource time)
        : m_service(service), m_repo(repo), m_tracking(tracking), m_time(std::move(time)) {}
    // The number of receipts asked for; 0 without the account's service. onSeen gets each
    // record seen on chain for the first time.
    QCoro::Task<int> run(QString sn, std::function<void(const ExtPendingTx&)> onSeen = {});
    // Also told of every record any run sees on chain for the first time, with its account.
    void setOnSeen(std::function<void(const QString& sn, const ExtPendingTx&)> onSeen) { m_onSeen = std::move(onSeen); }

private:
    QPointer<ExtWalletService> m_service;
    WalletRepository* m_repo;
    ExtSendTracking* m_tracking;
    TimeSource m_time;
    std::function<void(const QString&, const ExtPendingTx&)> m_onSeen;
};

}  // namespace zk
