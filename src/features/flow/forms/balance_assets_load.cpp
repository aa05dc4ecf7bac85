/*
 * Loads the asset list for the balance editors and derives from it what the asset field offers and
 * which error key applies. watchBalanceFlowAssets makes a single request for the shared list,
 * while BalanceAssetsLoad keeps its own filtered copy of a fresh one. Its run writes the flags,
 * the error and the list after the await, and the query methods only read them. Errors travel as
 * translation keys until balanceAssetErrorText turns them into text.
 */
#include "features/flow/forms/balance_assets_load.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "core/util/load_fail.h"

#include <QPointer>

namespace zk {

namespace balance_assets_load_detail {

// Takes its arguments by value, since a detached coroutine can outlive the caller's. The QPointer
// turns null when its object is destroyed, which holds done back; with a null ctx from the start,
// done is never called.
QCoro::Task<> watch(BalanceFormDeps deps, QPointer<QObject> ctx,
                    std::function<void(const std::optional<QList<BalanceFlowAsset>>&)> done) {
    std::optional<QList<BalanceFlowAsset>> list;
    if (deps.assets) {
        try {
            auto load = deps.assets(false);
            list = co_await load;
        } catch (const std::exception&) {
            list.reset();
        }
    }
    if (ctx) done(list);
}

}  // namespace balance_assets_load_detail

void watchBalanceFlowAssets(const BalanceFormDeps& deps, QObject* ctx,
                            std::function<void(const std::optional<QList<BalanceFlowAsset>>&)> done) {
    runDetached(balance_assets_load_detail::watch(deps, ctx, std::move(done)), QStringLiteral("balance amount"));
}

QString balanceAssetErrorText(const QString& key) {
    if (key == QLatin1String("flow_bal_loading_wait")) return zk::tr(QStringLiteral("flow_bal_loading_wait"));
    if (key == QLatin1String("flow_bal_err_asset")) return zk::tr(QStringLiteral("flow_bal_err_asset"));
    if (key == QLatin1String("flow_bal_assets_failed")) return zk::tr(QStringLiteral("flow_bal_assets_failed"));
    if (key == QLatin1String("flow_bal_err_asset_unknown")) return zk::tr(QStringLiteral("flow_bal_err_asset_unknown"));
    if (key == QLatin1String("flow_bal_err_no_change")) return zk::tr(QStringLiteral("flow_bal_err_no_change"));
    if (key == QLatin1String("flow_bal_asset_detail_failed")) return zk::tr(QStringLiteral("flow_bal_asset_detail_failed"));
    if (key == QLatin1String("flow_bal_asset_meta_missing")) return zk::tr(QStringLiteral("flow_bal_asset_meta_missing"));
    // A key not listed above comes back untranslated.
    return key;
}

BalanceAssetsLoad::BalanceAssetsLoad(BalanceFormDeps deps, Keep keep, std::function<void()> loaded,
                                     std::function<void()> changed)
    : m_deps(std::move(deps)), m_keep(std::move(keep)), m_loaded(std::move(loaded)), m_changed(std::move(changed)) {}

// Leaves m_loading alone: its initial true covers the first load, and retry sets it for a later
// one.
void BalanceAssetsLoad::start() { runDetached(run(this, m_alive.token()), QStringLiteral("balance assets")); }

// Belongs after the earlier run has ended, because run carries no ticket to tell two replies
// apart.
void BalanceAssetsLoad::retry() {
    m_loading = true;
    m_failed = false;
    // Announced before the request starts, so a rebuild at this point shows the spinner.
    if (m_changed) m_changed();
    start();
}

QCoro::Task<> BalanceAssetsLoad::run(BalanceAssetsLoad* self, std::weak_ptr<int> alive) {
    std::optional<QList<BalanceFlowAsset>> list;
    std::exception_ptr error;
    if (self->m_deps.assets) {
        try {
            auto load = self->m_deps.assets(true);
            list = co_await load;
        } catch (const LoadFailError&) {
            // Only this exception is kept for loadError; other standard exceptions, like a reply
            // without a list, end as a failure without one.
            error = std::current_exception();
        } catch (const std::exception&) {
            list.reset();
        }
    }
    // self may have been destroyed during the await, so nothing of it is read before this check.
    if (alive.expired()) co_return;  // the editor is gone
    self->m_loading = false;
    self->m_failed = !list;
    self->m_error = error;
    if (list) {
        QList<BalanceFlowAsset> kept;
        for (const BalanceFlowAsset& a : *list) {
            // Without a filter the whole list is kept.
            if (!self->m_keep || self->m_keep(a)) kept.append(a);
        }
        self->m_assets = std::move(kept);
    } else {
        self->m_assets.reset();
    }
    // The host's follow-up runs before the rebuild, so the rebuild already shows what it changed.
    if (list && self->m_loaded) self->m_loaded();
    if (self->m_changed) self->m_changed();
}

std::optional<BalanceFlowAsset> BalanceAssetsLoad::assetOf(const QString& code) const {
    if (!m_assets) return std::nullopt;
    for (const BalanceFlowAsset& a : *m_assets) {
        if (a.asset == code) return a;
    }
    return std::nullopt;
}

bool BalanceAssetsLoad::assetUnknown(const QString& code) const {
    return !code.isEmpty() && !m_loading && !m_failed && !assetOf(code);
}

std::optional<QString> BalanceAssetsLoad::assetError(const QString& code) const {
    // The order decides which key wins: while loading, even an empty code reports the wait, and an
    // empty code comes before a failed load.
    if (m_loading) return QStringLiteral("flow_bal_loading_wait");
    if (code.isEmpty()) return QStringLiteral("flow_bal_err_asset");
    if (m_failed) return QStringLiteral("flow_bal_assets_failed");
    // An asset that the host's filter dropped counts as unknown too.
    if (!assetOf(code)) return QStringLiteral("flow_bal_err_asset_unknown");
    return std::nullopt;
}

BalanceAssetFieldModel BalanceAssetsLoad::field(std::optional<QString> error, const QString& chosen,
                                                bool keepWait) const {
    using Mode = BalanceAssetFieldModel::Mode;
    const QString wait = QStringLiteral("flow_bal_loading_wait");
    const QString unknown = QStringLiteral("flow_bal_err_asset_unknown");
    const QString failedKey = QStringLiteral("flow_bal_assets_failed");
    // A wait error is outdated once loading ends, unless the host asks to keep it.
    if (error == wait && !m_loading && !keepWait) error.reset();
    BalanceAssetFieldModel out;
    if (!m_loading && !m_failed && m_assets) {
        for (const BalanceFlowAsset& a : *m_assets) out.options.append(a.asset);
        // A chosen code missing from the list is still offered, so the field can show it: with AAA
        // and BBB kept and CCC chosen, the options are all three and the error becomes unknown.
        // With nothing kept, CCC alone still gives select mode.
        if (!chosen.isEmpty() && !out.options.contains(chosen)) out.options.append(chosen);
    }
    if (!out.options.isEmpty()) {
        out.mode = Mode::select;
        if (assetUnknown(chosen)) {
            error = unknown;
        } else if (error == unknown || error == failedKey) {
            // The list has arrived and the choice is empty or known, so these two errors no longer
            // hold.
            error.reset();
        }
        out.error = error;
        return out;
    }
    out.mode = m_loading ? Mode::spinner : m_failed ? Mode::failed : Mode::empty;
    // Without options, an unknown or failed key is dropped and the mode speaks for itself; other
    // keys, such as a missing choice, stay.
    if (error && *error != unknown && *error != failedKey) out.error = error;
    return out;
}

}  // namespace zk
