// What happens to a crypto payment once the wallet reports it sent: the report
// is checked against the row's target, recorded in the sent store and
// submitted at once, then retried 3, 10 and 30 s after failures. It lives with
// the store and the payment client, not with a page, so a transfer reported
// after the payment page closed is still recorded and submitted. A report
// unlike the target is neither recorded nor submitted, but kept in the store
// as a warning with the reported hash, so the buyer can enter a real payment
// by hand and nothing is paid twice or silently lost, also after a restart.
// Retries run on the app's clock and wait while the app is in the background.
#pragma once

#include "core/clock.h"
#include "models/shop/order/shop_pay_records.h"
#include "models/wallet/common/wallet_records.h"
#include "models/wallet/common/wallet_targets.h"
#include "services/shop/order/shop_crypto_sent.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class AppLifecycle;
class OneShotTimer;

enum class ShopSentState { submitting, failed, rejected, done };

struct ShopSentEntry {
    ShopCryptoSent sent;
    ShopSentState state = ShopSentState::submitting;
    // A refusal's text key (shopPayFailText), "" otherwise.
    QString note;
    // The accepted answer; its received and need fill a short row at once.
    std::optional<ShopCryptoSubmitRes> answer;
};

// What the wallet reports for one row's payment.
struct ShopSentReport {
    QString merchantid;
    QString orderid;
    QString payid;
    QString intentid;
    WalletMerchantPay target;  // what was to be paid
    WalletTransferOutcome outcome;
    int st = 6;  // 8 for a top-up of a short row
};

struct ShopCryptoSenderDeps {
    ShopCryptoSentStore* store = nullptr;
    // ShopPayCalls::cryptoSubmit of the record, not quiet.
    std::function<QCoro::Task<ShopCryptoSubmitRes>(ShopCryptoSent sent)> submit;
    const TimeSource* time = nullptr;
    // Null: never in the background.
    AppLifecycle* lifecycle = nullptr;
};

class ShopCryptoSender : public QObject {
    Q_OBJECT
public:
    explicit ShopCryptoSender(ShopCryptoSenderDeps deps, QObject* parent = nullptr);
    ~ShopCryptoSender() override;

    // Same network key, the same amount text, the same address of the
    // outcome's family and a transaction id of the hash form.
    static bool matches(const WalletMerchantPay& target, const WalletTransferOutcome& outcome);

    // Checks, records and submits; false (and a mismatch kept for the row)
    // when the report does not match its target.
    bool onSent(const ShopSentReport& report);
    // The resubmit action: a new series of up to 3 retries.
    void resubmit(const QString& payid);
    // Stored payments of rows on a page that this sender does not hold yet
    // are shown as submitting and submitted again.
    void resume(const QList<ShopCryptoSent>& stored);
    // As resume, over what the store holds for these rows (a payment page's first load),
    // with the stored reports that did not match them; other rows are left alone.
    QCoro::Task<> resumeRows(QSet<QString> payids);

    std::optional<ShopSentEntry> entry(const QString& payid) const;
    // A report that did not match the row is known (its hash may be empty).
    bool hasMismatch(const QString& payid) const { return m_mismatch.contains(payid); }
    // The hash of a report that did not match the row, "" when none.
    QString mismatchOf(const QString& payid) const { return m_mismatch.value(payid); }
    void clearMismatch(const QString& payid);
    int retriesOf(const QString& payid) const { return m_retries.value(payid); }
    bool retryPending(const QString& payid) const { return m_timers.contains(payid) || m_due.contains(payid); }

Q_SIGNALS:
    void entryChanged(const QString& payid);
    // The server took the hash: the page toasts, opens a poll window and reloads.
    void accepted(const QString& payid, const zk::ShopCryptoSubmitRes& answer);
    void mismatched(const QString& payid, const QString& txid);

private:
    QCoro::Task<> record(ShopCryptoSent sent);
    QCoro::Task<> trySubmit(ShopCryptoSent sent);
    void scheduleRetry(const ShopCryptoSent& sent);
    void fire(const QString& payid);
    void set(const ShopCryptoSent& sent, ShopSentState state, QString note = {},
             std::optional<ShopCryptoSubmitRes> answer = std::nullopt);
    bool paused() const;

    ShopCryptoSenderDeps m_deps;
    QHash<QString, ShopSentEntry> m_entries;
    QHash<QString, QString> m_mismatch;
    QHash<QString, int> m_retries;
    QHash<QString, std::shared_ptr<OneShotTimer>> m_timers;
    QSet<QString> m_due;  // retries that came due in the background
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace zk
