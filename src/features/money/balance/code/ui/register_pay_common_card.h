// The pay home's common card under the pay shortcuts: with "balance" on the
// transfer, pay methods, entries and cards actions (transfer available by the
// loaded home's assets, open until it has loaded), with "wallet" on the wallet
// send (only where this device can sign) and history actions; with both off a
// status panel. Built beside the registrations, as it draws the balance grid.
//
// Object names: "pay_common" (the header), "pay_common_card", "balance_act_<id>",
// "pay_wallet_send", "pay_wallet_history", "pay_home_off".
#pragma once

#include "features/money/balance/code/pay_common_controller.h"

#include <memory>

class QWidget;

namespace zk {

// Transfer availability over the loaded home (none: not loaded yet, available).
BalanceCapAnswer payHomeTransferCap(const std::optional<BalanceHome>& home);

QWidget* makePayCommonCard(std::shared_ptr<const PayCommonDeps> deps, QWidget* parent);

}  // namespace zk
