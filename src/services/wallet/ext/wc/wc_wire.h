// The texts that come from outside the WalletConnect client: relay frames
// (JSON-RPC over the relay socket), pairing URIs and the verification
// service's public key.
#pragma once

#include "core/json.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct WcRelayFrame {
    enum class Kind { subscription, result, error };
    Kind kind = Kind::result;
    qint64 id = 0;            // result, error: the call's id
    Json rawId;               // subscription: the relay's id, echoed in the acknowledgement
    QString topic;            // subscription
    QString message;          // subscription
    qint64 publishedAt = 0;   // subscription
    Json result;              // result
    int errorCode = 0;        // error
    QString errorMessage;     // error
};

// One frame of the relay; none for anything that is not a delivery
// ("irn_subscription" with a topic and a message) or an answer to a call.
std::optional<WcRelayFrame> wcParseRelayFrame(const QString& text);

struct WcPairingUri {
    QString topic;
    int version = 0;
    QByteArray symKey;
    QString relayProtocol;
    qint64 expiryTimestamp = 0;  // 0: none given
    QStringList methods;
};

// "wc:<topic>@2?relay-protocol=irn&symKey=<hex>[&expiryTimestamp=<s>][&methods=...]";
// none unless the topic is SHA-256 of the 32-byte key.
std::optional<WcPairingUri> wcParsePairingUri(const QString& uri);

struct WcVerifyKey {
    Json publicKey;         // the P-256 key as a JWK {"kty":"EC","crv":"P-256","x","y",...}
    qint64 expiresAt = 0;   // Unix seconds
};

// The verification service's "/v3/public-key" answer {"publicKey": <JWK>, "expiresAt": <s>};
// none for anything else.
std::optional<WcVerifyKey> wcParseVerifyKey(const QByteArray& body);

}  // namespace zk
