// The fee a whole-balance send of a native coin keeps back, by the prepared data.
#pragma once

#include "models/wallet/common/wallet_prepared.h"

#include <QString>

#include <optional>

namespace zk {

// Solana: the prepared fee; Bitcoin: 0 (the vault plans it); Tron: the fee
// estimate; EVM: the gas limit at a quarter above the highest fee per gas,
// rounded up. None for data it cannot read.
std::optional<QString> walletAllFee(const WalletPrepared& prepared);

}  // namespace zk
