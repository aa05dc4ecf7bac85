// The asset choice the balance editors share: the staff asset list, loaded
// afresh when the editor starts and kept through the host's filter, and what
// the choice shows and which error blocks a submission.
#pragma once

#include "core/async_util.h"
#include "features/flow/forms/balance_form_deps.h"

#include <QObject>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

namespace zk {

// What the asset field shows.
struct BalanceAssetFieldModel {
    enum class Mode { select, spinner, failed, empty };
    Mode mode = Mode::spinner;
    QStringList options;          // the codes, select mode only
    std::optional<QString> error; // a translation key
};

// Calls done with the shared list once its request ends (none when it failed),
// unless ctx is gone by then. Views take the cached request, never a fresh one.
void watchBalanceFlowAssets(const BalanceFormDeps& deps, QObject* ctx,
                            std::function<void(const std::optional<QList<BalanceFlowAsset>>&)> done);

// The text of an error key of the asset choice and the asset update.
QString balanceAssetErrorText(const QString& key);

class BalanceAssetsLoad {
public:
    using Keep = std::function<bool(const BalanceFlowAsset&)>;
    // loaded: a list arrived (the host's follow-up runs there); changed: build again.
    BalanceAssetsLoad(BalanceFormDeps deps, Keep keep, std::function<void()> loaded, std::function<void()> changed);

    // Starts the load (the host's constructor calls it once).
    void start();
    // Loading again after a failure.
    void retry();

    const std::optional<QList<BalanceFlowAsset>>& assets() const { return m_assets; }
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    // The server's refusal of the last load, if that is why it failed.
    std::exception_ptr loadError() const { return m_error; }

    // The first kept asset with the code; none while there is no list.
    std::optional<BalanceFlowAsset> assetOf(const QString& code) const;
    bool assetUnknown(const QString& code) const;
    // The key that blocks a submission: waiting, no code, failed, unknown.
    std::optional<QString> assetError(const QString& code) const;
    // The field for an error key, the chosen code and keepWait.
    BalanceAssetFieldModel field(std::optional<QString> error, const QString& chosen, bool keepWait = false) const;

private:
    static QCoro::Task<> run(BalanceAssetsLoad* self, std::weak_ptr<int> alive);

    BalanceFormDeps m_deps;
    Keep m_keep;
    std::function<void()> m_loaded;
    std::function<void()> m_changed;
    std::optional<QList<BalanceFlowAsset>> m_assets;
    bool m_loading = true;
    bool m_failed = false;
    std::exception_ptr m_error;
    Liveness m_alive;
};

}  // namespace zk
