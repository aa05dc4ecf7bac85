// The payer's pay code: the sources to pay from, the chosen one, an optional
// fixed amount, the code on screen renewed 50 s after it arrives, the codes
// issued for the present source and amount, the watch for a merchant's
// collect request and what happens once the confirm sheet has answered.
// Every code left behind (replaced, closed, answered too late) is withdrawn.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/clock.h"
#include "core/rx.h"
#include "routing/app_pages.h"
#include "services/money/balance/balance_api.h"
#include "services/money/balance/balance_page_phase.h"
#include "services/money/balance/pay_source.h"
#include "services/money/balance/pending_watch.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <any>
#include <functional>
#include <memory>
#include <optional>

namespace zk {

// How the confirm sheet ended; empty when it was dismissed, rejected or expired.
struct PendingSheetOutcome {
    std::optional<BalanceSendResult> result;
    bool crypto = false;
    bool repick = false;
    std::optional<PaySource> switchTo{};
};

class PaycodeController;

struct PaycodeDeps {
    BalanceApi api;
    std::function<QString()> accountSn{};  // "" when signed out
    TimeSource time{};
    // The app-lock screen's flag; null: never locked.
    const Rx<bool>* locked = nullptr;
    // The app's log of issued codes; none: kept by the page only.
    PaycodeIssuedLog* issuedLog = nullptr;
    // The wallet's coins on this device; none: only balance sources.
    std::function<QCoro::Task<QList<PaySource>>()> cryptoSources{};
    std::function<QString(QString account)> readSource{};
    std::function<void(QString account, QString id)> writeSource{};
    std::function<void()> leave{};
    std::function<void(RouteId, std::any)> replace{};
    std::function<void(QString)> say{};
    std::function<void(QString)> warn{};
    std::function<void(QString)> logLine{};
    // The window's sheets; none: nothing is shown (the request stays presented).
    std::function<QCoro::Task<std::optional<PaySource>>(std::optional<PaySource> current, QList<PaySource> sources)>
        pickSource{};
    std::function<QCoro::Task<std::optional<PendingSheetOutcome>>(PaycodeController& page, BalancePending request)>
        showPending{};
    std::function<QCoro::Task<>(PaycodeController& page)> askAmount{};
};

class PaycodeController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kRenewTicks = 50;
    static constexpr qint64 kPageLifetimeMs = 900000;
    static constexpr int kMaxIssued = 2;

    explicit PaycodeController(PaycodeDeps deps);
    ~PaycodeController() override;

    const Rx<BalancePagePhase>& phase() const { return m_phase; }
    const Rx<std::optional<BalanceHome>>& home() const { return m_home; }
    const Rx<QList<PaySource>>& sources() const { return m_sources; }
    const Rx<std::optional<QString>>& chosenId() const { return m_chosenId; }
    const Rx<int>& pickRequests() const { return m_pickRequests; }
    const Rx<std::optional<QString>>& amountError() const { return m_amountError; }
    const Rx<std::optional<BigInt>>& shownAmount() const { return m_shownAmount; }
    const Rx<std::optional<BalanceCode>>& code() const { return m_code; }
    const Rx<bool>& failed() const { return m_failed; }
    const Rx<bool>& generating() const { return m_generating; }
    const Rx<int>& lifetime() const { return m_lifetime; }
    const Rx<int>& remaining() const { return m_remaining; }
    const Rx<std::optional<BalancePending>>& presented() const { return m_presented; }
    const Rx<std::optional<BalanceSendResult>>& result() const { return m_result; }
    const Rx<bool>& handedOver() const { return m_handedOver; }
    const Rx<bool>& waitingUnlock() const { return m_waitingUnlock; }
    BalancePeer resultPayee;
    std::optional<BalanceAsset> resultAsset;

    // Starts the page's lifetime and loads.
    void onInit() override;
    // Stops every timer and the watch and withdraws the code on screen.
    void onClose() override;
    QCoro::Task<> load();
    QCoro::Task<> choose(PaySource source, bool remember = false);
    QCoro::Task<> regenerate();
    // The amount typed; false when it is not an amount of the asset.
    QCoro::Task<bool> applyAmount(QString text);
    // The amount sheet's make button: applies text and tells done whether the page took it.
    void submitAmount(QString text, std::function<void(bool taken)> done);
    QCoro::Task<> clearAmount();
    void pickDismissed();
    // The amount is being typed again: its error goes.
    void amountEdited() { m_amountError.set(std::nullopt); }
    // The page's taps: the source bar and the amount entry.
    void openPicker();
    void openAmount();
    void leaveNow();
    // A request found by push; true when this page takes charge of it.
    bool offerPending(const BalancePending& request);
    void pendingDone(const BalancePending& request, const std::optional<PendingSheetOutcome>& outcome);

    std::optional<PaySource> source() const;
    bool showAmount() const;
    bool hasChoices() const;
    std::optional<BalanceAsset> pendingAsset(const BalancePending& request) const;
    const QList<PaycodeIssued>& issued() const { return m_issued; }
    const BalanceApi& api() const { return m_deps.api; }

    static bool selectable(const PaySource& s);
    static std::optional<PaySource> defaultSource(const QList<PaySource>& sources, const QString& savedId);

private:
    Rx<BalancePagePhase> m_phase{BalancePagePhase::loading};
    Rx<std::optional<BalanceHome>> m_home;
    Rx<QList<PaySource>> m_sources;
    Rx<std::optional<QString>> m_chosenId;
    Rx<int> m_pickRequests{0};
    Rx<std::optional<QString>> m_amountError;
    Rx<std::optional<BigInt>> m_shownAmount;
    Rx<std::optional<BalanceCode>> m_code;
    Rx<bool> m_failed{false};
    Rx<bool> m_generating{false};
    Rx<int> m_lifetime{60};
    Rx<int> m_remaining{0};
    Rx<std::optional<BalancePending>> m_presented;
    Rx<std::optional<BalanceSendResult>> m_result;
    Rx<bool> m_handedOver{false};
    Rx<bool> m_waitingUnlock{false};
    void shutDown();
    QCoro::Task<> presentSheet(BalancePending request);
    QCoro::Task<> pick();
    void onPending(const BalancePending& request);
    QCoro::Task<> presentAfterUnlock(BalancePending request);
    void onTick();
    void timeout();
    void cancelCode(const std::optional<BalanceCode>& c);
    void stopCountdown() { m_countdown.reset(); }
    PendingWatcher& watcher();
    void log(const QString& where, const std::exception& e) const;

    PaycodeDeps m_deps;
    LoadGeneration m_gen;
    std::optional<BigInt> m_amount;
    QList<PaycodeIssued> m_issued;
    std::unique_ptr<PendingWatcher> m_watcher;
    std::unique_ptr<PeriodicTimer> m_countdown;
    std::unique_ptr<OneShotTimer> m_pageTimer;
    int m_ticks = 0;
    bool m_closed = false;
    bool m_timedOut = false;
    bool m_repickPending = false;
    bool m_pendingShown = false;
    bool m_pickerShown = false;
    std::optional<QString> m_rememberId;
    Liveness m_live;
};

// The text shown for a request's state once it is no longer waiting.
QString paycodeStateKey(qint64 state);

}  // namespace zk
