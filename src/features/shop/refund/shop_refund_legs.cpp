/*
 * Decides which buttons one payout leg's card offers, by combining the refund's action names with
 * the leg's own state, separately for the buyer and the store.
 */
#include "features/shop/refund/shop_refund_legs.h"

namespace zk {

QList<ShopRefundControl> shopLegControls(const ShopRefund& refund, const ShopRefundLeg& leg, bool store) {
    QList<ShopRefundControl> out;
    const auto allows = [&refund](const char* name) { return refund.actions.contains(QLatin1String(name)); };
    if (!store) {
        // The execid suffix keeps keys distinct when several legs offer the same action: execid
        // "e7" gives "shopr_act_ack_e7".
        if (allows("ack") && leg.state == 7)
            out.append({QStringLiteral("ack"), QStringLiteral("shopr_act_ack"), QStringLiteral("shopr_act_ack_") + leg.execid,
                        ShopRefundControl::Kind::filled, leg.execid});
        // Independent of the check above, so a leg can carry both buttons, ack first. Only the
        // label depends on whether toAddr is already filled.
        if (allows("addr") && leg.canAddr)
            out.append({QStringLiteral("addr"),
                        leg.toAddr.isEmpty() ? QStringLiteral("shopr_act_addr") : QStringLiteral("shopr_act_addr_change"),
                        QStringLiteral("shopr_act_addr_") + leg.execid, ShopRefundControl::Kind::filled, leg.execid});
    } else if (allows("proof") && leg.executor == 2 && leg.state == 5) {
        // The store gets at most this one control, and only for a leg with executor 2 in state 5.
        out.append({QStringLiteral("proof"), QStringLiteral("shopmr_act_proof"), QStringLiteral("shopmr_act_proof_") + leg.execid,
                    ShopRefundControl::Kind::filled, leg.execid});
    }
    return out;
}

}  // namespace zk
