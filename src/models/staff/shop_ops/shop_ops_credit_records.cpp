/*
 * Derives what the credit block draws from a snapshot of its state, and builds the JSON values its
 * penalty flows start with. Each result depends on the arguments alone, so a changed state needs a
 * fresh call.
 */
#include "models/staff/shop_ops/shop_ops_credit_records.h"

#include "models/staff/shop_ops/shop_ops_read.h"

namespace zk {

QString shopOpsCreditMerchant(const QString& typed) { return shopOpsId(Json(toStd(typed.trimmed()))); }

Json shopOpsPenaltyAskValues(const QString& merchantid) { return Json{{"merchantid", toStd(merchantid)}}; }

std::optional<Json> shopOpsPenaltyLiftValues(const QString& merchantid, const ShopPenalty& penalty) {
    if (penalty.penaltyid.isEmpty()) return std::nullopt;
    return Json{{"merchantid", toStd(merchantid)}, {"op", "lift"}, {"penaltyid", toStd(penalty.penaltyid)}};
}

ShopOpsCreditShown shopOpsCreditShown(const ShopOpsCreditState& s, bool standalone) {
    ShopOpsCreditShown out;
    // Denial is tested before loading and credit, so credit still held in the state is not drawn
    // once access is denied.
    if (s.denied && standalone) {
        out.deniedOnly = true;
        return out;
    }
    out.fundPart = true;
    if (s.denied) return out;
    out.creditPart = true;
    // A known false raises no warning; it only withholds the penalty and lift controls.
    out.startableWarn = s.startableChecked && !s.mayPenalise.has_value();
    const bool may = s.mayPenalise == true;
    // Credit already held keeps its card during a reload, and also hides an error text.
    if (s.loading && !s.credit) {
        out.body = ShopOpsCreditShown::Body::spinner;
    } else if (s.credit) {
        out.body = ShopOpsCreditShown::Body::card;
        out.liftOffered = may;
        out.liftEnabled = may && !s.launching;
        out.penaltyRow = may;
        out.penaltyEnabled = may && !s.launching;
    } else if (s.errorText) {
        out.body = ShopOpsCreditShown::Body::error;
    }
    return out;
}

}  // namespace zk
