/*
 * Keeps a store's history list up to date through load(), which start() calls once and reload()
 * repeats. Each load takes a new ticket, so a late reply from an earlier one is dropped, and the
 * entries are replaced only on success.
 */
#include "features/staff/shop_ops/shop_ops_qr_history_controller.h"

#include "core/translator.h"
#include "repositories/staff/shop_ops/admin_shop_ops_api.h"

#include <QPointer>

namespace zk {

QString adminShopQrHistActionKey(qint64 action) {
    // Action 206 gives "shopops_qrh_206"; 205 gives "shopops_other".
    if (action == 206 || action == 207) return QStringLiteral("shopops_qrh_") + QString::number(action);
    return QStringLiteral("shopops_other");
}

ShopOpsQrHistoryController::ShopOpsQrHistoryController(ShopOpsClaimDeps deps, QString merchantid, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_merchantid(std::move(merchantid)) {}

ShopOpsQrHistoryController::~ShopOpsQrHistoryController() { m_generation.invalidate(); }

void ShopOpsQrHistoryController::start() {
    if (std::exchange(m_started, true)) return;
    updateTitle(zk::tr(QStringLiteral("shopops_qrh_title")));
    reload();
}

void ShopOpsQrHistoryController::onClose() {
    m_generation.invalidate();
    BaseController::onClose();
}

QCoro::Task<> ShopOpsQrHistoryController::load() {
    QPointer<ShopOpsQrHistoryController> guard = this;
    const quint64 ticket = m_generation.next();
    // The old text goes at once, but m_error stays until a load succeeds, and m_entries is left
    // alone so that the page keeps its rows while waiting.
    m_errorText.reset();
    bump();
    std::shared_ptr<AdminShopOpsApi> api = m_deps.api;
    QList<AdminShopQrHist> entries;
    std::exception_ptr failure;
    try {
        if (!api) throw AdminShopOpsError(QString(), QString());
        auto call = api->qrHistory(m_merchantid);
        entries = co_await call;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard || isClosed() || !m_generation.isCurrent(ticket)) co_return;
    if (!failure) {
        // An empty reply still sets the optional, so a store with no history differs from one that
        // has not been loaded yet.
        m_entries = std::move(entries);
        m_error = {};
    } else if (shopOpsFailKey(failure) == QLatin1String("system.permission_denied")) {
        // Denial is kept apart from other failures: it sets no error text, and no later load takes
        // the flag back.
        m_denied = true;
        m_error = failure;
    } else {
        m_error = failure;
        m_errorText = shopOpsFailMessage(failure);
    }
    bump();
}

}  // namespace zk
