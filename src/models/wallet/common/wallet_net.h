// The two nets of the wallet. Their wire texts are what the server receives
// under "net".
#pragma once

#include "core/json.h"

#include <QString>

#include <optional>

namespace zk {

enum class WalletNet { mainnet, testnet };

// "mainnet" or "testnet".
QString walletNetText(WalletNet net);
// Exactly "mainnet" or "testnet"; none for anything else.
std::optional<WalletNet> walletNetOf(const QString& text);
std::optional<WalletNet> walletNetOf(const Json& value);

}  // namespace zk
