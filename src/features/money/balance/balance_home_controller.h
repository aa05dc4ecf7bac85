// The balance home ("/balance"): the signed-in user's assets with a fiat
// estimate, the actions and the latest entries. Amounts can be hidden per
// account; only the latest load's answer is applied, none after the page closed.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/translator.h"
#include "features/money/balance/balance_page_deps.h"
#include "models/money/balance/balance_records.h"
#include "services/money/balance/balance_fiat.h"

#include <optional>

namespace zk {

enum class BalanceHomePhase { loading, error, ready, disabled };

class BalanceHomeController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kRecent = 5;

    explicit BalanceHomeController(BalancePageDeps deps, QObject* parent = nullptr);
    ~BalanceHomeController() override;

    void onInit() override;
    void onClose() override;

    const Rx<BalanceHomePhase>& phase() const { return m_phase; }
    const Rx<std::optional<BalanceHome>>& home() const { return m_home; }
    const Rx<bool>& hidden() const { return m_hidden; }
    // Transfers of this account whose answer was lost: nobody knows yet whether they were paid.
    const Rx<int>& unconfirmed() const { return m_unconfirmed; }
    // The latest entries first (by time; the server's order among equal times), at most kRecent.
    static QList<BalanceEntry> recent(const BalanceHome& home);

    // The first load, the retry and pull-to-refresh.
    void reload();
    QCoro::Task<> load();
    void toggleHidden();

    QString fiat() const;
    static QList<BalanceAsset> fiatAssets(const BalanceHome& home);
    static QList<BalanceAsset> pointAssets(const BalanceHome& home);
    BalanceFiat estimateFiat(const BalanceHome& home) const;
    std::optional<BigInt> total(const BalanceHome& home) const;
    // Whether the page lists holdings the total does not count (crypto, points): the total then says what it counts.
    static bool totalLeavesOut(const BalanceHome& home);
    QList<BalanceAction> actions(const BalanceHome& home) const;
    static BalanceCapAnswer capOf(const BalanceHome& home, BalanceCapSelector cap) { return balanceCapOf(home, cap); }

    void unavailable(const QString& reason) const;
    void openAsset(const BalanceAsset& asset) const;
    void openEntries() const;
    void openEntry(const BalanceEntry& entry) const;
    void openKyc() const;
    void leave() const;

protected:
    void retranslate() override { updateTitle(zk::tr(QStringLiteral("balance"))); }

private:
    BalancePageDeps m_deps;
    BalanceApi m_api;
    Rx<BalanceHomePhase> m_phase{BalanceHomePhase::loading};
    Rx<std::optional<BalanceHome>> m_home;
    Rx<bool> m_hidden{false};
    Rx<int> m_unconfirmed{0};
    // Opens a route on top; the home loads again when the user comes back, so a
    // transfer made or a verification passed meanwhile shows.
    BalanceRouteOpener openThenReload() const;
    QCoro::Task<> reloadAfter(RouteId route, std::any argument);

    LoadGeneration m_gen;
};

}  // namespace zk
