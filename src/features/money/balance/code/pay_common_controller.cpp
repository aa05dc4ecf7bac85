/*
 * Asks for the signing answer, then for the balance home, one after the other, and after each
 * await checks that the controller still exists before it writes a member. A signing check that
 * throws counts as no.
 */
#include "features/money/balance/code/pay_common_controller.h"

#include <QPointer>

namespace zk {

PayCommonController::PayCommonController(std::shared_ptr<const PayCommonDeps> deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

PayCommonController::~PayCommonController() = default;

void PayCommonController::reload() { launch(load()); }

QCoro::Task<> PayCommonController::load() {
    QPointer<PayCommonController> self(this);
    // This copy keeps the hooks alive in the coroutine's frame if the controller is deleted during
    // an await.
    const std::shared_ptr<const PayCommonDeps> deps = m_deps;
    if (deps->canSign) {
        bool can = false;
        try {
            can = co_await deps->canSign();
        } catch (const std::exception&) {
            can = false;
        }
        if (!self) co_return;
        m_canSign.set(can);
    }
    if (!on(QStringLiteral("balance")) || !deps->api) co_return;
    try {
        const BalanceApi api = deps->api();
        auto loading = api.home();
        BalanceHome home = co_await std::move(loading);
        if (!self) co_return;
        m_home.set(std::move(home));
    } catch (const std::exception&) {
    }
}

}  // namespace zk
