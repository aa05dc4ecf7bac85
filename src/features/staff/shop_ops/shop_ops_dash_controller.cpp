/*
 * Publishes the marketplace figures for a chosen span of days through one observable state. Both
 * the first start and a span change go through reload into load, which takes a ticket, clears the
 * old result, awaits the dashboard call and then writes either figures or an error. The ticket
 * from m_gen decides whether a reply may still write, so overlapping loads need no cancelling.
 */
#include "features/staff/shop_ops/shop_ops_dash_controller.h"

#include "core/translator.h"
#include "core/util/load_fail.h"
#include "models/staff/shop_ops/shop_ops_read.h"
#include "repositories/staff/shop_ops/admin_shop_ops_api.h"

#include <QPointer>

namespace zk {

ShopOpsDashController::ShopOpsDashController(ShopOpsDashDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

ShopOpsDashController::~ShopOpsDashController() { m_gen.invalidate(); }

void ShopOpsDashController::onClose() {
    m_gen.invalidate();
    BaseController::onClose();
}

// Both ends count, so the first day lies days - 1 back: with days 7 and localNow on 10 March,
// addDays(-6) gives 4 March.
std::pair<QString, QString> ShopOpsDashController::range(const QDateTime& localNow, int days) {
    return {adminShopUtcDay(localNow.addDays(1 - days)), adminShopUtcDay(localNow)};
}

void ShopOpsDashController::start() {
    if (std::exchange(m_started, true)) return;
    reload();
}

void ShopOpsDashController::setSpan(int index) {
    if (index < 0 || index >= spans().size() || index == m_state.get().span) return;
    m_state.update([index](ShopOpsDashState& s) { s.span = index; });
    reload();
}

QCoro::Task<> ShopOpsDashController::load() {
    if (!m_deps.dashboard) co_return;
    QPointer guard = this;
    const quint64 ticket = m_gen.next();
    const int days = spans().value(m_state.get().span, 7);
    const QDateTime now = m_deps.now ? m_deps.now() : QDateTime::currentDateTime();
    m_state.update([](ShopOpsDashState& s) {
        s.loading = true;
        s.errorText.reset();
        s.error = nullptr;
        // Dropped before the wait, so figures of the old span do not stand under the new one.
        s.stats.reset();
    });
    const auto [from, to] = range(now, days);
    std::optional<ShopStats> stats;
    std::exception_ptr error;
    std::optional<QString> message;
    bool denied = false;
    try {
        stats = co_await m_deps.dashboard(from, to);
    } catch (const AdminShopOpsError& e) {
        error = std::current_exception();
        denied = loadFailPermDenied(e);
        message = e.message();
    } catch (...) {
    }
    // The guard goes first: once the controller is destroyed, isClosed and m_gen may not be
    // touched.
    if (!guard || isClosed() || !m_gen.isCurrent(ticket)) co_return;
    m_state.update([&](ShopOpsDashState& s) {
        s.loading = false;
        if (stats) {
            s.stats = std::move(stats);
            return;
        }
        s.error = error;
        // A refusal returns before errorText is set, so the state then carries the error without a
        // text.
        if (denied) {
            s.denied = true;
            return;
        }
        s.errorText = message && !message->isEmpty() ? *message : zk::tr(QStringLiteral("msg_load_failed"));
    });
}

}  // namespace zk
