/*
 * Maps the codes and state numbers of the shop console to text keys, translated texts and badge
 * tones. The Key functions check a value against a fixed list or range before building a key from
 * it, so an unexpected value ends in a fallback key and not in a key without a text. The Text
 * functions pass that key through tr, and the Tone functions choose a colour from the same
 * numbers. Nothing here keeps state, so the calls need no order.
 */
#include "services/staff/shop_ops/shop_ops_texts.h"

#include "core/translator.h"
#include "models/staff/shop_admin/shop_store_records.h"

#include <initializer_list>

namespace zk {

namespace shop_ops_texts_detail {

// Listed codes compare exactly: case counts and nothing is trimmed.
bool among(const QString& code, std::initializer_list<const char*> codes) {
    // An empty code equals none of the listed ones, so callers send it to their fallback.
    for (const char* c : codes) {
        if (code == QLatin1String(c)) return true;
    }
    return false;
}

}  // namespace shop_ops_texts_detail

QString shopOpsAdjustReasonKey(const QString& code) {
    // The same codes stand in kShopAdjustReasons. One added only there would be offered by the
    // form and shown here as "shopops_other".
    if (shop_ops_texts_detail::among(code, {"subsidy_residual", "recon_fix", "other"}))
        return QStringLiteral("shopops_adj_reason_") + code;
    return QStringLiteral("shopops_other");
}

QString shopOpsBanReasonKey(const QString& code) {
    // Keep in step with kShopBanReasons. The prefix differs from the other keys: "fraud" gives
    // "shopm_ban_fraud".
    if (shop_ops_texts_detail::among(code, {"fraud", "prohibited", "counterfeit", "complaint", "other"}))
        return QStringLiteral("shopm_ban_") + code;
    return QStringLiteral("shopops_other");
}

QString shopOpsPenaltyOpKey(const QString& op) {
    // These are the six operations of kShopPenaltyOps; "lift" gives "shopops_pen_op_lift", while
    // "Lift" falls through to "shopops_other".
    if (shop_ops_texts_detail::among(op, {"add", "lift", "adjust", "verdict", "ban", "unban"}))
        return QStringLiteral("shopops_pen_op_") + op;
    return QStringLiteral("shopops_other");
}

QString adminShopPExportErrorKey(const QString& code) {
    // Only "too_many" has a text of its own; every other code shares the export's own fallback.
    if (shop_ops_texts_detail::among(code, {"too_many"})) return QStringLiteral("admin_shopexp_err_") + code;
    return QStringLiteral("admin_shopexp_err_other");
}

QString shopOpsMethodKey(qint64 method) {
    // 0 stands for no restriction and is tested before the range. So 0 gives "shopops_all", 3
    // gives "shoppay_kind_3", and 6 or -1 gives "shopops_other".
    if (method == 0) return QStringLiteral("shopops_all");
    if (method >= 1 && method <= 5) return QStringLiteral("shoppay_kind_") + QString::number(method);
    return QStringLiteral("shopops_other");
}

QString shopOpsStoreKindKey(qint64 kind) {
    // Only the "all" value is settled here; every other number, negative ones included, goes to
    // shopStaffKindKey, which picks its own fallback.
    if (kind == 0) return QStringLiteral("shopops_all");
    return shopStaffKindKey(kind);
}

QString shopOpsVerdictCodeKey(qint64 code) {
    // The code itself ends the key, with no offset taken off: 31 gives "shopops_verdict_31", and
    // 30 or 34 gives "shopops_other".
    if (code >= 31 && code <= 33) return QStringLiteral("shopops_verdict_") + QString::number(code);
    return QStringLiteral("shopops_other");
}

QString adminShopHoldCauseKey(qint64 cause) {
    // A new cause needs both its text and a wider range here; until then 7 shows as
    // "shopops_other".
    if (cause >= 1 && cause <= 6) return QStringLiteral("shopm_fund_hold_cause_") + QString::number(cause);
    return QStringLiteral("shopops_other");
}

QString adminShopRiskKindKey(qint64 kind) {
    if (kind >= 1 && kind <= 5) return QStringLiteral("shopops_risk_kind_") + QString::number(kind);
    return QStringLiteral("shopops_other");
}

QString adminShopRiskStateKey(qint64 state) {
    if (state >= 1 && state <= 3) return QStringLiteral("shopops_risk_state_") + QString::number(state);
    return QStringLiteral("shopops_other");
}

QString adminShopAdjustStateKey(qint64 state) {
    if (state >= 1 && state <= 3) return QStringLiteral("shopops_adjst_") + QString::number(state);
    return QStringLiteral("shopops_other");
}

QString adminShopReconStateKey(qint64 state) {
    if (state >= 1 && state <= 3) return QStringLiteral("shopops_recon_state_") + QString::number(state);
    return QStringLiteral("shopops_other");
}

QString adminShopFundStateKey(qint64 state) {
    if (state >= 1 && state <= 5) return QStringLiteral("shopops_fund_state_") + QString::number(state);
    return QStringLiteral("shopops_other");
}

QString adminShopPExportKindKey(qint64 kind) {
    // Exports use their own fallback key, not "shopops_other".
    if (kind >= 1 && kind <= 4) return QStringLiteral("admin_shopexp_kind_") + QString::number(kind);
    return QStringLiteral("admin_shopexp_kind_other");
}

QString adminShopPExportMethodKey(qint64 method) {
    if (method == 0) return QStringLiteral("admin_shopexp_method_all");
    // Methods 1 to 5 share their texts with shopOpsMethodKey; only the texts for 0 and for unknown
    // numbers belong to the export.
    if (method >= 1 && method <= 5) return QStringLiteral("shoppay_kind_") + QString::number(method);
    return QStringLiteral("admin_shopexp_method_other");
}

QString adminShopPExportStateKey(qint64 state) {
    if (state >= 1 && state <= 5) return QStringLiteral("admin_shopexp_state_") + QString::number(state);
    return QStringLiteral("admin_shopexp_state_other");
}

QString adminShopQrStateKey(qint64 state) {
    if (state >= 1 && state <= 3) return QStringLiteral("shopops_qr_state_") + QString::number(state);
    return QStringLiteral("shopops_other");
}

QString adminShopQrResultKey(qint64 result) {
    if (result >= 1 && result <= 3) return QStringLiteral("shopops_qr_result_") + QString::number(result);
    return QStringLiteral("shopops_other");
}

QString adminShopAdjustFailKey(const QString& reason) {
    // One reason is told apart; an empty or new one reads as the general failure.
    if (reason == QLatin1String("peer_reject")) return QStringLiteral("shopops_adjfail_peer");
    return QStringLiteral("shopops_adjfail_other");
}

QString adminShopDebtStateKey(qint64 state) {
    // 2 has no text of its own.
    if (state == 0 || state == 1 || state == 3) return QStringLiteral("shopops_debt_state_") + QString::number(state);
    return QStringLiteral("shopops_other");
}

QString shopOpsAdjustReasonText(const QString& code) {
    // The text is looked up on each call and not stored, here and in the functions below, so an
    // unknown code yields the translated fallback.
    return tr(shopOpsAdjustReasonKey(code));
}
QString shopOpsMethodText(qint64 method) {
    return tr(shopOpsMethodKey(method));
}
QString shopOpsStoreKindText(qint64 kind) {
    return tr(shopOpsStoreKindKey(kind));
}
QString shopOpsVerdictCodeText(qint64 code) {
    return tr(shopOpsVerdictCodeKey(code));
}
QString shopOpsBanReasonText(const QString& code) {
    return tr(shopOpsBanReasonKey(code));
}
QString shopOpsPenaltyOpText(const QString& op) {
    return tr(shopOpsPenaltyOpKey(op));
}
QString adminShopHoldCauseText(qint64 cause) {
    return tr(adminShopHoldCauseKey(cause));
}
QString adminShopRiskKindText(qint64 kind) {
    return tr(adminShopRiskKindKey(kind));
}
QString adminShopRiskStateText(qint64 state) {
    return tr(adminShopRiskStateKey(state));
}
QString adminShopAdjustFailText(const QString& reason) {
    return tr(adminShopAdjustFailKey(reason));
}
QString adminShopAdjustStateText(qint64 state) {
    return tr(adminShopAdjustStateKey(state));
}
QString adminShopDebtStateText(qint64 state) {
    return tr(adminShopDebtStateKey(state));
}
QString adminShopReconStateText(qint64 state) {
    return tr(adminShopReconStateKey(state));
}
QString adminShopFundStateText(qint64 state) {
    return tr(adminShopFundStateKey(state));
}
QString adminShopPExportKindText(qint64 kind) {
    return tr(adminShopPExportKindKey(kind));
}
QString adminShopPExportMethodText(qint64 method) {
    return tr(adminShopPExportMethodKey(method));
}
QString adminShopPExportStateText(qint64 state) {
    return tr(adminShopPExportStateKey(state));
}
QString adminShopPExportErrorText(const QString& code) {
    return tr(adminShopPExportErrorKey(code));
}
QString adminShopQrStateText(qint64 state) {
    return tr(adminShopQrStateKey(state));
}
QString adminShopQrResultText(qint64 result) {
    return tr(adminShopQrResultKey(result));
}

QString adminShopQrBadgeText(qint64 state, qint64 result) {
    // The result is shown only in state 3. State 1 with result 2 gives the state's text alone;
    // state 3 with result 2 gives both texts, joined by a middle dot.
    if (state != 3) return adminShopQrStateText(state);
    return adminShopQrStateText(state) + QStringLiteral(" \u00b7 ") + adminShopQrResultText(result);
}

BadgeTone adminShopQrStateTone(qint64 state) {
    // State 2 and any unknown number both end as primary, so a new state gets that tone without a
    // change here.
    if (state == 3) return BadgeTone::neutral;
    return state == 1 ? BadgeTone::warn : BadgeTone::primary;
}

BadgeTone adminShopOrderStateTone(qint64 state) {
    switch (state) {
        case 21:
        case 22:
        case 23:
            return BadgeTone::neutral;
        case 50:
        case 70:
        case 71:
            return BadgeTone::success;
        case 60:
        case 80:
            return BadgeTone::warn;
        // Every state not listed above, an unknown one included, is shown as primary.
        default:
            return BadgeTone::primary;
    }
}

BadgeTone adminShopAdjustStateTone(qint64 state) {
    if (state == 2) return BadgeTone::success;
    // Warn covers state 1 and also unknown numbers, so an unexpected state is never shown as
    // success.
    return state == 3 ? BadgeTone::critical : BadgeTone::warn;
}

QStringList adminShopAddrReasons() {
    // The order here is the order callers get. Each code needs a branch in adminShopAddrReasonKey,
    // or it would carry the text of "other".
    return {QStringLiteral("dispute"), QStringLiteral("logistics"), QStringLiteral("complaint"), QStringLiteral("legal"),
            QStringLiteral("other")};
}

QString adminShopAddrReasonKey(const QString& code) {
    if (code == QLatin1String("dispute")) return QStringLiteral("admin_shopaddr_r_dispute");
    if (code == QLatin1String("logistics")) return QStringLiteral("admin_shopaddr_r_logistics");
    if (code == QLatin1String("complaint")) return QStringLiteral("admin_shopaddr_r_complaint");
    if (code == QLatin1String("legal")) return QStringLiteral("admin_shopaddr_r_legal");
    // Reached by "other" itself as well as by unknown or empty codes, so the two cannot be told
    // apart from the text.
    return QStringLiteral("admin_shopaddr_r_other");
}

QString adminShopAddrReasonText(const QString& code) { return tr(adminShopAddrReasonKey(code)); }

QStringList adminShopOrderByKeys() {
    // A key added here also needs its label in adminShopOrderByKey; without one it would read
    // "shopops_other".
    return {QStringLiteral("no"), QStringLiteral("buyer_sn"), QStringLiteral("merchantid")};
}

QString adminShopOrderByKey(const QString& key) {
    // The label keys do not repeat the search key: "buyer_sn" becomes "shopops_ord_by_buyer", so
    // each pair is written out and not built from a prefix.
    if (key == QLatin1String("no")) return QStringLiteral("shopops_ord_by_no");
    if (key == QLatin1String("buyer_sn")) return QStringLiteral("shopops_ord_by_buyer");
    if (key == QLatin1String("merchantid")) return QStringLiteral("shopops_ord_by_merchant");
    return QStringLiteral("shopops_other");
}

}  // namespace zk
