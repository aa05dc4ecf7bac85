/*
 * Loads the claim list of the selected tab and reloads it after a claim's page has closed.
 * Starting, switching tabs, retrying and returning from a claim all go through load(), which takes
 * a new ticket, empties the list and, after the wait, applies the reply only if that ticket is
 * still current. start() has to be called for the first load to happen.
 */
#include "features/staff/shop_ops/shop_ops_qr_controller.h"

#include "core/translator.h"
#include "repositories/staff/shop_ops/admin_shop_ops_api.h"

#include <QPointer>

namespace zk {

ShopOpsQrController::ShopOpsQrController(ShopOpsClaimDeps deps, OpenClaim openClaim, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_openClaim(std::move(openClaim)) {}

ShopOpsQrController::~ShopOpsQrController() { m_generation.invalidate(); }

void ShopOpsQrController::start() {
    // A repeated call does nothing, so the first load is not sent twice.
    if (std::exchange(m_started, true)) return;
    updateTitle(zk::tr(QStringLiteral("shopops_sec_qr")));
    reload();
}

void ShopOpsQrController::onClose() {
    m_generation.invalidate();
    BaseController::onClose();
}

bool ShopOpsQrController::overdue(const AdminShopQrPending& claim) const {
    // A dueMs of 0 is never overdue, and neither is any claim without a clock; the due millisecond
    // itself already counts as overdue.
    return claim.dueMs > 0 && m_deps.nowMs && m_deps.nowMs() >= claim.dueMs;
}

void ShopOpsQrController::selectTab(int tab) {
    if (tab == m_tab || tab < 0 || tab > 1) return;
    m_tab = tab;
    reload();
}

QCoro::Task<> ShopOpsQrController::load() {
    QPointer<ShopOpsQrController> guard = this;
    const quint64 ticket = m_generation.next();
    m_busy = true;
    m_errorText.reset();
    m_error = {};
    // Emptied before the request so that the rows of the tab just left are not shown under the new
    // one.
    m_claims.clear();
    bump();
    const qint64 state = m_tab == 1 ? 3 : 0;
    std::shared_ptr<AdminShopOpsApi> api = m_deps.api;
    QList<AdminShopQrPending> claims;
    std::exception_ptr failure;
    try {
        if (!api) throw AdminShopOpsError(QString(), QString());
        auto call = api->qrList(state);
        claims = co_await call;
    } catch (...) {
        failure = std::current_exception();
    }
    // The guard comes first because the other two checks read the controller, which may be gone by
    // now.
    if (!guard || isClosed() || !m_generation.isCurrent(ticket)) co_return;
    m_busy = false;
    if (!failure) {
        m_claims = std::move(claims);
    } else if (shopOpsFailKey(failure) == QLatin1String("system.permission_denied")) {
        m_denied = true;
        m_error = failure;
    } else {
        m_error = failure;
        m_errorText = shopOpsFailMessage(failure);
    }
    bump();
}

QCoro::Task<> ShopOpsQrController::openTask(AdminShopQrPending claim) {
    QPointer<ShopOpsQrController> guard = this;
    if (!m_openClaim) co_return;
    auto shown = m_openClaim(std::move(claim));
    co_await shown;
    if (!guard || isClosed()) co_return;
    // A claimed or judged claim moves to its new place.
    co_await load();
}

}  // namespace zk
