// The payment-code claim queue: the open claims (state 0 asked) or the closed
// ones (3), all of a tab at once; the newest load wins. A denial turns the
// page into the kit's denied state for good; another failure shows its text
// with a retry. Coming back from a claim's page reloads the tab.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "features/staff/shop_ops/shop_ops_claim_deps.h"
#include "models/staff/shop_ops/shop_ops_records.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

namespace zk {

class ShopOpsQrController : public BaseController {
    Q_OBJECT
public:
    // Pushes the claim's page; done when it is closed.
    using OpenClaim = std::function<QCoro::Task<>(AdminShopQrPending claim)>;

    ShopOpsQrController(ShopOpsClaimDeps deps, OpenClaim openClaim, QObject* parent = nullptr);
    ~ShopOpsQrController() override;

    void start();
    void onClose() override;

    // Bumped on every change the page shows.
    const Rx<int>& revision() const { return m_revision; }
    int tab() const { return m_tab; }
    const QList<AdminShopQrPending>& claims() const { return m_claims; }
    bool busy() const { return m_busy; }
    bool denied() const { return m_denied; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    const std::exception_ptr& error() const { return m_error; }
    // The due time has passed.
    bool overdue(const AdminShopQrPending& claim) const;

    void selectTab(int tab);
    void reload() { launch(load()); }
    void open(const AdminShopQrPending& claim) { launch(openTask(claim)); }

    QCoro::Task<> load();
    QCoro::Task<> openTask(AdminShopQrPending claim);

private:
    void bump() { m_revision.set(m_revision.get() + 1); }

    ShopOpsClaimDeps m_deps;
    OpenClaim m_openClaim;
    int m_tab = 0;
    QList<AdminShopQrPending> m_claims;
    bool m_busy = true;
    bool m_denied = false;
    std::optional<QString> m_errorText;
    std::exception_ptr m_error;
    bool m_started = false;
    Rx<int> m_revision{0};
    LoadGeneration m_generation;
};

}  // namespace zk
