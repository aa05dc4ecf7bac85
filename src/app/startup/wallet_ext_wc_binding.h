// Binds the app's WalletConnect client to the external-wallet service's ports:
// hosts made per account from the configuration's "walletconnect" section over
// the process's vault, the dapp client behind ExtDapp with its failures and
// events in the service's own types, and the dapp role of the vault.
#pragma once

#include "services/wallet/ext/ext_wc_ports.h"
#include "services/wallet/ext/wc/wc_core.h"
#include "services/wallet/ext/wc/wc_dapp_client.h"

#include <QHash>
#include <QPointer>

#include <memory>

namespace zk {

class WcHost;
class WcVault;

// The client's failure in the service's types (vault errors, a closed client,
// the wallet's JSON-RPC error); anything else as it is.
std::exception_ptr extErrorOfWc(std::exception_ptr error);

class WcExtDapp : public ExtDapp {
    Q_OBJECT
public:
    explicit WcExtDapp(WcDappClient* client, QObject* parent = nullptr);

    qint64 newRequestId() override;
    QCoro::Task<Json> request(QString topic, qint64 chainId, QString method, Json params, qint64 id) override;
    QCoro::Task<QMap<qint64, ExtRecordedAnswer>> history(QList<qint64> ids) override;
    QCoro::Task<bool> disconnect(QString topic) override;
    QStringList topicsOf(const QString& address, qint64 chainId) const override;
    qint64 chainOf(const QString& topic) const override;
    QCoro::Task<ExtPairing> connect(QList<qint64> chainIds) override;
    QCoro::Task<ExtAuthPairing> authenticate(ExtAuthAsk ask) override;
    QString formatAuthMessage(const QString& iss, const Json& payload) const override;
    QList<ExtSessionView> sessions() const override;

    // The client itself, for the pairing steps the ports leave to the connect flow.
    WcDappClient* client() const { return m_client; }

private:
    QPointer<WcDappClient> m_client;
    QHash<QString, qint64> m_chains;  // the last announced chain of a session
};

class WcExtHost : public ExtWcHost {
    Q_OBJECT
public:
    WcExtHost(std::unique_ptr<WcHost> host, QObject* parent = nullptr);
    ~WcExtHost() override;

    QCoro::Task<ExtDapp*> start(bool forConnect) override;
    QCoro::Task<> claimForConnect() override;
    QCoro::Task<> dispose() override;
    Json app() const override;
    QCoro::Task<> setApp(Json app) override;

private:
    std::unique_ptr<WcHost> m_host;
    std::unique_ptr<WcExtDapp> m_dapp;
};

class WcExtVault : public ExtWcVault {
public:
    explicit WcExtVault(std::shared_ptr<WcVault> vault) : m_vault(std::move(vault)) {}
    QCoro::Task<bool> exists(QString account) override;
    QCoro::Task<> clear(QString account) override;

private:
    std::shared_ptr<WcVault> m_vault;
};

// The network the hosts use: the deployment's relay and hosts. Without a usable
// relay (none named, or plain ws to another machine) no host is made, so the
// service reports WalletConnect as unsupported.
class WcExtNetwork {
public:
    WcExtNetwork() : m_hosts(deployed()) {}
    const WcNetworkHosts& hosts() const { return m_hosts; }
    void setHosts(WcNetworkHosts hosts) { m_hosts = std::move(hosts); }
    bool usable() const;

    // The compiled-in deployment's network, with the relay overridden when set.
    static WcNetworkHosts deployed();
    // Points new networks at another relay (tests and the local tools); an
    // empty URL restores the deployment's, and so does a cleared registry.
    static void overrideRelay(const QString& url);

private:
    WcNetworkHosts m_hosts;
};

ExtWcHostFactory wcExtHostFactory(std::shared_ptr<WcVault> vault, const WcExtNetwork* network);

class WcVaultSource;
// The account's recorded wallet answers read straight from the process's vault
// (only while no host of this or another process runs the account); the empty
// map on any problem. The payment flow's reader after a restart.
QCoro::Task<QMap<qint64, ExtRecordedAnswer>> wcExtHistoryOn(const WcVaultSource* source, QString sn, QList<qint64> ids);

}  // namespace zk
