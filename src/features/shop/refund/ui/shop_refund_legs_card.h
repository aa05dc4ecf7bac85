// One payout leg of a refund on its detail page: who pays, its state, the
// amount in the leg's unit, the network, any debt, confirmations, the payout
// address with the addresses it replaced, the proof's recipient when it
// differs, the transaction hash, the attached file, the deadline while the
// leg waits, and the controls the page built for it.
//
// Object names: "shopr_leg_" + execid, and inside it "shopr_leg_state_",
// "shopr_leg_units_", "shopr_leg_debt_", "shopr_leg_confirms_", "shopr_leg_addr_",
// "shopr_leg_old_", "shopr_leg_proof_to_", "shopr_leg_hash_", "shopr_leg_due_" + execid.
#pragma once

#include "services/shop/refund/ui/shop_refund_parts.h"
#include "widgets/ui/app_form_card.h"

#include <QList>

#include <optional>

namespace zk {

class ShopRefundLegCard : public AppFormCard {
    Q_OBJECT
public:
    ShopRefundLegCard(const ShopRefundLeg& leg, const std::optional<ShopCryptoInfo>& info, const QList<QWidget*>& actions,
                      ShopRefundFileLoader loader, QWidget* parent = nullptr);
};

}  // namespace zk
