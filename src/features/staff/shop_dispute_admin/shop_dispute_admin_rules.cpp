/*
 * Decides what the dispute pages show and what a judgement may contain, as free functions without
 * state. The money unit drives several of them: it settles whether a partial refund is offered and
 * how many decimals a typed amount has. adminShopJudgeError joins the kind, amount and cap rules
 * into the single check made before a judgement is sent. shopDisputeJudgeFields works from the
 * other end, turning a saved judgement's JSON into rows and coping with missing or mistyped
 * values.
 */
#include "features/staff/shop_dispute_admin/shop_dispute_admin_rules.h"

#include "core/json.h"
#include "core/text/big_int.h"
#include "core/text/shop_money.h"
#include "core/translator.h"
#include "models/shop/refund/shop_refund_text.h"
#include "services/shop/refund/shop_refund_units.h"

namespace zk {

namespace shop_dispute_admin_rules_detail {

// A data value that is not an object and a key that is absent both give an empty string, so
// callers need only test for empty.
QString textOf(const Json& data, const char* key) {
    if (!data.is_object()) return {};
    const auto it = data.find(key);
    return it == data.end() ? QString() : jsonText(*it);
}

}  // namespace shop_dispute_admin_rules_detail

QList<AdminShopDisputeTab> adminShopDisputeTabs() {
    return {{10, "admin_shopd_tab_open"}, {20, "admin_shopd_tab_judging"}, {30, "admin_shopd_tab_exec"},
            {0, "admin_shopd_tab_all"}};
}

// Only 20, 35 and 40 have a tone of their own; other states, such as 10 and 30 from the tabs, get
// the primary one.
BadgeTone adminShopDisputeTone(int state) {
    switch (state) {
        case 20:
            return BadgeTone::warn;
        case 35:
            return BadgeTone::critical;
        case 40:
            return BadgeTone::success;
        default:
            return BadgeTone::primary;
    }
}

// shopRefundUnitOf takes a refund, so a blank one is made to carry just the currency. The
// dispute's own currency wins over its refund's, and with neither the function returns before
// asking for a unit.
std::optional<ShopAmount> adminShopDisputeUnit(const ShopDispute& dispute) {
    ShopRefund carrier;
    carrier.currency = !dispute.currency.isEmpty() ? dispute.currency
                       : dispute.refund             ? dispute.refund->currency
                                                    : QString();
    if (carrier.currency.isEmpty()) return std::nullopt;
    return shopRefundUnitOf(carrier, std::nullopt);
}

// All three conditions are needed: claimedHere covers a claim made on this page while the queue
// row still shows no assignee.
bool adminShopClaimVisible(const ShopDispute& dispute, const ShopDisputeQueueItem& row, bool claimedHere) {
    return dispute.allows(QStringLiteral("claim")) && !claimedHere && row.assignee.isEmpty();
}

bool adminShopJudgeVisible(const ShopDispute& dispute) { return dispute.allows(QStringLiteral("judge")); }

QStringList adminShopJudgeResults(const ShopDispute& dispute) {
    // The results of one kind judge nothing of another's.
    if (dispute.kind == 2 || dispute.kind == 3) return {QStringLiteral("paid"), QStringLiteral("unpaid")};
    if (dispute.kind != 1) return {};
    QStringList out{QStringLiteral("keep"), QStringLiteral("full")};
    // An amount cannot be read without a unit, so "partial" is left out then; adminShopPartialOff
    // tells the sheet about the same case.
    if (adminShopDisputeUnit(dispute)) out << QStringLiteral("partial");
    out << QStringLiteral("return") << QStringLiteral("received");
    return out;
}

bool adminShopKindUnknown(const ShopDispute& dispute) { return dispute.kind < 1 || dispute.kind > 3; }

bool adminShopPartialOff(const ShopDispute& dispute) { return dispute.kind == 1 && !adminShopDisputeUnit(dispute); }

QStringList adminShopJudgeLiables() {
    return {QStringLiteral("buyer"), QStringLiteral("store"), QStringLiteral("both"), QStringLiteral("none")};
}

// Only an empty refundCap falls back to the refund's amount. The parsed number is written out
// again, so a returned cap is known to parse, which adminShopJudgeError relies on.
std::optional<QString> adminShopJudgeCap(const ShopDispute& dispute) {
    const QString text = !dispute.refundCap.isEmpty() ? dispute.refundCap
                         : dispute.refund             ? dispute.refund->amount
                                                      : QString();
    const std::optional<BigInt> cap = parseBigInt(text);
    if (text.isEmpty() || !cap) return std::nullopt;
    return toQString(cap->str());
}

std::optional<QString> adminShopJudgeAmountMinor(const ShopDispute& dispute, const QString& amount) {
    const std::optional<ShopAmount> unit = adminShopDisputeUnit(dispute);
    return shopMinorParse(amount, unit ? unit->decimals : 0);
}

// Rules are checked in a fixed order and the first broken one is returned: result, liable party,
// then the amount. The amount counts only for "partial", so text left in the field does not block
// another result. For example, with two decimals and a cap of "5000", "60.00" becomes 6000 and is
// over, while "50.00" equals the cap and passes.
QString adminShopJudgeError(const ShopDispute& dispute, const AdminShopJudgeEntries& entries) {
    if (entries.result.isEmpty() || adminShopKindUnknown(dispute)) return QStringLiteral("admin_shopd_err_result");
    if (entries.liable.isEmpty()) return QStringLiteral("admin_shopd_err_liable");
    if (entries.result != QLatin1String("partial")) return {};
    const std::optional<QString> minor = adminShopJudgeAmountMinor(dispute, entries.amount);
    const std::optional<BigInt> value = minor ? parseBigInt(*minor) : std::nullopt;
    // Text that cannot be parsed, zero and negative amounts share one error key.
    if (!value || *value <= 0) return QStringLiteral("admin_shopd_err_amount");
    if (const std::optional<QString> cap = adminShopJudgeCap(dispute)) {
        // The cap can be dereferenced without a test because adminShopJudgeCap returns only text
        // it made from a parsed number. Both sides are in minor units.
        if (*value > *parseBigInt(*cap)) return QStringLiteral("admin_shopd_err_amount_over");
    }
    return {};
}

QList<FlowField> shopDisputeJudgeFields(const Json& data) {
    namespace d = shop_dispute_admin_rules_detail;
    QList<FlowField> rows;
    rows << FlowField{zk::tr(QStringLiteral("admin_shopd_f_dispute")), d::textOf(data, "disputeid"), false, true};
    rows << FlowField{zk::tr(QStringLiteral("admin_shopd_f_merchant")), d::textOf(data, "merchantid"), false, true};
    rows << FlowField{zk::tr(QStringLiteral("admin_shopd_judge_result")), shopVerdictResultText(d::textOf(data, "result"))};
    const QString amount = d::textOf(data, "refund_amount");
    const QString currency = d::textOf(data, "currency");
    // The amount is formatted as money only when its currency is known. Without one the stored
    // digits are shown as they are, under a different label, and an empty amount adds no row.
    if (!amount.isEmpty() && !currency.isEmpty()) {
        rows << FlowField{zk::tr(QStringLiteral("admin_shopd_judge_amount")), ShopMoney::text(amount, currency), false, true};
    } else if (!amount.isEmpty()) {
        rows << FlowField{zk::tr(QStringLiteral("admin_shopd_f_amount")), amount, false, true};
    }
    rows << FlowField{zk::tr(QStringLiteral("admin_shopd_judge_liable")), shopVerdictLiableText(d::textOf(data, "liable"))};
    bool ok = false;
    const qint64 penalty = d::textOf(data, "penalty_code").toLongLong(&ok);
    // A missing or non-numeric penalty code is shown as code 0.
    rows << FlowField{zk::tr(QStringLiteral("admin_shopd_judge_penalty")), shopPenaltyText(ok ? penalty : 0)};
    // Only a JSON boolean true counts as abuse; a missing key, the string "true" or the number 1
    // reads as no. The type is tested before get<bool>() is reached.
    const bool abuse = data.is_object() && data.contains("buyer_abuse") && data["buyer_abuse"].is_boolean() &&
                       data["buyer_abuse"].get<bool>();
    rows << FlowField{zk::tr(QStringLiteral("admin_shopd_judge_abuse")),
                      zk::tr(abuse ? QStringLiteral("yes") : QStringLiteral("no"))};
    const QString note = d::textOf(data, "note");
    if (!note.isEmpty()) rows << FlowField{zk::tr(QStringLiteral("admin_shopd_judge_note")), note, true};
    return rows;
}

}  // namespace zk
