// Staff look-up of one user's balance ("/admin/balance_account"): accounts per
// asset and the latest entries, counterparts masked. Only the latest query's
// answers are applied.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "core/text/account_sn.h"
#include "features/staff/balance_admin/balance_admin_deps.h"

#include <QHash>
#include <QStringList>

#include <optional>

namespace zk {

class AccountQueryController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kMaxSnDigits = kAccountSnMaxDigits;

    explicit AccountQueryController(BalanceAdminDeps deps, QObject* parent = nullptr);
    ~AccountQueryController() override;

    void onInit() override;
    void onClose() override;

    const Rx<QString>& query() const { return m_query; }
    const Rx<bool>& busy() const { return m_busy; }
    const Rx<std::optional<QString>>& errorText() const { return m_errorText; }
    const Rx<std::optional<AdminAccountView>>& view() const { return m_view; }
    const QHash<QString, BalanceAsset>& assets() const { return m_assets; }

    // Trimmed; an empty text does nothing, one that is no number of at most kMaxSnDigits digits is
    // refused with the search box's error.
    void submit(const QString& input) { launch(runQuery(input)); }
    void retry() { launch(runQuery(m_query())); }
    // The asset of a code, or the placeholder (whole minor units) when the list lacks it.
    BalanceAsset assetOf(const QString& code) const;
    // Codes used by the accounts, then the entries, missing from the asset list; each once.
    QStringList missingAssets() const;
    // The view's entries with their counterparts masked.
    QList<BalanceEntry> shownEntries() const;
    void leave() const;

protected:
    void retranslate() override;

private:
    QCoro::Task<> runQuery(QString input);

    BalanceAdminDeps m_deps;
    AdminBalanceApi m_api;
    Rx<QString> m_query;
    Rx<bool> m_busy{false};
    Rx<std::optional<QString>> m_errorText;
    Rx<std::optional<AdminAccountView>> m_view;
    QHash<QString, BalanceAsset> m_assets;
    quint64 m_generation = 0;
};

}  // namespace zk
