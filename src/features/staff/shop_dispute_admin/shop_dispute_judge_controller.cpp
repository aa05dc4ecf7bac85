#include "features/staff/shop_dispute_admin/shop_dispute_judge_controller.h"

#include "services/account/step_up/step_up_rules.h"

#include <QPointer>

namespace zk {

QStringList ShopDisputeJudgeController::closingKeys() {
    return {QStringLiteral("shop.dispute_reviewing"), QStringLiteral("shop.dispute_self_review"),
            QStringLiteral("shop.order_state")};
}

ShopDisputeJudgeController::ShopDisputeJudgeController(std::shared_ptr<AdminShopDisputeApi> api, ShopDispute dispute,
                                                       QObject* parent)
    : BaseController(parent), m_api(std::move(api)), m_dispute(std::move(dispute)) {}

void ShopDisputeJudgeController::setResult(const QString& result) {
    m_entries.result = result;
    changed();
}

void ShopDisputeJudgeController::setLiable(const QString& liable) {
    m_entries.liable = liable;
    changed();
}

void ShopDisputeJudgeController::setPenalty(int code) {
    m_penalty = qBound(0, code, 6);
    changed();
}

void ShopDisputeJudgeController::setAbuse(bool on) {
    m_abuse = on;
    changed();
}

void ShopDisputeJudgeController::setAmount(const QString& text) {
    if (text == m_entries.amount) return;
    m_entries.amount = text;
    changed();
}

void ShopDisputeJudgeController::setNote(const QString& text) { m_note = text; }

AdminShopJudge ShopDisputeJudgeController::judgement() const {
    AdminShopJudge j;
    j.result = m_entries.result;
    if (m_entries.result == QLatin1String("partial"))
        j.refundAmount = adminShopJudgeAmountMinor(m_dispute, m_entries.amount).value_or(QString());
    j.liable = m_entries.liable;
    j.penaltyCode = m_penalty;
    j.buyerAbuse = m_abuse;
    j.note = m_note;
    return j;
}

QCoro::Task<> ShopDisputeJudgeController::go() {
    QPointer<ShopDisputeJudgeController> guard = this;
    if (m_busy) co_return;
    if (!error().isEmpty()) {
        m_tried = true;
        changed();
        co_return;
    }
    m_busy = true;
    changed();
    auto failKey = std::make_shared<QString>();
    std::optional<QString> inst;
    if (m_api) {
        auto call = m_api->judge(m_dispute.merchantid, m_dispute.disputeid, judgement(),
                                 [failKey](QString key) { *failKey = std::move(key); });
        inst = co_await call;
    }
    // A sheet closed meanwhile shows nothing and reloads nothing.
    if (!guard || isClosed()) co_return;
    m_busy = false;
    changed();
    if (!inst) {
        // A judgement sent without an answer may have landed: the page reads
        // the dispute again and shows whether it did, rather than leaving the
        // sheet open for a second judgement.
        if ((closingKeys().contains(*failKey) || step_up::isUnknownOutcomeKey(*failKey)) && onDone) onDone(true);
        co_return;
    }
    showSnackBar(zk::tr(inst->isEmpty() ? QStringLiteral("admin_shopd_judged") : QStringLiteral("admin_shopd_judged_review")),
                 MessageType::success);
    if (onDone) onDone(true);
}

}  // namespace zk
