// The runner of one account's WalletConnect client in the dapp role: holds the
// account's run lock (so one process works with its state), opens the record
// store, builds the core and the client, and stops all of it in a fixed order.
// It goes down on its own, once, when the lock is lost or the store fails.
#pragma once

#include "core/json.h"
#include "services/wallet/ext/wc/wc_core.h"
#include "services/wallet/ext/wc/wc_types.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>

namespace zk {

class WcDappClient;
class WcHttpClient;
class WcHttpSender;
class WcRunLock;
class WcZoneHttpClient;
class WcStore;
class WcVault;

struct WcHostConfig {
    WcMetadata metadata;
    QString projectId;
    WcNetworkHosts hosts;
    std::function<QCoro::Task<QStringList>()> probe;
    std::chrono::milliseconds reconnectDelay = std::chrono::seconds(2);
    std::function<qint64()> nowSecs;  // Unix seconds; none: the system clock
    // The sender under the host's HTTP filter; none: Qt's network stack.
    std::function<std::shared_ptr<WcHttpSender>()> httpSender;
};

// Its text is "WcHostDown(<type>)".
class WcHostDown : public std::runtime_error {
public:
    WcHostDown() : std::runtime_error("WcHostDown()") {}
    WcHostDown(std::exception_ptr error, const std::string& type)
        : std::runtime_error("WcHostDown(" + type + ")"), m_error(std::move(error)) {}
    std::exception_ptr error() const { return m_error; }

private:
    std::exception_ptr m_error;
};

class WcHost : public QObject {
    Q_OBJECT
public:
    WcHost(WcHostConfig config, QString sn, std::shared_ptr<WcVault> vault, QObject* parent = nullptr);
    ~WcHost() override;

    // WcStateError "WcHost disposed" / "WcHost already started"; WcVaultBusy when
    // another process runs the account's client.
    QCoro::Task<WcDappClient*> start(bool forConnect);
    // Before a new pairing: lifts a clean-up tombstone under a new generation.
    QCoro::Task<> claimForConnect();
    QCoro::Task<> setApp(Json map);
    Json app() const;
    QCoro::Task<> dispose();

    bool running() const { return m_running; }
    bool disposed() const { return m_disposed; }
    const QString& sn() const { return m_sn; }
    WcDappClient* dapp() const { return m_running ? m_dapp : nullptr; }
    ZemkoWcCore* core() const { return m_core; }
    // The filtering HTTP client of the host's scope while it runs.
    WcZoneHttpClient* http() const { return m_running ? m_zone.get() : nullptr; }

Q_SIGNALS:
    // At most once per host.
    void down(const zk::WcHostDown& event);

private:
    QCoro::Task<WcDappClient*> doStart(bool forConnect);
    // Under the run lock: the store, the core and the client; a failure releases them in doStart.
    QCoro::Task<WcDappClient*> runClient(std::shared_ptr<WcRunLock> lock, bool forConnect);
    void onDown(std::exception_ptr error);
    void onLost();
    QCoro::Task<> release();
    QCoro::Task<> doDispose();
    void stopIfDisposed() const;

    WcHostConfig m_config;
    QString m_sn;
    std::shared_ptr<WcVault> m_vault;
    std::shared_ptr<WcRunLock> m_lock;
    std::shared_ptr<WcStore> m_store;
    std::shared_ptr<WcZoneHttpClient> m_zone;
    QPointer<ZemkoWcCore> m_core;
    QPointer<WcDappClient> m_dapp;
    std::vector<QMetaObject::Connection> m_subs;
    std::exception_ptr m_pendingDown;
    bool m_starting = false;
    bool m_running = false;
    bool m_disposed = false;
    bool m_lost = false;
    bool m_downSent = false;
    std::optional<WcCompleter<bool>> m_startDone;
    std::optional<WcCompleter<bool>> m_disposeDone;
};

}  // namespace zk

Q_DECLARE_METATYPE(zk::WcHostDown)

namespace zk {
// The translation key of a failed host start: "wallet_wc_other_tab" when another
// running copy holds the account's run lock, else "wallet_ext_relay_offline".
QString wcStartErrorKey(std::exception_ptr error);
}  // namespace zk
