// What the wallet says about two kinds of token wherever they are picked or
// sent: a token bridged from another chain (its bridge's label and, before a
// send, who issued the original) and a token the user added that the server
// does not know.
#pragma once

#include "models/wallet/common/wallet_config.h"

#include <QString>

#include <optional>

namespace zk {

// "Tether" for USDT, "Circle" for USDC (any case); "" for other symbols.
QString walletTokenIssuer(const QString& symbol);
// The translated label of a bridge: "" for none; "binance", "usdt0" or any other (exact, lower case).
QString walletBridgeLabel(const QString& bridge);
// The note shown before a bridged token is sent; none for a token that is not bridged.
std::optional<QString> walletBridgeNote(const WalletToken& token);
// A token the user added that the server did not find in its library.
inline bool walletTokenUnreviewed(const WalletToken& token) { return token.user == 2; }

}  // namespace zk
