// What the external-wallet service and its payment flow need of the
// WalletConnect client, so that the client binds here without the service
// knowing the protocol: an account's host (started under the vault's run
// lock) and the dapp client it runs. Each call mirrors one client operation.
#pragma once

#include "core/json.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zk {

// A wallet's answer to one recorded request: an error code or a result.
struct ExtRecordedAnswer {
    std::optional<int> errorCode;
    std::optional<Json> result;
};

// A session event of the dapp client.
struct ExtDappEvent {
    enum class Kind { sessionUpdated, accountsChanged, chainChanged, sessionExpired, sessionDeleted };
    Kind kind = Kind::sessionUpdated;
    QString topic;
    qint64 chainId = 0;
    QStringList accounts;  // "eip155:<chain>:<address>"
};

// A live session as the connect flow reads it.
struct ExtSessionView {
    QString topic;
    QStringList accounts;  // "eip155:<chain>:<address>"
    QString peerName;
};

// A pairing URI for the wallet to scan and the session it leads to.
struct ExtPairing {
    QString uri;
    QCoro::Task<ExtSessionView> session;
};

// One-click sign-in: the message's fields the wallet signs while approving.
struct ExtAuthAsk {
    QList<qint64> chainIds;
    QString domain;
    QString uri;
    QString statement;
    QString nonce;
    QStringList methods;  // empty: personal_sign, eth_sendTransaction, wallet_switchEthereumChain
};

// How a one-click attempt ended: a CACAO with its session, a plain session
// (the wallet took the proposal instead), or the wallet's error.
struct ExtAuthOutcome {
    enum class Kind { cacao, fallback, failed };
    Kind kind = Kind::failed;
    Json cacao;
    ExtSessionView session;
    std::exception_ptr error;
};

struct ExtAuthPairing {
    QString uri;
    QCoro::Task<ExtAuthOutcome> outcome;
};

// A dapp client that cannot pair (only requests on existing sessions).
class ExtPairingUnsupported : public std::logic_error {
public:
    ExtPairingUnsupported() : std::logic_error("ext: pairing unsupported") {}
};

// The account's dapp client. Failures of request are ExtWalletRpcError (the
// wallet's error), ExtClientClosed, or anything else the client raises.
class ExtDapp : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual qint64 newRequestId() = 0;
    // One session request under the given id, answered by the wallet.
    virtual QCoro::Task<Json> request(QString topic, qint64 chainId, QString method, Json params, qint64 id) = 0;
    // The recorded answers of the given request ids (none for an id without a response).
    virtual QCoro::Task<QMap<qint64, ExtRecordedAnswer>> history(QList<qint64> ids) = 0;
    // Ends every session of the topic; true when the wallet was told.
    virtual QCoro::Task<bool> disconnect(QString topic) = 0;
    // The topics of live sessions holding the address (EIP-55) on the chain (0: any chain).
    virtual QStringList topicsOf(const QString& address, qint64 chainId) const = 0;
    // The session's current chain, 0 when unknown.
    virtual qint64 chainOf(const QString& topic) const = 0;
    // Pairing for a new session: a plain proposal on the chains, or one-click
    // sign-in raced against the proposal. The wallet's refusal fails the session
    // (connect) or ends the outcome as failed (authenticate).
    virtual QCoro::Task<ExtPairing> connect(QList<qint64> chainIds) {
        Q_UNUSED(chainIds);
        throw ExtPairingUnsupported();
    }
    virtual QCoro::Task<ExtAuthPairing> authenticate(ExtAuthAsk ask) {
        Q_UNUSED(ask);
        throw ExtPairingUnsupported();
    }
    // The text a CACAO's signature covers, rebuilt from its issuer and payload.
    virtual QString formatAuthMessage(const QString& iss, const Json& payload) const {
        Q_UNUSED(iss);
        Q_UNUSED(payload);
        throw ExtPairingUnsupported();
    }
    // The live sessions.
    virtual QList<ExtSessionView> sessions() const { return {}; }
Q_SIGNALS:
    void event(const zk::ExtDappEvent& e);
};

// Why a host went down (the run lock was lost, the vault failed).
class ExtWcHost : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts the client; forConnect claims the vault for a new connection.
    virtual QCoro::Task<ExtDapp*> start(bool forConnect) = 0;
    virtual QCoro::Task<> claimForConnect() = 0;
    virtual QCoro::Task<> dispose() = 0;
    // The service's own section of the vault record (session records).
    virtual Json app() const = 0;
    virtual QCoro::Task<> setApp(Json app) = 0;
Q_SIGNALS:
    void down(std::exception_ptr error);
};

// Makes the host of one account (the WalletConnect binding fills it).
struct ExtWcHostSpec {
    QString account;
    QString projectId;
    QMap<QString, QString> metadata;
};
using ExtWcHostFactory = std::function<std::unique_ptr<ExtWcHost>(const ExtWcHostSpec&)>;

// The vault of the dapp role: whether an account has a record, and clearing it.
class ExtWcVault {
public:
    virtual ~ExtWcVault() = default;
    virtual QCoro::Task<bool> exists(QString account) = 0;
    virtual QCoro::Task<> clear(QString account) = 0;
};

// The vault is held by another process.
class ExtVaultBusy : public std::runtime_error {
public:
    ExtVaultBusy() : std::runtime_error("WcVaultBusy") {}
};
// The vault record cannot be read.
class ExtVaultCorrupt : public std::runtime_error {
public:
    explicit ExtVaultCorrupt(const QString& reason) : std::runtime_error(("WcVaultCorrupt(" + reason + ")").toStdString()) {}
};
// The vault cannot be used ("pending_clean", "keyring", ...).
class ExtVaultUnavailable : public std::runtime_error {
public:
    explicit ExtVaultUnavailable(QString reason)
        : std::runtime_error(("WcVaultUnavailable(" + reason + ")").toStdString()), m_reason(std::move(reason)) {}
    const QString& reason() const { return m_reason; }

private:
    QString m_reason;
};
// The record was cleared meanwhile.
class ExtVaultTombstoned : public std::runtime_error {
public:
    ExtVaultTombstoned() : std::runtime_error("WcVaultTombstoned") {}
};

}  // namespace zk
