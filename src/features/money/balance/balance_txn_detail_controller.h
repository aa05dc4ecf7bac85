// "/balance_txn": one balance transaction. While the server reports it in
// progress (state 10) it is read again every 2 s, for polls scheduled within
// 30 s of the load; after that the page says it will finish later.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "features/money/balance/balance_read_deps.h"
#include "models/money/balance/balance_records.h"
#include "services/money/balance/balance_page_phase.h"

#include <any>
#include <memory>
#include <optional>

namespace zk {

struct BalanceTxnArgs {
    QString txnid;
};

// A BalanceTxnArgs as given, a text as the id, anything else an empty id.
BalanceTxnArgs balanceTxnArgsOf(const std::any& arguments);

enum class BalanceTxnGroup { busy, later, returned, done };

class BalanceTxnDetailController : public BaseController {
    Q_OBJECT
public:
    static constexpr qint64 kPollMs = 2000;
    static constexpr qint64 kWindowMs = 30000;

    BalanceTxnDetailController(BalanceReadDeps deps, BalanceTxnArgs args, QObject* parent = nullptr);
    ~BalanceTxnDetailController() override;

    const Rx<BalancePagePhase>& phase() const { return m_phase; }
    const Rx<std::optional<BalanceTxn>>& txn() const { return m_txn; }
    const Rx<bool>& stalled() const { return m_stalled; }
    const Rx<QString>& errorText() const { return m_errorText; }
    bool masked() const { return m_masked; }
    const BalanceTxnArgs& args() const { return m_args; }
    bool pollPending() const { return m_pollTimer != nullptr; }
    // How the status panel shows the transaction now.
    BalanceTxnGroup group() const;

    void onInit() override;

protected:
    void retranslate() override { title().set(zk::tr(QStringLiteral("balance_txn_title"))); }

public:
    void onClose() override;
    void load();
    void copyTxnid();

private:
    QCoro::Task<> loadTask();
    QCoro::Task<> poll();
    void schedule();

    BalanceReadDeps m_deps;
    BalanceTxnArgs m_args;
    std::optional<BalanceApi> m_api;
    Rx<BalancePagePhase> m_phase{BalancePagePhase::loading};
    Rx<std::optional<BalanceTxn>> m_txn;
    Rx<bool> m_stalled{false};
    Rx<QString> m_errorText;
    LoadGeneration m_loads;
    std::unique_ptr<OneShotTimer> m_pollTimer;
    std::optional<qint64> m_loadStartedAt;
    bool m_masked = false;
    bool m_closed = false;
};

}  // namespace zk
