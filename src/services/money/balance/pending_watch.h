// The payer's side of face-to-face payments, without pages: the codes this
// device issued (a request is shown only when it answers one of them), the
// poll that notices a merchant's collect request, and the wait for the
// app-lock screen to close before a request may be shown.
#pragma once

#include "core/async_util.h"
#include "core/clock.h"
#include "core/rx.h"
#include "models/money/balance/balance_pay_records.h"
#include "services/money/balance/pay_source.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

// One code issued on this device.
struct PaycodeIssued {
    QString codeHash;
    PaySource source;
    std::optional<BigInt> amount;
};

// The codes issued last for one account; one for the app, outliving the pay
// code page, so the push opener can check requests against it later.
class PaycodeIssuedLog {
public:
    static constexpr int kMax = 4;
    // Another account than the stored one starts a new list; "" is ignored.
    void record(const QString& account, const PaycodeIssued& issued);
    QList<PaycodeIssued> recent(const QString& account) const;

private:
    QString m_account;
    QList<PaycodeIssued> m_items;
};

// Whether a request answers one of these codes: the account's own request,
// against a known code hash, for that code's source and (when fixed) amount.
bool paycodePendingMatches(const BalancePending& request, const QList<PaycodeIssued>& issued, const QString& account);

// Polls for a collect request while a code is on screen. A request is
// reported once; the poll then pauses until resumed for the next code.
class PendingWatcher {
public:
    static constexpr qint64 kNextMs = 1000;
    static constexpr qint64 kRetryMs = 3000;
    // One poll: the waiting request or none; failures throw.
    using Watch = std::function<QCoro::Task<std::optional<BalancePending>>(QString after)>;

    // logLine: where a failure other than a server answer is written.
    PendingWatcher(Watch watch, std::function<void(const BalancePending&)> onPending, TimeSource time,
                   std::function<void(QString)> logLine = {});
    ~PendingWatcher();

    void resume();
    void pause();
    void stop();
    // A request taken another way (a push): not reported again.
    void handled(const QString& pendid);
    bool running() const { return m_running; }
    const QString& after() const { return m_after; }

private:
    QCoro::Task<> poll(quint64 generation);
    void schedule(quint64 generation, qint64 delayMs);

    Watch m_watch;
    std::function<void(const BalancePending&)> m_onPending;
    TimeSource m_time;
    std::function<void(QString)> m_logLine;
    bool m_running = false;
    bool m_stopped = false;
    LoadGeneration m_generation;
    QString m_after;
    std::unique_ptr<OneShotTimer> m_timer;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// True at once when there is no flag or it is not set; else true when it
// clears, false when it is still set after 120 s.
constexpr qint64 kScreenUnlockWaitMs = 120000;
QCoro::Task<bool> waitScreenUnlocked(const Rx<bool>* locked, TimeSource time);

}  // namespace zk
