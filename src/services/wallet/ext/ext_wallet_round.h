// The external wallet's round of one payment: the record is written
// ("created") before anything goes out, the wallet is moved to the payment's
// chain, the record becomes "requested" and the wallet is asked to send; its
// hash, its refusal or its silence for 300 s moves the record on. An answer
// that comes after the page went is still written.
#pragma once

#include "core/one_shot_timer.h"
#include "services/wallet/ext/ext_send_record.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zk {

class ExtWalletRound : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kWalletWaitMs = 300000;
    enum class Phase { idle, chain, wallet };

    explicit ExtWalletRound(ExtSendRecord& record, QObject* parent = nullptr);
    ~ExtWalletRound() override;

    // --- state
    Phase phase() const { return m_phase; }
    bool confirming() const { return m_confirming; }
    // Neither confirming nor waiting for the wallet.
    bool idle() const { return m_phase == Phase::idle && !m_confirming; }

    // --- intents
    // Sends the prepared plan; an open record for the payer is shown instead.
    QCoro::Task<> confirm(ExtSendIntent intent, Json plan);
    // The user stops waiting: a pending request counts as unanswered, a chain switch is dropped.
    void cancelWait();
    void dispose();

    // A wallet's answer after its flow went: a hash or a refusal moves the record; the record
    // the answer made, when it was written.
    static QCoro::Task<std::optional<ExtPendingTx>> settleAnswer(ExtPendingStore store, ExtAttempt attempt,
                                                                 std::exception_ptr error, Json result, qint64 now);

private:
    QCoro::Task<bool> notSent(ExtPendingTx record);
    QCoro::Task<std::optional<ExtSendView>> ensureChain(ExtDapp* client, QString topic, ExtSendIntent intent);
    void startWait(ExtAttempt attempt);
    QCoro::Task<> request(QPointer<ExtDapp> client, QString topic, qint64 chainId, Json params, qint64 id, ExtAttempt attempt);
    QCoro::Task<> onHash(ExtAttempt attempt, Json result);
    QCoro::Task<> onWalletError(ExtAttempt attempt, std::exception_ptr error, QString payer);
    QCoro::Task<> noAnswer(ExtAttempt attempt);
    QCoro::Task<> lateForCleared(ExtAttempt attempt, QString hash);
    QString walletName(const ExtAddress& payer) const;

    ExtSendRecord& m_rec;
    bool m_confirming = false;
    bool m_cancelled = false;
    Phase m_phase = Phase::idle;
    std::optional<ExtAttempt> m_attempt;
    std::unique_ptr<OneShotTimer> m_waitTimer;
    std::shared_ptr<bool> m_abort;
};

}  // namespace zk
