/*
 * Converts a net to and from its text, matching exactly, so "Mainnet" gives none.
 */
#include "models/wallet/common/wallet_net.h"

namespace zk {

QString walletNetText(WalletNet net) {
    return net == WalletNet::testnet ? QStringLiteral("testnet") : QStringLiteral("mainnet");
}

std::optional<WalletNet> walletNetOf(const QString& text) {
    if (text == QLatin1String("mainnet")) return WalletNet::mainnet;
    if (text == QLatin1String("testnet")) return WalletNet::testnet;
    return std::nullopt;
}

std::optional<WalletNet> walletNetOf(const Json& value) {
    // Tested first because get would throw on a value that is not a string.
    if (!value.is_string()) return std::nullopt;
    return walletNetOf(toQString(value.get<std::string>()));
}

}  // namespace zk
