// One payment from a bound external address: the server prepares it, the
// pending record is written ("created", then "requested") before the wallet
// is asked to send, the wallet's answer (or its silence for 300 s) moves the
// record on, and receipts, a server lookup, the WalletConnect history after a
// restart or the user's clearing end it. Nothing is kept but in the store; the
// page that drives the flow only shows its views.
//
// The flow owns one part per step over the record they share: the prepare,
// the wallet's round, the receipts and the repair after a restart or damage.
// It keeps the deps, the store's change stream and the intents the page calls.
#pragma once

#include "services/wallet/ext/ext_send_prepare.h"
#include "services/wallet/ext/ext_send_receipts.h"
#include "services/wallet/ext/ext_send_record.h"
#include "services/wallet/ext/ext_send_repair.h"
#include "services/wallet/ext/ext_wallet_round.h"

#include <QObject>

#include <memory>
#include <optional>

namespace zk {

class ExtSendFlow : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kWalletWaitMs = ExtWalletRound::kWalletWaitMs;
    using Deps = ExtSendDeps;
    explicit ExtSendFlow(Deps deps, QObject* parent = nullptr);
    ~ExtSendFlow() override;

    QCoro::Task<std::optional<Json>> prepare(ExtSendIntent intent) { return m_prepare->prepare(std::move(intent)); }
    QCoro::Task<> confirm(ExtSendIntent intent, Json plan) { return m_round->confirm(std::move(intent), std::move(plan)); }
    void cancelWait() { m_round->cancelWait(); }
    QCoro::Task<> resume(std::optional<QString> key) { return m_repair->resume(std::move(key)); }
    void setVisible(bool visible) { m_receipts->setVisible(visible); }
    bool canClear() const { return m_receipts->canClear(); }
    QCoro::Task<> clearAfterConfirm() { return m_receipts->clearAfterConfirm(); }
    QCoro::Task<> checkSent() { return m_receipts->checkSent(); }
    QCoro::Task<> recoverCorrupt() { return m_repair->recoverCorrupt(); }
    void dispose();

    bool checking() const { return m_receipts->checking(); }
    const std::optional<ExtSendView>& lastView() const { return m_record->lastView(); }
    const std::optional<ExtPendingTx>& current() const { return m_record->current(); }

    // The receipts of every open record no flow shows; the number of requests made.
    static QCoro::Task<int> extReceiptSweep(ExtPendingStore store, WalletRepository* repo, ExtSendTracking* tracking,
                                            std::function<void(const ExtPendingTx&)> onSeen, qint64 nowMs) {
        return ExtSendReceipts::sweep(std::move(store), repo, tracking, std::move(onSeen), nowMs);
    }

Q_SIGNALS:
    void view(const zk::ExtSendView& v);

private:
    // The parts hold the record by reference: it is made first and goes last.
    std::unique_ptr<ExtSendRecord> m_record;
    std::unique_ptr<ExtSendPrepare> m_prepare;
    std::unique_ptr<ExtWalletRound> m_round;
    std::unique_ptr<ExtSendReceipts> m_receipts;
    std::unique_ptr<ExtSendRepair> m_repair;
};

}  // namespace zk
