/*
 * Loads one store's credit into the observed state, each load taking a new generation so that the
 * reply of an older load, or one that arrives after closing, is dropped.
 */
#include "features/shop/refund/shop_credit_controller.h"

#include <QPointer>

namespace zk {

ShopCreditController::ShopCreditController(ShopCreditDeps deps, QString merchantId, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_merchantId(std::move(merchantId)) {}

void ShopCreditController::onClose() {
    m_gen.invalidate();
    BaseController::onClose();
}

void ShopCreditController::start() {
    if (m_started) return;
    m_started = true;
    reload();
}

QCoro::Task<> ShopCreditController::load() {
    QPointer<ShopCreditController> self = this;
    const quint64 gen = m_gen.next();
    ShopCreditState s = m_state.get();
    s.failed = false;
    m_state.set(std::move(s));
    std::optional<ShopCredit> credit;
    try {
        credit = co_await m_deps.credit(m_merchantId);
    } catch (const std::exception&) {
        // A silent path: the page's error state says it.
    }
    if (!self || isClosed() || !m_gen.isCurrent(gen)) co_return;
    ShopCreditState next = m_state.get();
    // After a failure the earlier credit stays in the state next to the failed flag, which the
    // next load clears as it begins.
    if (credit) next.credit = std::move(credit);
    next.failed = !credit;
    m_state.set(std::move(next));
}

}  // namespace zk
