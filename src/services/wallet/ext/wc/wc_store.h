// Everything the WalletConnect client of one account keeps, in memory, with the
// external-wallet service's small app map, written as one sealed vault record
// after every change. A change's task ends when a write holding it has ended:
// at most one write runs and one waits, and every change made meanwhile shares
// the waiting one.
#pragma once

#include "core/async_util.h"
#include "core/json.h"
#include "core/serial_gate.h"
#include "services/wallet/ext/wc/wc_record.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <memory>

namespace zk {

class WcVault;
class WcStore;

// One section of the store as the client's key-value storage.
class WcStoreView {
public:
    WcStoreView(WcStore* store, bool secure) : m_store(store), m_secure(secure) {}
    bool has(const QString& key) const;
    // The stored object, or null when absent.
    Json get(const QString& key) const;
    QCoro::Task<> set(const QString& key, Json object);
    QCoro::Task<> remove(const QString& key);

private:
    WcStore* m_store;
    bool m_secure;
};

class WcStore : public QObject, public std::enable_shared_from_this<WcStore> {
    Q_OBJECT
public:
    // Reads the generation, then the record; a record that does not decode fails the open.
    static QCoro::Task<std::shared_ptr<WcStore>> open(std::shared_ptr<WcVault> vault, QString sn);
    WcStore(std::shared_ptr<WcVault> vault, QString sn, QString generation, WcRecordData data);

    WcStoreView& storage() { return m_storageView; }
    WcStoreView& secure() { return m_secureView; }
    Json app() const { return wcDeepCopy(m_app); }
    QCoro::Task<> setApp(Json map);

    // Runs a generation change: step(current generation) gives the new one.
    // Saves wait while it runs.
    QCoro::Task<> regen(std::function<QCoro::Task<QString>(QString)> step);
    void abandon();
    QCoro::Task<> close();

    const QString& generation() const { return m_generation; }
    const QString& sn() const { return m_sn; }
    bool closed() const { return m_closed; }
    bool abandoned() const { return m_abandoned; }
    std::exception_ptr fatalError() const { return m_fatal; }
    // How many writes reached the vault (tests).
    int writesStarted() const { return m_writesStarted; }
    // The pause before the one retry of a failed save.
    void setRetryDelay(std::chrono::milliseconds d) { m_retryDelay = d; }

Q_SIGNALS:
    // The first permanent write failure; emitted once at most.
    void fatal(std::exception_ptr error);

private:
    friend class WcStoreView;
    struct Slot {
        bool done = false;
        std::exception_ptr error;
        FlightSignal signal;
    };
    std::exception_ptr refusal() const;
    QCoro::Task<> change(std::function<void()> apply);
    QCoro::Task<> schedule();
    static QCoro::Task<> waitSlot(std::shared_ptr<Slot> slot);
    void startWrite(std::shared_ptr<Slot> slot);
    QCoro::Task<> runWrite(std::shared_ptr<Slot> slot);
    QCoro::Task<> writeOnce();
    QCoro::Task<> saveBytes(QByteArray bytes);
    void recordFatal(std::exception_ptr e, bool emitIt);
    static void finish(const std::shared_ptr<Slot>& slot, std::exception_ptr e);

    std::shared_ptr<WcVault> m_vault;
    QString m_sn;
    QString m_generation;
    std::map<QString, Json> m_storage;
    std::map<QString, Json> m_secure;
    Json m_app;
    WcStoreView m_storageView{this, false};
    WcStoreView m_secureView{this, true};
    SerialGate m_regen;
    bool m_closed = false;
    bool m_abandoned = false;
    bool m_fatalClosed = false;
    std::exception_ptr m_fatal;
    std::shared_ptr<Slot> m_inFlight;
    std::shared_ptr<Slot> m_next;
    int m_writesStarted = 0;
    std::chrono::milliseconds m_retryDelay = std::chrono::seconds(1);
};

}  // namespace zk
