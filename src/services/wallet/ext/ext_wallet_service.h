// The one long-lived entry to external wallets for the active account: the
// WalletConnect configuration from the server, the bound addresses, the
// account's WalletConnect host (started on demand, stopped at account changes)
// with the connection state of every bound address, and the curated wallets.
// Results of any await that finishes after an account change are dropped.
#pragma once

#include "core/one_shot_timer.h"
#include "core/result.h"
#include "core/rx.h"
#include "services/wallet/ext/curated_wallets.h"
#include "services/wallet/ext/ext_address.h"
#include "services/wallet/ext/ext_pending_store.h"
#include "services/wallet/ext/ext_wc_ports.h"
#include "services/wallet/ext/wc_cleanup.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zk {

class WalletRepository;
struct WalletNetwork;
class WalletConfig;

enum class ExtHostState { idle, starting, running, busy, corrupt, unavailable, unsupported };
enum class ExtListState { loading, ok, failed };
enum class ExtConn { connected, disconnected, needsVerify };

class ExtUnsupported : public std::runtime_error {
public:
    ExtUnsupported() : std::runtime_error("ExtUnsupported") {}
};
class ExtUnavailable : public std::runtime_error {
public:
    ExtUnavailable() : std::runtime_error("ExtUnavailable") {}
};

// The account's chosen wallet source and injected wallet (the wallet store's).
class ExtPrefs {
public:
    virtual ~ExtPrefs() = default;
    virtual QString viewSrc(const QString& account) const = 0;
    virtual void setViewSrc(const QString& account, const QString& key) = 0;
    virtual QString extInjected(const QString& account) const = 0;
};

class MemoryExtPrefs : public ExtPrefs {
public:
    QString viewSrc(const QString& account) const override { return m_src.value(account); }
    void setViewSrc(const QString& account, const QString& key) override {
        if (key.isEmpty()) m_src.remove(account);
        else m_src.insert(account, key);
    }
    QString extInjected(const QString&) const override { return {}; }

private:
    QMap<QString, QString> m_src;
};

class ExtWalletService : public QObject {
    Q_OBJECT
public:
    struct Deps {
        ExtPrefs* prefs = nullptr;                 // required
        WalletRepository* repo = nullptr;          // required
        ExtPendingBox* pendingBox = nullptr;       // the process's one box
        ExtPendingChanges* pendingChanges = nullptr;
        // The WalletConnect binding: the host maker and the dapp role's vault; none: unsupported.
        ExtWcHostFactory hostFactory;
        ExtWcVault* vault = nullptr;
        WcCleanupRunner* cleanup = nullptr;        // required
        OneShotTimerFactory timers;                // startOneShot when empty
        std::function<bool()> featureOn;           // the "wallet" feature; on when empty
        std::function<QCoro::Task<bool>(QString account)> walletExists;  // a local wallet; none: no
        std::function<QString()> curatedPath;      // the built-in asset when empty
        std::function<void(const QString&)> log;
    };
    explicit ExtWalletService(Deps deps, QObject* parent = nullptr);
    ~ExtWalletService() override;

    QCoro::Task<> onAccountActive(QString account);
    void onSessionEnd();
    void close();
    QCoro::Task<ExtDapp*> ensureStarted(bool forConnect = false);
    QCoro::Task<> stopFor(QString account);
    ExtDapp* dapp() const;
    bool available() const { return m_config && m_config->external; }
    const std::optional<ExtWcConfig>& config() const { return m_config; }
    const QString& account() const { return m_account; }

    const Rx<QList<ExtAddress>>& bound() const { return m_bound; }
    const Rx<ExtListState>& listState() const { return m_listState; }
    const Rx<ExtHostState>& hostState() const { return m_hostState; }
    const Rx<QMap<QString, ExtConn>>& conns() const { return m_conns; }
    ExtConn connOf(const QString& address) const { return m_conns.get().value(address, ExtConn::disconnected); }

    QCoro::Task<> refreshList();
    QCoro::Task<std::optional<ExtAddress>> onBound(QString address, std::optional<QString> account, bool oneClick,
                                                   QString topic, QString walletId);
    QCoro::Task<Result> unbind(QString address);
    QList<WalletNetwork> usableNetworks(const WalletConfig& config, const QString& address) const;
    QString defaultPayerKey(const QString& account) const;
    std::optional<ExtAddress> boundOf(const QString& address) const;

    // Sessions: the topic that reaches the address on the chain, the session's chain,
    // the wallet id recorded with the address's topics, disconnecting.
    QString topicFor(const QString& address, qint64 chainId) const;
    qint64 currentChainOf(const QString& topic) const;
    QString walletIdOf(const QString& address) const;
    QCoro::Task<bool> disconnect(QString address);
    QCoro::Task<> disconnectAllFor(QString account);
    void markDisconnected(const QString& address);
    QCoro::Task<> recordTopic(QString topic, QString walletId, bool oneClick, QString address);
    // Whether one of the session's accounts is a bound address usable on its chain.
    bool holdsBound(const QStringList& accounts) const;
    // Wallets that refused one-click sign-in, kept in the account's session records.
    bool ocaOff(const QString& walletId) const;
    QCoro::Task<> markOcaOff(QString walletId);
    // Stops the account's host and deletes its WalletConnect records.
    QCoro::Task<> clearRecords();

    QCoro::Task<QList<CuratedWallet>> curatedWallets();
    std::optional<CuratedWallet> curatedOf(const QString& id) const;
    std::optional<CuratedWallet> curatedByPeer(const QString& peerName) const;

    // The account's pending payments (the process's one box).
    ExtPendingStore pendingStore(const QString& sn) const;
    ExtPendingBox* pendingBox() const { return m_deps.pendingBox; }
    ExtPendingChanges* pendingChanges() const { return m_deps.pendingChanges; }
    // The cleaner this service's account data is cleared with.
    WcCleanerFactory defaultCleaner();
    WcCleanupRunner* cleanupRunner() const { return m_deps.cleanup; }

Q_SIGNALS:
    // A wallet announced an address (EIP-55); bound tells whether it is in the bound list.
    void accountChanged(const QString& address, bool bound);

private:
    bool alive(int generation, const QString& account) const;
    bool tearingDown(const QString& account) const;
    void switchTo(const QString& account);
    QCoro::Task<> loadConfig(int generation, QString account);
    QCoro::Task<ExtDapp*> start(QString account, bool forConnect);
    QCoro::Task<ExtDapp*> claimAfter(QCoro::Task<ExtDapp*> starting, QString account);
    void setHostStateFrom(std::exception_ptr error);
    void recomputeConns();
    void onEvent(const ExtDappEvent& e);
    void onDown(ExtWcHost* host, std::exception_ptr error);
    void log(const QString& line) const;

    Deps m_deps;
    QString m_account;
    int m_generation = 0;
    // Lists asked and the newest one applied: a list asked before another landed, or before
    // a local removal, is older than what is shown and is dropped.
    quint64 m_listAsked = 0;
    quint64 m_listApplied = 0;
    bool m_closed = false;
    std::optional<ExtWcConfig> m_config;
    Rx<QList<ExtAddress>> m_bound;
    Rx<ExtListState> m_listState{ExtListState::loading};
    Rx<ExtHostState> m_hostState{ExtHostState::idle};
    Rx<QMap<QString, ExtConn>> m_conns;
    std::unique_ptr<ExtWcHost> m_host;
    QString m_hostAccount;
    QPointer<ExtDapp> m_dapp;
    QMetaObject::Connection m_eventSub;
    QMetaObject::Connection m_downSub;
    std::shared_ptr<SingleFlight<ExtDapp*>> m_starting;
    QString m_startAccount;
    QSet<QString> m_stopping;
    QMap<QString, QString> m_topicWallet;  // topic -> curated wallet id
    std::optional<QList<CuratedWallet>> m_curated;
};

}  // namespace zk
