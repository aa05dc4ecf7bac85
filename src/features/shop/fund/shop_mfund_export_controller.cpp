/*
 * Holds the choices of the export sheet, a kind and a named range, and sends the request. The
 * range stays a name in the state and is turned into days when shown or submitted. The busy flag
 * locks the choices during a request.
 */
#include "features/shop/fund/shop_mfund_export_controller.h"

#include <QPointer>

namespace zk {

ShopMFundExportController::ShopMFundExportController(ShopMFundExportDeps deps, ShopMFundExportArgs args, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_args(std::move(args)) {}

QStringList ShopMFundExportController::ranges() {
    return {QStringLiteral("this_month"), QStringLiteral("last_month"), QStringLiteral("last_30")};
}

// A kind outside kinds() is ignored, as is any change while busy.
void ShopMFundExportController::setKind(qint64 kind) {
    if (m_state.get().busy || !kinds().contains(kind)) return;
    m_state.update([kind](ShopMFundExportState& s) { s.kind = kind; });
}

void ShopMFundExportController::setRange(const QString& range) {
    if (m_state.get().busy || !ranges().contains(range)) return;
    m_state.update([&range](ShopMFundExportState& s) { s.range = range; });
}

std::pair<QDate, QDate> ShopMFundExportController::days() const {
    // The given day goes first, then the injected device day, then the system's date.
    const QDate today = m_args.today ? *m_args.today : m_deps.deviceToday ? m_deps.deviceToday() : QDate::currentDate();
    return shopFundRange(m_state.get().range, today);
}

QString ShopMFundExportController::daysText() const { return shopFundRangeText(days()); }

QCoro::Task<> ShopMFundExportController::submitTask() {
    if (m_state.get().busy || !m_deps.request) co_return;
    QPointer guard = this;
    // Set before the first wait, so a second submit returns at once.
    m_state.update([](ShopMFundExportState& s) { s.busy = true; });
    const std::pair<QDate, QDate> span = days();
    const qint64 kind = m_state.get().kind;
    std::optional<Result> outcome;
    try {
        outcome = co_await m_deps.request(m_args.merchantid, span.first, kind, span.second);
    } catch (...) {
        outcome.reset();
    }
    if (!guard || isClosed()) co_return;
    m_state.update([](ShopMFundExportState& s) { s.busy = false; });
    // After a failure or exception the sheet stays open, free for another try.
    if (outcome && outcome->isSuccess()) Q_EMIT closeWith(true);
}

}  // namespace zk
