#include "models/shop/refund/shop_refund_text.h"

#include "core/translator.h"
#include "models/shop/common/shop_read.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace zk {

namespace shop_refund_text_detail {

bool among(qint64 code, std::initializer_list<int> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

template <std::size_t N>
bool among(const QString& name, const std::array<const char*, N>& names) {
    return std::any_of(names.begin(), names.end(), [&name](const char* n) { return name == QLatin1String(n); });
}

constexpr std::array<const char*, 7> kResults = {"keep", "full", "partial", "return", "received", "paid", "unpaid"};
constexpr std::array<const char*, 4> kLiable = {"buyer", "store", "both", "none"};
constexpr std::array<const char*, 4> kActors = {"buyer", "store", "system", "platform"};
constexpr std::array<const char*, 7> kAddrBad = {"not_mine", "network", "sign", "missing", "expired", "limit",
                                                 "ext_contract"};
constexpr std::array<const char*, 9> kProofBad = {"to", "token", "amount", "time", "used", "pending", "addr_replaced",
                                                  "not_found", "net"};
constexpr std::array<const char*, 5> kEvBad = {"sig", "no_identity", "msg", "party", "size"};

}  // namespace shop_refund_text_detail

namespace rtd = shop_refund_text_detail;

QString shopRefundStateKey(qint64 state) {
    if (rtd::among(state, {10, 20, 30, 35, 40, 41, 42, 50, 60, 70, 90, 91}))
        return QStringLiteral("shopr_state_") + QString::number(state);
    return QStringLiteral("shopr_state_other");
}

QString shopRefundKindKey(qint64 kind) {
    if (kind >= 1 && kind <= 4) return QStringLiteral("shopr_kind_") + QString::number(kind);
    return QStringLiteral("shopr_kind_other");
}

QString shopRefundReasonKey(qint64 reason) {
    if (reason >= 1 && reason <= 9) return QStringLiteral("shopr_reason_") + QString::number(reason);
    return QStringLiteral("shopr_reason_other");
}

QString shopRefundLegKey(qint64 state) {
    if (state >= 1 && state <= 8) return QStringLiteral("shopr_leg_") + QString::number(state);
    return QStringLiteral("shopr_state_other");
}

QString shopDisputeStateKey(qint64 state) {
    if (rtd::among(state, {10, 20, 30, 35, 40})) return QStringLiteral("shopd_state_") + QString::number(state);
    return QStringLiteral("shopr_state_other");
}

QString shopDisputeKindKey(qint64 kind) {
    if (kind >= 1 && kind <= 3) return QStringLiteral("shopd_kind_") + QString::number(kind);
    return QStringLiteral("shopr_kind_other");
}

QString shopPenaltyKey(qint64 code) {
    if (code >= 0 && code <= 6) return QStringLiteral("shopd_penalty_") + QString::number(code);
    return QStringLiteral("shopr_state_other");
}

QString shopCreditCodeKey(qint64 code) {
    if (rtd::among(code, {11, 12, 13, 14, 21, 22, 23, 31, 32, 33}))
        return QStringLiteral("shopc_code_") + QString::number(code);
    return QStringLiteral("shopc_code_other");
}

QString shopVerdictResultKey(const QString& result) {
    if (rtd::among(result, rtd::kResults)) return QStringLiteral("shopd_vr_") + result;
    return QStringLiteral("shopr_state_other");
}

QString shopVerdictLiableKey(const QString& liable) {
    if (rtd::among(liable, rtd::kLiable)) return QStringLiteral("shopd_liable_") + liable;
    return QStringLiteral("shopr_state_other");
}

QString shopRefundActorKey(const QString& actor) {
    if (rtd::among(actor, rtd::kActors)) return QStringLiteral("shopr_actor_") + actor;
    return {};
}

QString shopRefundAddrBadKey(const QString& why) {
    if (rtd::among(why, rtd::kAddrBad)) return QStringLiteral("shopr_addr_bad_") + why;
    return QStringLiteral("shopr_addr_bad_other");
}

QString shopRefundProofBadKey(const QString& why) {
    if (rtd::among(why, rtd::kProofBad)) return QStringLiteral("shopmr_proof_bad_") + why;
    return QStringLiteral("shopmr_proof_bad_other");
}

QString shopEvidenceBadKey(const QString& why) {
    if (rtd::among(why, rtd::kEvBad)) return QStringLiteral("shopd_ev_bad_") + why;
    return QStringLiteral("shopd_ev_bad_other");
}

QString shopRefundDeadlineKey(qint64 state, qint64 dueMs, bool merchant) {
    if (dueMs < 1) return {};
    if (merchant && rtd::among(state, {10, 30, 41})) return QStringLiteral("shopmr_due_") + QString::number(state);
    if (!merchant && rtd::among(state, {10, 20, 35, 42, 60})) return QStringLiteral("shopr_due_") + QString::number(state);
    return QStringLiteral("shopr_due_any");
}

QString shopRefundStateText(qint64 state) { return tr(shopRefundStateKey(state)); }
QString shopRefundKindText(qint64 kind) { return tr(shopRefundKindKey(kind)); }
QString shopRefundReasonText(qint64 reason) { return tr(shopRefundReasonKey(reason)); }
QString shopRefundLegText(qint64 state) { return tr(shopRefundLegKey(state)); }
QString shopDisputeStateText(qint64 state) { return tr(shopDisputeStateKey(state)); }
QString shopDisputeKindText(qint64 kind) { return tr(shopDisputeKindKey(kind)); }
QString shopPenaltyText(qint64 code) { return tr(shopPenaltyKey(code)); }
QString shopCreditCodeText(qint64 code) { return tr(shopCreditCodeKey(code)); }
QString shopVerdictResultText(const QString& result) { return tr(shopVerdictResultKey(result)); }
QString shopVerdictLiableText(const QString& liable) { return tr(shopVerdictLiableKey(liable)); }

QString shopRefundActorText(const QString& actor) {
    const QString key = shopRefundActorKey(actor);
    return key.isEmpty() ? QString() : tr(key);
}

QString shopRefundAddrBadText(const QString& why) { return tr(shopRefundAddrBadKey(why)); }
QString shopRefundProofBadText(const QString& why) { return tr(shopRefundProofBadKey(why)); }
QString shopEvidenceBadText(const QString& why) { return tr(shopEvidenceBadKey(why)); }

QString shopRefundDeadlineText(qint64 state, qint64 dueMs, bool merchant, const TimeBasis& basis) {
    const QString key = shopRefundDeadlineKey(state, dueMs, merchant);
    if (key.isEmpty()) return {};
    return tr(key, {{QStringLiteral("time"), localTimeText(dueMs, basis)}});
}

QString shopRefundStepText(const ShopOrderStep& step) {
    if (step.step == QLatin1String("refund_applied")) return tr(QStringLiteral("shopr_step_applied"));
    if (step.step == QLatin1String("refund")) {
        // The state travels as text; anything but a decimal integer is no state.
        bool ok = false;
        const qint64 state = shop_read::str(shop_read::at(step.args, "state")).toLongLong(&ok, 10);
        return tr(QStringLiteral("shopr_step_to"), {{QStringLiteral("state"), shopRefundStateText(ok ? state : 0)}});
    }
    if (step.step == QLatin1String("dispute_opened")) return tr(QStringLiteral("shopr_step_dispute"));
    if (step.step == QLatin1String("aftersale_closed")) return tr(QStringLiteral("shopr_step_closed"));
    return tr(QStringLiteral("shopr_step_other"));
}

}  // namespace zk
