// The explorer link of a transaction, shared by the send result and the
// history: https only, and only for an id of the network's form, so an id
// can never change where the link points.
#pragma once

#include "models/wallet/common/wallet_config.h"

#include <QString>

#include <optional>

namespace zk {

// None for an id of the wrong form or without a usable explorer.
std::optional<QString> walletTxUrl(const WalletConfig& config, const WalletNetwork& network, const QString& txid);

}  // namespace zk
