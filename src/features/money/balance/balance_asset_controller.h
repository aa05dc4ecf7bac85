// "/balance_asset": one asset's available and frozen amounts, what can be done
// with it and its latest entries. Reloads keep the shown data; an older answer
// or one after the page closed changes nothing.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "features/money/balance/balance_read_deps.h"
#include "models/money/balance/balance_records.h"
#include "services/money/balance/balance_actions.h"
#include "services/money/balance/balance_page_phase.h"

#include <any>
#include <optional>

namespace zk {

class BalanceAssetController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kRecentRows = 20;

    BalanceAssetController(BalanceReadDeps deps, QString asset, QObject* parent = nullptr);

    const Rx<BalancePagePhase>& phase() const { return m_phase; }
    const Rx<std::optional<BalanceAccountResp>>& resp() const { return m_resp; }
    const QString& asset() const { return m_asset; }
    bool masked() const { return m_masked; }

    void onInit() override;

protected:
    void retranslate() override { title().set(zk::tr(QStringLiteral("balance_asset_title"))); }

public:
    void onClose() override;
    // The first load and the retry; refresh is the same load for a caller
    // that waits for it (pull to refresh).
    void load();
    QCoro::Task<> refresh();

    // The six actions in order; a tap runs tapAction.
    QList<BalanceAction> actions(const BalanceAccountResp& resp);
    static QList<BalanceEntry> recent(const BalanceAccountResp& resp);
    // A tap on an action: its route when available, else the reason's explanation.
    void tapAction(const BalanceAction& action);
    void unavailable(const QString& reason);
    void openEntries();
    void openBill();
    void openEntry(const BalanceEntry& entry);

private:
    QCoro::Task<> loadTask();

    BalanceReadDeps m_deps;
    QString m_asset;
    std::optional<BalanceApi> m_api;
    Rx<BalancePagePhase> m_phase{BalancePagePhase::loading};
    Rx<std::optional<BalanceAccountResp>> m_resp;
    LoadGeneration m_seq;
    bool m_masked = false;
    bool m_closed = false;
};

// The route argument when it is a text, else "".
QString balanceAssetArgOf(const std::any& arguments);

}  // namespace zk
