/*
 * Holds the inputs of the close sheet and sends them once they pass. submit() checks both fields,
 * locks the sheet through m_inFlight, waits for the write and then either emits done() or leaves
 * the sheet open with its inputs.
 */
#include "features/staff/shop_ops/shop_ops_risk_close.h"

#include "core/uncaught_error.h"
#include "repositories/staff/shop_ops/admin_shop_ops_api.h"

#include <QPointer>

namespace zk {

ShopOpsRiskCloseController::ShopOpsRiskCloseController(AdminShopRiskCase c, std::shared_ptr<AdminShopOpsApi> api,
                                                       Penalty penalty, QObject* parent)
    : QObject(parent), m_case(std::move(c)), m_api(std::move(api)), m_penalty(std::move(penalty)) {}

void ShopOpsRiskCloseController::pickOutcome(qint64 state) {
    if (m_inFlight || (state != 2 && state != 3)) return;
    m_outcome = state;
    m_errors.remove(QStringLiteral("state"));
    bump();
}

void ShopOpsRiskCloseController::setNote(const QString& note) {
    m_note = note;
    if (m_errors.contains(QStringLiteral("note")) && !shopOpsNoteError(m_note, true)) m_errors.remove(QStringLiteral("note"));
}

void ShopOpsRiskCloseController::submitNow() { runDetached(submit(), "shop ops risk close"); }

void ShopOpsRiskCloseController::penaltyNow() {
    // Refused during a submit, so that the sheet does not leave for the penalty while the close is
    // still unanswered.
    if (m_inFlight || !m_penalty) return;
    // The callback runs before the signal: whoever waits for the sheet to close can then already
    // see that the penalty was asked for.
    m_penalty();
    Q_EMIT penaltyAsked();
}

QCoro::Task<> ShopOpsRiskCloseController::submit() {
    QPointer<ShopOpsRiskCloseController> guard = this;
    if (m_inFlight) co_return;
    m_errors.clear();
    // Both fields are checked before returning, so a missing outcome and a bad note are reported
    // together.
    if (!m_outcome) m_errors.insert(QStringLiteral("state"), QStringLiteral("shopops_err_pick"));
    if (const std::optional<QString> e = shopOpsNoteError(m_note, true)) m_errors.insert(QStringLiteral("note"), *e);
    if (!m_errors.isEmpty() || !m_api) {
        bump();
        co_return;
    }
    // Set before the wait, this turns away a second submit and any change of outcome until the
    // answer is in.
    m_inFlight = true;
    bump();
    auto call = m_api->riskClose(m_case.caseid, *m_outcome, m_note.trimmed());
    const WriteOutcome<Json> outcome = co_await call;
    if (!guard) co_return;
    m_inFlight = false;
    bump();
    // Closed first by someone else, or sent without an answer: done all the
    // same, the list read again shows how it stands.
    if (outcome.mayStand() || (outcome.isRefused() && outcome.failure().key() == QLatin1String("shop.conflict")))
        Q_EMIT done();
}

}  // namespace zk
