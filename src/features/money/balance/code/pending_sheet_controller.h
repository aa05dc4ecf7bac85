// The payer's answer to a merchant's collect request: confirm (from the
// balance through the send flow, or handed over to a wallet transfer), reject,
// or switch the pay source, which rejects it so the page issues a new code.
// The sheet counts down to the request's deadline and ends with one outcome.
#pragma once

#include "core/async_util.h"
#include "core/clock.h"
#include "core/rx.h"
#include "core/snackbar_util.h"
#include "features/money/balance/code/paycode_controller.h"
#include "services/money/balance/balance_api.h"
#include "services/money/balance/balance_points.h"
#include "services/money/balance/balance_send_flow.h"
#include "services/money/balance/pay_source.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class PendingSheetController;

struct PendingSheetDeps {
    BalanceApi api;
    std::optional<BalanceAsset> asset{};
    BalancePending request{};
    // The sources the payer may switch to; empty: no switching (push route).
    QList<PaySource> sources{};
    TimeSource time{};
    std::function<bool()> walletOn{};
    std::function<QCoro::Task<bool>(QString title, QString content, QString confirm)> askDanger{};
    // Empty: a crypto request cannot be handed over on this device.
    std::function<QCoro::Task<>(BalancePeer payee, BalanceCryptoLock lock, std::function<void(QString)> onSent)>
        openCryptoTransfer{};
    std::function<void(QString key, MessageType type)> toast{};
    // A refusal the transport did not show (the calls are silent).
    std::function<void(const Result&)> failToast{};
    std::function<void(QString)> logLine{};
    // The pay-method sheet over the page's sources: the one picked, none when it was left.
    std::function<QCoro::Task<std::optional<PaySource>>(const PendingSheetController& sheet)> pickSource{};
    // The payee's details; completes when they are closed.
    std::function<QCoro::Task<>(BalancePeer payee)> showPayee{};
};

class PendingSheetController : public QObject {
    Q_OBJECT
public:
    explicit PendingSheetController(PendingSheetDeps deps, QObject* parent = nullptr);
    ~PendingSheetController() override;

    const BalancePending request;
    const Rx<int>& remaining() const { return m_remaining; }
    const Rx<bool>& rejecting() const { return m_rejecting; }
    BalanceSendFlow flow;
    // Set by the sheet: receives the one outcome and closes it.
    std::function<void(PendingSheetOutcome)> onOutcome;

    QCoro::Task<> confirm();
    QCoro::Task<> reject();
    QCoro::Task<> switchTo(PaySource source);
    // The sheet's buttons: nobody awaits these.
    void requestConfirm();
    void requestReject();
    // The pay-method sheet, one at a time; a pick switches to it.
    void requestPick();
    // The first-payment warning's action: the payee's details, then the flow hears they were seen.
    void requestViewPayee();
    void startTick();
    void release();

    bool canConfirm() const;
    bool canSwitch() const { return !m_deps.sources.isEmpty(); }
    bool finished() const { return m_finished; }
    bool expired() const { return m_expired; }
    const QList<PaySource>& sources() const { return m_deps.sources; }
    const std::optional<BalanceAsset>& asset() const { return m_deps.asset; }
    bool walletOn() const { return m_deps.walletOn && m_deps.walletOn(); }
    // The source that matches the request, or none.
    std::optional<PaySource> current() const { return matchingSource(); }
    QString fallbackName() const;
    PayMethodKind fallbackIcon() const;
    std::optional<WalletToken> fallbackToken() const;

private:
    Rx<int> m_remaining{0};
    Rx<bool> m_rejecting{false};
    std::optional<PaySource> matchingSource() const;
    static BalanceSendHooks hooksFor(PendingSheetController* self);
    void step();
    void finish(std::optional<BalanceSendResult> result, bool crypto = false, bool repick = false,
                std::optional<PaySource> switchTo = std::nullopt);
    QCoro::Task<> confirmCrypto();
    QCoro::Task<> rejectDead();
    QCoro::Task<> pick();
    QCoro::Task<> viewPayee();
    // Posts the reject; true when it went through and the sheet may finish.
    QCoro::Task<bool> postReject(const QString& logPrefix);
    QCoro::Task<std::optional<BalanceSendResult>> send(BigInt amount);
    void onSendError(const BalanceApiError& e);
    void log(const QString& where, const std::exception& e) const;
    std::optional<WalletNetwork> networkOf(const QString& key) const;

    PendingSheetDeps m_deps;
    std::unique_ptr<PeriodicTimer> m_tick;
    bool m_finished = false;
    bool m_expired = false;
    bool m_picking = false;
    Liveness m_live;
};

// A controller made from deps for the life of the sheet show puts up over it.
QCoro::Task<std::optional<PendingSheetOutcome>> runPendingSheet(
    PendingSheetDeps deps, std::function<QCoro::Task<std::optional<PendingSheetOutcome>>(PendingSheetController&)> show);

}  // namespace zk
