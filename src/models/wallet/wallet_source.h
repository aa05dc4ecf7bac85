// The payer sources of the wallet: the local own-key wallet, an external EVM
// address bound to the account, and a wallet reached over WalletConnect. A
// source's key is what the wallet state stores as the payer choice.
#pragma once

#include <QString>

#include <variant>

namespace zk {

struct WalletLocalSource {
    QString key() const { return QStringLiteral("local"); }
    bool operator==(const WalletLocalSource&) const = default;
};

struct WalletConnectSource {
    QString key() const { return QStringLiteral("walletconnect"); }
    bool operator==(const WalletConnectSource&) const = default;
};

struct WalletExternalSource {
    QString evm;    // EIP-55
    QString label;  // the wallet's name; may be empty
    int kind = 1;   // 1 any chain; 2 only verifyChain
    bool connected = false;
    qint64 verifyChain = 0;
    QString key() const { return QStringLiteral("ext:") + evm; }
    bool operator==(const WalletExternalSource&) const = default;
};

using WalletSource = std::variant<WalletLocalSource, WalletExternalSource, WalletConnectSource>;

inline QString walletSourceKey(const WalletSource& s) {
    return std::visit([](const auto& v) { return v.key(); }, s);
}
inline const WalletExternalSource* walletExternalOf(const WalletSource& s) { return std::get_if<WalletExternalSource>(&s); }

}  // namespace zk
