/*
 * Works out what one refund request may contain and names the first thing wrong with it. The
 * functions keep no state between calls: they take the draft lines and the choices as arguments.
 * Picked lines narrow the offer step by step, first to the shared kinds, then to the shared
 * reasons under the chosen kind. The final check reads its amounts through shopRefundLineAmount,
 * so a computed amount meets the same limits as a typed one.
 */
#include "features/shop/refund/shop_refund_apply_rules.h"

#include "core/json.h"
#include "core/text/big_int.h"

#include <QRegularExpression>

namespace zk {

namespace shop_refund_apply_rules_detail {

bool goodsBack(std::optional<int> kind) { return kind == 2 || kind == 3; }

// A minor-units amount: digits only, no sign.
std::optional<BigInt> minorOf(const QString& text) {
    // An empty text, a sign or a decimal point fails the match, so a typed amount held as "" ends
    // as none and is refused.
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,40}")));
    if (!digits.match(text).hasMatch()) return std::nullopt;
    return parseBigInt(text);
}

}  // namespace shop_refund_apply_rules_detail

bool shopRefundPickable(const ShopRefundOption& option) {
    return !option.kinds.isEmpty() && !option.busy && option.leftN > 0;
}

QString shopRefundLineCap(const ShopRefundOption& option, std::optional<int> reason) {
    return toQString(option.limitFor(reason.value_or(0)).str());
}

QList<int> shopRefundKindsOf(const QList<ShopRefundDraftLine>& lines) {
    QList<int> out;
    bool any = false;
    for (const ShopRefundDraftLine& l : lines) any = any || l.picked;
    // Without this exit no line could object below, and all four kinds would be offered.
    if (!any) return out;
    for (int kind = 1; kind <= 4; ++kind) {
        bool all = true;
        for (const ShopRefundDraftLine& l : lines)
            if (l.picked && !l.option.kinds.contains(kind)) all = false;
        // Lines allowing kinds 1, 2 and 2, 3 leave only kind 2.
        if (all) out << kind;
    }
    return out;
}

QList<int> shopRefundReasonsOf(const QList<ShopRefundDraftLine>& lines, std::optional<int> kind) {
    QList<int> out;
    bool any = false;
    for (const ShopRefundDraftLine& l : lines) any = any || l.picked;
    if (!any || !kind) return out;
    for (int reason = 1; reason <= 9; ++reason) {
        bool all = true;
        for (const ShopRefundDraftLine& l : lines)
            if (l.picked && !l.option.reasonsFor(*kind).contains(reason)) all = false;
        if (all) out << reason;
    }
    return out;
}

QString shopRefundLineAmount(const ShopRefundDraftLine& line, std::optional<int> kind, std::optional<int> reason) {
    // Tested before the typed amount, so a figure typed under another kind is ignored here.
    if (kind == 3) return QStringLiteral("0");
    if (line.amount) return *line.amount;
    return shopRefundDefaultAmount(line.option.limitFor(reason.value_or(0)), line.qty, line.option.maxQty);
}

QString shopRefundApplyError(const QList<ShopRefundDraftLine>& lines, std::optional<int> kind,
                             std::optional<int> reason, bool needProof, int proofCount) {
    namespace d = shop_refund_apply_rules_detail;
    bool any = false;
    for (const ShopRefundDraftLine& l : lines) any = any || l.picked;
    if (!any) return QStringLiteral("shopr_apply_err_lines");
    if (!kind) return QStringLiteral("shopr_apply_err_kind");
    if (!reason) return QStringLiteral("shopr_apply_err_reason");
    for (const ShopRefundDraftLine& l : lines) {
        if (!l.picked) continue;
        const BigInt q = shopQtyMilli(l.qty);
        const BigInt m = shopQtyMilli(l.option.maxQty);
        // A quantity of 0 passes for kind 1 but not for kind 2, where goods travel back.
        if (q < 0 || q > m || (q == 0 && d::goodsBack(kind))) return QStringLiteral("shopr_apply_err_qty");
        // The "0" of kind 3 would fail the test for a positive amount.
        if (kind == 3) continue;
        const std::optional<BigInt> a = d::minorOf(shopRefundLineAmount(l, kind, reason));
        if (!a || *a <= 0) return QStringLiteral("shopr_apply_err_amount");
        if (*a > l.option.limitFor(reason.value_or(0)))
            return QStringLiteral("shopr_apply_err_over");
    }
    if (needProof && proofCount == 0) return QStringLiteral("shopr_apply_err_proof");
    return {};
}

}  // namespace zk
