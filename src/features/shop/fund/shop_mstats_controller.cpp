/*
 * Loads one span of a store's statistics into a watched state. start() runs the first load once,
 * setSpan() stores another index and reloads, and load() turns the index into a day range, awaits
 * the reply and writes either the figures or an error.
 */
#include "features/shop/fund/shop_mstats_controller.h"

#include "core/translator.h"
#include "models/shop/common/shop_fund.h"
#include "services/shop/fund/shop_fund_texts.h"

#include <QPointer>

namespace zk {

ShopMStatsController::ShopMStatsController(ShopMStatsDeps deps, QString merchantid, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_merchantid(std::move(merchantid)) {}

ShopMStatsController::~ShopMStatsController() { m_gen.invalidate(); }

void ShopMStatsController::onClose() {
    m_gen.invalidate();
    BaseController::onClose();
}

void ShopMStatsController::start() {
    if (std::exchange(m_started, true)) return;
    reload();
}

void ShopMStatsController::setSpan(int index) {
    // Choosing the span already shown returns here and asks for nothing; with three spans, 0 to 2
    // are in range.
    if (index < 0 || index >= spans().size() || index == m_state.get().span) return;
    m_state.update([index](ShopMStatsState& s) { s.span = index; });
    reload();
}

QCoro::Task<> ShopMStatsController::load() {
    if (!m_deps.stats) co_return;
    QPointer guard = this;
    // A new ticket per load: with 7 days still under way, a switch to 30 drops the 7-day reply.
    const quint64 ticket = m_gen.next();
    const int days = spans().value(m_state.get().span, 7);
    const QDate today = m_deps.today ? m_deps.today() : QDate::currentDate();
    m_state.update([](ShopMStatsState& s) {
        s.loading = true;
        s.error.reset();
    });
    const std::pair<QString, QString> span = shopStatsSpan(today, days);
    std::optional<ShopStats> stats;
    QString message;
    try {
        stats = co_await m_deps.stats(m_merchantid, span.first, span.second);
    } catch (const ShopFundFailure& f) {
        message = f.message();
    } catch (...) {
    }
    if (!guard || isClosed() || !m_gen.isCurrent(ticket)) co_return;
    m_state.update([&stats, &message](ShopMStatsState& s) {
        s.loading = false;
        // A failed load leaves the earlier figures in place beside the error.
        if (stats)
            s.stats = std::move(stats);
        else
            s.error = message.isEmpty() ? zk::tr(QStringLiteral("msg_load_failed")) : message;
    });
}

}  // namespace zk
