/*
 * Holds the operator's pick, checks it against the offered results, asks for confirmation and
 * hands it to the page's submit function. The sheet is told to close through done() when that
 * function answers true; otherwise the pick stays for another try.
 */
#include "features/staff/shop_ops/shop_ops_claim_verdict.h"

#include "core/translator.h"
#include "core/uncaught_error.h"
#include "services/staff/shop_ops/shop_ops_texts.h"

#include <QPointer>

namespace zk {

// For example, 2 gives "shopops_qr_effect_2", while 0 and 4 give an empty key.
QString adminShopQrResultEffectKey(qint64 result) {
    if (result < 1 || result > 3) return {};
    return QStringLiteral("shopops_qr_effect_") + QString::number(result);
}

ShopOpsVerdictController::ShopOpsVerdictController(bool proofShown, Submit submit, Confirm confirm, QObject* parent)
    : QObject(parent), m_proofShown(proofShown), m_submit(std::move(submit)), m_confirm(std::move(confirm)) {}

QList<qint64> ShopOpsVerdictController::options() const {
    // Deciding the payment needs the proof seen; withdrawing does not.
    if (m_proofShown) return {1, 2, 3};
    return {3};
}

// Accepts any number and leaves the check to submit(). The pick is frozen while a verdict is being
// sent.
void ShopOpsVerdictController::pick(qint64 result) {
    if (m_inFlight) return;
    m_picked = result;
    m_pickError = false;
    bump();
}

void ShopOpsVerdictController::submitNow() { runDetached(submit(), "shop ops verdict"); }

QCoro::Task<> ShopOpsVerdictController::submit() {
    QPointer<ShopOpsVerdictController> guard = this;
    if (m_inFlight) co_return;
    // With the proof unseen the options are just 3, so a pick of 1 is marked as an error here and
    // goes no further.
    if (!m_picked || !options().contains(*m_picked)) {
        m_pickError = true;
        bump();
        co_return;
    }
    // Copied before the dialog, so the result sent is the one the operator confirmed even if the
    // pick changes meanwhile.
    const qint64 result = *m_picked;
    if (m_confirm) {
        ShopOpsConfirm ask;
        ask.title = zk::tr(QStringLiteral("shopops_qr_confirm_title"));
        ask.content = zk::tr(adminShopQrResultEffectKey(result));
        ask.confirmText = zk::tr(QStringLiteral("shopops_qr_confirm_verb"));
        ask.danger = true;
        auto asking = m_confirm(std::move(ask));
        const bool yes = co_await asking;
        if (!guard || !yes) co_return;
    }
    if (!m_submit) co_return;
    m_inFlight = true;
    bump();
    auto sending = m_submit(result);
    const bool recorded = co_await sending;
    // The sheet may have been destroyed while the verdict was sent, so no member is touched before
    // this check.
    if (!guard) co_return;
    m_inFlight = false;
    bump();
    if (recorded) Q_EMIT done();
}

}  // namespace zk
