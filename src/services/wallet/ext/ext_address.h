// External EVM addresses bound to the account (the server keeps the bindings)
// and the WalletConnect section of the server's wallet configuration.
#pragma once

#include "core/json.h"
#include "models/wallet/common/wallet_net.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace zk {

// A bound address or list that cannot be read ("wallet.ext.address", "wallet.ext.list").
class ExtFormatError : public std::runtime_error {
public:
    explicit ExtFormatError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return toQString(what()); }
};

struct ExtAddress {
    QString address;  // EIP-55
    QString wallet;   // the curated wallet id the binding was made with; "" when none
    int kind = 1;     // 1 every chain; 2 and 3 only verifyChain
    qint64 verifyChain = 0;
    int source = 0;  // 1 WalletConnect, 2 an injected browser wallet
    int visibility = 0;
    bool receive = false;

    bool usableOn(qint64 chainId) const;
    bool operator==(const ExtAddress&) const = default;

    // Throws ExtFormatError("wallet.ext.address").
    static ExtAddress fromJson(const Json& map);
    // Skips entries that are not maps or do not read; throws ExtFormatError("wallet.ext.list")
    // when the value is not a list.
    static QList<ExtAddress> listFromJson(const Json& value);
};

// "0x" (lower-case prefix) and 40 hex digits of any case, in EIP-55 form; none otherwise.
std::optional<QString> extNormAddress(const Json& value);
std::optional<QString> extNormAddress(const QString& text);
// "testnet" gives testnet, anything else mainnet.
WalletNet extNetOf(const QString& text);
// Whether a wallet configuration reply is the main net's.
bool extServesNet(const Json& value);
// An integer, a whole finite number or an integer text; 0 otherwise.
qint64 extLenientInt(const Json& value);

struct ExtWcConfig {
    QString projectId;    // 32 lower-case hex digits
    QStringList networks;  // the network keys sessions may use, in order
    QList<QPair<QString, qint64>> chainMap;  // EVM network key -> chain id, in first-seen order
    QMap<QString, QString> metadata;  // "name", "description", "url", "icon"; empty when absent
    bool external = false;  // external wallets are offered to the account

    // None unless "walletconnect" is a map with a well-formed "project_id" and a "networks" list.
    static std::optional<ExtWcConfig> fromConfig(const Json& value);
    qint64 chainOf(const QString& key) const;
    // The positive chain ids of the networks, in first-seen order.
    QList<qint64> chainIds() const;
};

}  // namespace zk
