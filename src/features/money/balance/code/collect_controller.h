// The merchant's side of a scanned pay code ("/balance_collect"): the amount
// (unless the code fixes one) and a remark, the collect request, then the
// wait while the payer decides, counting down to the deadline and reading the
// request's state every 2 s, until an outcome or 10 s past the deadline.
#pragma once

#include "core/async_util.h"
#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "core/snackbar_util.h"
#include "models/money/balance/balance_resolved_records.h"
#include "models/wallet/common/wallet_config.h"
#include "services/money/balance/balance_api.h"
#include "widgets/text_controller.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

enum class CollectPhase { loading, error, form, waiting, outcome };

struct CollectDeps {
    BalanceApi api;
    // The route's argument; none: the page shows its load error.
    std::optional<BalanceResolvedPaycode> code{};
    TimeSource time{};
    std::function<bool()> walletOn{};
    std::function<QCoro::Task<bool>(QString title, QString content, QString confirm)> askDanger{};
    // The configured mainnet network with that key, or none (also on any failure).
    std::function<QCoro::Task<std::optional<WalletNetwork>>(QString key)> networkOf{};
    std::function<void(const Result&)> failToast{};
    std::function<void(QString)> logLine{};
};

class CollectController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kRemarkMax = 50;
    static constexpr qint64 kGraceSec = 10;

    explicit CollectController(CollectDeps deps, QObject* parent = nullptr);
    ~CollectController() override;

    void onInit() override;
    void onClose() override;

    TextController amountInput;
    TextController remarkInput;
    // An edit of a field whose error shows: the error goes.
    void amountEdited() { m_amountError.set(std::nullopt); }
    void remarkEdited() { m_remarkError.set(std::nullopt); }
    const Rx<std::optional<WalletNetwork>>& network() const { return m_network; }
    const Rx<std::optional<QString>>& noticeKey() const { return m_noticeKey; }
    const Rx<bool>& goWallet() const { return m_goWallet; }
    const Rx<CollectPhase>& phase() const { return m_phase; }
    const Rx<std::optional<BalanceAsset>>& asset() const { return m_asset; }
    const Rx<std::optional<QString>>& amountError() const { return m_amountError; }
    const Rx<std::optional<QString>>& remarkError() const { return m_remarkError; }
    const Rx<bool>& busy() const { return m_busy; }
    const Rx<bool>& cancelling() const { return m_cancelling; }
    const Rx<std::optional<BalancePending>>& pending() const { return m_pending; }
    const Rx<int>& secondsLeft() const { return m_secondsLeft; }

    QCoro::Task<> load();
    QCoro::Task<> submit();
    QCoro::Task<> cancel();

    const std::optional<BalanceResolvedPaycode>& code() const { return m_deps.code; }
    bool crypto() const { return m_deps.code && m_deps.code->crypto(); }
    bool needAmount() const { return m_deps.code && !crypto() && !m_deps.code->amount; }
    std::optional<BalancePeer> payer() const;
    BalanceCryptoToken token() const;
    std::optional<BigInt> amountShown() const;
    QString tokenName() const;
    std::optional<WalletToken> markToken() const;
    const QString& pendingId() const { return m_pendid; }
    bool walletOn() const { return m_deps.walletOn && m_deps.walletOn(); }

private:
    Rx<std::optional<WalletNetwork>> m_network;
    Rx<std::optional<QString>> m_noticeKey;
    Rx<bool> m_goWallet{false};
    Rx<CollectPhase> m_phase{CollectPhase::loading};
    Rx<std::optional<BalanceAsset>> m_asset;
    Rx<std::optional<QString>> m_amountError;
    Rx<std::optional<QString>> m_remarkError;
    Rx<bool> m_busy{false};
    Rx<bool> m_cancelling{false};
    Rx<std::optional<BalancePending>> m_pending;
    Rx<int> m_secondsLeft{0};
    void wait(QString pendid, qint64 deadline);
    void onTick();
    QCoro::Task<> poll();
    void finishTimeout();
    void log(const QString& where, const std::exception& e) const;

    CollectDeps m_deps;
    QString m_pendid;
    qint64 m_deadline = 0;
    std::optional<BigInt> m_sentAmount;
    std::unique_ptr<PeriodicTimer> m_timer;
    bool m_polling = false;
    int m_ticks = 0;
    bool m_closed = false;
    Liveness m_live;
};

}  // namespace zk
