/*
 * Holds a judgement while it is being filled in and sends it once. Setters store a choice and
 * raise the revision, from which a view can redraw; go() checks the entries, sends them and turns
 * the outcome into a message. m_busy spans the request and blocks both a second go() and
 * dismiss(). The sheet is closed through onDone, which may be unset.
 */
#include "features/staff/shop_dispute_admin/shop_dispute_judge_controller.h"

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
    // Out-of-range codes are clamped and not refused: -2 becomes 0 and 9 becomes 6.
    m_penalty = qBound(0, code, 6);
    changed();
}

void ShopDisputeJudgeController::setAbuse(bool on) {
    m_abuse = on;
    changed();
}

void ShopDisputeJudgeController::setAmount(const QString& text) {
    // An unchanged text raises no revision, so writing the same text back into the field cannot
    // set off another redraw.
    if (text == m_entries.amount) return;
    m_entries.amount = text;
    changed();
}

// Raises no revision: the note takes no part in error(), and judgement() reads it when sending.
void ShopDisputeJudgeController::setNote(const QString& text) { m_note = text; }

AdminShopJudge ShopDisputeJudgeController::judgement() const {
    AdminShopJudge j;
    j.result = m_entries.result;
    // An amount typed before the operator switched from "partial" to another result stays in the
    // entries but is not sent.
    if (m_entries.result == QLatin1String("partial"))
        j.refundAmount = adminShopJudgeAmountMinor(m_dispute, m_entries.amount).value_or(QString());
    j.liable = m_entries.liable;
    j.penaltyCode = m_penalty;
    j.buyerAbuse = m_abuse;
    j.note = m_note;
    return j;
}

QCoro::Task<> ShopDisputeJudgeController::go() {
    // The controller may be destroyed while the answer is awaited. The guard lives in the
    // coroutine's frame and is tested before any member is touched.
    QPointer<ShopDisputeJudgeController> guard = this;
    if (m_busy) co_return;
    if (!error().isEmpty()) {
        // From now on shownError() follows error(), so the line changes with each correction and
        // disappears when the entries are complete.
        m_tried = true;
        changed();
        co_return;
    }
    m_busy = true;
    changed();
    // Starting from "left" covers a null m_api: nothing is sent, no message is shown and the sheet
    // stays open.
    WriteOutcome<QString> outcome = WriteOutcome<QString>::left();
    if (m_api) {
        auto call = m_api->judge(m_dispute.merchantid, m_dispute.disputeid, judgement());
        outcome = co_await call;
    }
    // A sheet closed meanwhile shows nothing and reloads nothing.
    if (!guard || isClosed()) co_return;
    // Cleared before the outcome is handled, so after a refusal that keeps the sheet open the
    // operator can submit again.
    m_busy = false;
    changed();
    switch (outcome.end()) {
        case WriteEnd::done:
            showSnackBar(zk::tr(outcome.value().isEmpty() ? QStringLiteral("admin_shopd_judged")
                                                          : QStringLiteral("admin_shopd_judged_review")),
                         MessageType::success);
            break;
        case WriteEnd::unknown:
            // A judgement sent without an answer may have landed: the page reads
            // the dispute again and shows whether it did, rather than leaving the
            // sheet open for a second judgement.
            showSnackBar(zk::tr(QStringLiteral("stepup_outcome_unknown")), MessageType::warn);
            break;
        case WriteEnd::refused:
            // A refusal outside the closing keys keeps the sheet and its entries. One of the
            // closing keys means the dispute itself has moved on, so the code falls through to
            // onDone(true) and the page reads it again.
            if (!closingKeys().contains(outcome.failure().key())) {
                showSnackBar(zk::tr(QStringLiteral("admin_shopd_judge_refused")));
                co_return;
            }
            showSnackBar(zk::tr(QStringLiteral("admin_shopd_judge_moved")), MessageType::warn);
            break;
        case WriteEnd::left:
            co_return;
    }
    if (onDone) onDone(true);
}

void ShopDisputeJudgeController::dismiss() {
    if (m_busy || isClosed()) return;
    showSnackBar(zk::tr(QStringLiteral("admin_shopd_judge_moved")), MessageType::warn);
    if (onDone) onDone(false);
}

}  // namespace zk
