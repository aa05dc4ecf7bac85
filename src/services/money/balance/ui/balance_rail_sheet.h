// The question whether a payment to a chat partner goes through the balance
// or on chain, as a bottom sheet: "balance_rail_balance" and
// "balance_rail_crypto" tiles answer, anything else answers nothing. Without a
// window to ask in it answers nothing too: the choice is never made for the user.
#pragma once

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class OverlayHost;

enum class BalanceRail { balance, crypto };

// host: the window's overlay (the app's when null).
QCoro::Task<std::optional<BalanceRail>> showBalanceRailSheet(OverlayHost* host = nullptr);

}  // namespace zk
