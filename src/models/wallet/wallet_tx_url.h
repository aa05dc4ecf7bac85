// The explorer link of a transaction: the network's own explorer when it is a
// plain https address, else a built-in one per family and net. Ids of the
// wrong form never become a link.
#pragma once

#include "models/wallet/wallet_config.h"

#include <QString>

#include <optional>

namespace zk {

// None for an id of the wrong form or without a usable explorer.
std::optional<QString> walletTxUrl(const WalletConfig& config, const WalletNetwork& network, const QString& txid);

}  // namespace zk
