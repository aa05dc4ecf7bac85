// The asset update request: the editor's values of one asset (its switches,
// choices and box texts), filled from the server's configuration, and the
// request made of only what differs from that fill. Limits and fees go as
// whole groups: one changed box sends every box of its group.
#pragma once

#include "core/async_util.h"
#include "core/json.h"
#include "features/flow/forms/balance_form_deps.h"

#include <QHash>
#include <QMap>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

namespace zk {

// "single_max", "hourly_amount_max", "daily_amount_max", "min", "daily_count_max".
const QStringList& balanceLimitKeys();
// "bps", "min", "max".
const QStringList& balanceFeeKeys();
// "can_transfer", "can_deposit", "can_withdraw".
const QStringList& balanceSwitchKeys();

struct BalanceAssetValues {
    std::optional<qint64> state;
    std::optional<qint64> kyc;
    QMap<QString, std::optional<bool>> switches;  // by switch key
    // By box key: "limits." and "fee." with their keys, "symbol", "seq".
    QMap<QString, QString> texts;

    // The values to compare: the texts trimmed.
    BalanceAssetValues snapshot() const;
    bool operator==(const BalanceAssetValues&) const = default;
};

// The values of a configuration's raw map in the asset's decimals.
BalanceAssetValues balanceAssetFill(const Json& raw, int decimals);
// The stored changes of a request filed before, over values.
void balanceAssetApplyStored(BalanceAssetValues& values, const Json& changes, int decimals);

struct BalanceAssetChanges {
    Json changes = Json::object();
    // By box key; translated texts.
    QHash<QString, QString> errors;
};
// What differs between the two snapshots, checked in one pass.
BalanceAssetChanges balanceAssetChanges(const BalanceAssetValues& baseline, const BalanceAssetValues& now,
                                        int decimals);

// The load of one asset's configuration; a reply of an older load, or one
// that lands after the editor went, is dropped.
class BalanceAssetDetailLoad {
public:
    // done: the detail of the current load arrived (none: failed).
    BalanceAssetDetailLoad(BalanceFormDeps deps, std::function<void()> done);

    void load(const QString& code);
    // Forgets the detail and drops any load in flight.
    void clear();

    const std::optional<BalanceFlowAsset>& detail() const { return m_detail; }
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    std::exception_ptr error() const { return m_error; }

private:
    static QCoro::Task<> run(BalanceAssetDetailLoad* self, std::weak_ptr<int> alive, quint64 ticket, QString code);

    BalanceFormDeps m_deps;
    std::function<void()> m_done;
    std::optional<BalanceFlowAsset> m_detail;
    bool m_loading = false;
    bool m_failed = false;
    std::exception_ptr m_error;
    LoadGeneration m_generation;
    Liveness m_alive;
};

}  // namespace zk
