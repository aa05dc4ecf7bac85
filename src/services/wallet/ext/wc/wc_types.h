// What the WalletConnect dapp client hands its callers: session views, session
// events, pairings, one-click sign-in outcomes and recorded wallet answers.
#pragma once

#include "core/json.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <stdexcept>

namespace zk {

struct WcMetadata {
    QString name;
    QString description;
    QString url;
    QString icon;
};

struct WcSessionView {
    QString topic;
    QStringList accounts;  // CAIP-10 texts of the "eip155" namespace
    QString peerName;
    qint64 expiry = 0;
    bool operator==(const WcSessionView&) const = default;
};

enum class WcDappEventKind { sessionUpdated, accountsChanged, chainChanged, sessionExpired, sessionDeleted };

struct WcDappEvent {
    WcDappEventKind kind = WcDappEventKind::sessionUpdated;
    QString topic;
    QStringList accounts;  // accountsChanged
    qint64 chainId = 0;    // chainChanged
};

struct WcAuthParams {
    QList<qint64> chainIds;
    QString domain;
    QString uri;
    QString statement;
    QString nonce;
    QStringList methods;  // empty: the three methods
};

enum class WcAuthKind { cacao, fallback, failed };

struct WcAuthOutcome {
    WcAuthKind kind = WcAuthKind::failed;
    Json cacao;             // cacao: the first CACAO of the wallet's answer
    WcSessionView session;  // cacao, fallback
    std::exception_ptr error;  // failed
};

struct WcPairing {
    QString uri;
    QCoro::Task<WcSessionView> session;
};

struct WcAuthPairing {
    QString uri;
    QCoro::Task<WcAuthOutcome> outcome;
};

struct JsonRpcRecordView {
    Json result;
    std::optional<qint64> errorCode;
    QString errorMessage;
    bool isError() const { return errorCode.has_value(); }
};

// Every future still open when the client is disposed fails with this.
class WcClientClosed : public std::runtime_error {
public:
    WcClientClosed() : std::runtime_error("WcClientClosed") {}
};

// A recorded response as the app reads it: {code, message} is an error.
JsonRpcRecordView wcRecordView(const Json& response);

inline const QStringList& wcMethods() {
    static const QStringList m{QStringLiteral("personal_sign"), QStringLiteral("eth_sendTransaction"),
                               QStringLiteral("wallet_switchEthereumChain")};
    return m;
}
inline const QStringList& wcEvents() {
    static const QStringList e{QStringLiteral("chainChanged"), QStringLiteral("accountsChanged")};
    return e;
}

}  // namespace zk

#include <QMetaType>
Q_DECLARE_METATYPE(zk::WcDappEvent)
