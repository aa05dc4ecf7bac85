// A sign request as the server reports it: another device of the account asks
// the device that holds the keys to sign a transfer. It leads to a signature,
// so its reader is strict and drops a request on the first bad field.
#pragma once

#include "core/json.h"
#include "models/wallet/common/wallet_net.h"

#include <QList>
#include <QString>

#include <optional>

namespace zk {

// Wire numbers 1 to 5, in this order.
enum class WalletRelayState { pending = 1, claimed, done, rejected, cancelled };
QString walletRelayStateText(WalletRelayState state);

struct WalletRelayRequest {
    QString reqid;  // 32 lower-case hex digits
    WalletRelayState state = WalletRelayState::pending;
    WalletNet net = WalletNet::mainnet;
    QString network;
    QString family;
    QString contract;
    QString symbol;
    qint64 decimals = 0;
    QString to;
    QString amount;  // 1 to 78 digits, no leading zero
    QString memo;
    QString peer;  // empty, or the serial number of the user it is for
    QString peerName;
    QString source;  // where it was started ("wallet", "chat", "news", ...)
    QString fromDevice;
    QString fromLocation;
    QString claimDevice;
    QString txid;
    qint64 created = 0;   // s
    qint64 expireIn = 0;  // s

    static std::optional<WalletRelayRequest> fromJson(const Json& value);
    // The requests of the reply's "list" that read; none when the reply has no list.
    static std::optional<QList<WalletRelayRequest>> listFromJson(const Json& value);

    // The same net, network, contract, recipient and amount (exact texts).
    bool sameIntent(const WalletRelayRequest& other) const;
    bool knownSource() const;
    // source when known, else "wallet".
    QString displaySource() const;
};

// At most n code points (a text of at most n UTF-16 units fits without counting).
bool walletFits(const QString& text, int n);
// The text when it fits 128 code points, else its first 127 and "…".
QString walletClip(const QString& text);

}  // namespace zk
