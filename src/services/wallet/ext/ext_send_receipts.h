// The receipts of an external payment once the wallet gave its hash: the
// record on screen is polled while the page shows it (5 s, then 15 s after
// 2 minutes, 60 s after 10), a silent wallet's payment is looked up on the
// server, and the user may clear what cannot be verified. The sweep does the
// same for every open record of an account that no page shows.
#pragma once

#include "core/one_shot_timer.h"
#include "services/wallet/ext/ext_send_record.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace zk {

class ExtSendReceipts : public QObject {
    Q_OBJECT
public:
    explicit ExtSendReceipts(ExtSendRecord& record, QObject* parent = nullptr);
    ~ExtSendReceipts() override;

    // --- state
    bool checking() const { return m_checking; }
    bool polling() const { return m_polling; }
    // The record on screen may be cleared by the user now.
    bool canClear() const;

    // --- intents
    void setVisible(bool visible);
    // Polls after the delay (0: now) while the page shows a record.
    void pollSoon(qint64 delayMs);
    // Stops polling: the record on screen went.
    void stop() { m_pollTimer.reset(); }
    QCoro::Task<> clearAfterConfirm();
    // Asks the server whether an "unknown" record's transaction went out.
    QCoro::Task<> checkSent();
    void dispose();

    // The receipts of every open record no flow shows; the number of requests made.
    static QCoro::Task<int> sweep(ExtPendingStore store, WalletRepository* repo, ExtSendTracking* tracking,
                                  std::function<void(const ExtPendingTx&)> onSeen, qint64 nowMs);

private:
    QCoro::Task<> poll();
    void maybeOnSent(const QString& key, const ExtPendingTx& record);

    ExtSendRecord& m_rec;
    bool m_visible = true;
    bool m_polling = false;
    bool m_checking = false;
    std::unique_ptr<OneShotTimer> m_pollTimer;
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
