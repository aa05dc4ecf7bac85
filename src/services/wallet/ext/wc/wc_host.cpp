/*
 * Runs the start and shutdown of one account's client as coroutines that can overlap. start() goes
 * through doStart(), which takes the run lock, and runClient(), which builds the store, core and
 * client under it; a failure there is cleaned up by release(). A lost lock or a fatal store error
 * arrives in onDown(): during a start it is parked in m_pendingDown, later it emits down and
 * begins dispose(). The host may be deleted during a co_await, so a QPointer to it is checked
 * before members are touched again.
 */
#include "services/wallet/ext/wc/wc_host.h"

#include "core/caught.h"
#include "core/uncaught_error.h"
#include "services/wallet/ext/wc/wc_dapp_client.h"
#include "services/wallet/ext/wc/wc_http.h"
#include "services/wallet/ext/wc/wc_store.h"
#include "services/wallet/ext/wc/wc_vault.h"

#include <typeinfo>

namespace zk {

namespace wc_host_detail {

// Supplies the text inside WcHostDown, so a lost lock reads "WcHostDown(WcVaultBusy)". The vault
// errors have fixed names, whereas typeid(x).name() is implementation-defined.
std::string typeName(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const WcVaultBusy&) {
        return "WcVaultBusy";
    } catch (const WcVaultTombstoned&) {
        return "WcVaultTombstoned";
    } catch (const WcVaultUnavailable&) {
        return "WcVaultUnavailable";
    } catch (const WcVaultCorrupt&) {
        return "WcVaultCorrupt";
    } catch (const std::exception& x) {
        return typeid(x).name();
    } catch (...) {
        return "unknown";
    }
}

}  // namespace wc_host_detail

WcHost::WcHost(WcHostConfig config, QString sn, std::shared_ptr<WcVault> vault, QObject* parent)
    : QObject(parent), m_config(std::move(config)), m_sn(std::move(sn)), m_vault(std::move(vault)) {}

WcHost::~WcHost() {
    for (auto& c : m_subs) QObject::disconnect(c);
    // The client goes before the core because it holds a plain pointer to it; QObject would delete
    // its children in creation order, core first.
    delete m_dapp.data();
    delete m_core.data();
}

void WcHost::stopIfDisposed() const {
    if (m_disposed) throw WcStateError("WcHost disposed");
}

QCoro::Task<WcDappClient*> WcHost::start(bool forConnect) {
    if (m_disposed) throw WcStateError("WcHost disposed");
    if (m_starting || m_running) throw WcStateError("WcHost already started");
    m_starting = true;
    m_pendingDown = nullptr;
    // A local handle that stays usable if the host is deleted while the start runs. It completes
    // on success and failure alike, so a dispose() waiting on m_startDone is woken either way.
    WcCompleter<bool> done;
    m_startDone = done;
    QPointer<WcHost> self(this);
    auto starting = caught([&] { return doStart(forConnect); });
    const Caught<WcDappClient*> started = co_await std::move(starting);
    if (self) m_starting = false;
    done.complete(true);
    started.rethrow();
    WcDappClient* const client = *started.value;
    co_return client;
}

QCoro::Task<WcDappClient*> WcHost::doStart(bool forConnect) {
    QPointer<WcHost> self(this);
    auto lock = co_await m_vault->runLock(m_sn, WcRole::dapp);  // WcVaultBusy: another process runs it
    if (!self) throw WcStateError("WcHost disposed");
    m_lock = lock;
    // The error is carried out as a value because C++ forbids co_await in a catch handler, and
    // release() has to be awaited before the error is passed on.
    auto running = caught([&] { return runClient(lock, forConnect); });
    const Caught<WcDappClient*> ran = co_await std::move(running);
    if (ran.error) {
        if (self) {
            m_running = false;
            co_await release();
        }
        ran.rethrow();
    }
    WcDappClient* const client = *ran.value;
    co_return client;
}

QCoro::Task<WcDappClient*> WcHost::runClient(std::shared_ptr<WcRunLock> lock, bool forConnect) {
    QPointer<WcHost> self(this);
    stopIfDisposed();
    m_subs.push_back(QObject::connect(lock.get(), &WcRunLock::lost, this, &WcHost::onLost));
    if (forConnect) {
        if (m_lost) throw WcVaultBusy();
        co_await m_vault->clearTombstone(m_sn, WcRole::dapp);
        if (!self) throw WcStateError("WcHost disposed");
        stopIfDisposed();
    }
    auto store = co_await WcStore::open(m_vault, m_sn);
    if (!self) throw WcStateError("WcHost disposed");
    m_store = store;
    // If the lock went while the store was opening, onLost() found no m_store to abandon, so it is
    // done here.
    if (m_lost) store->abandon();
    stopIfDisposed();
    m_subs.push_back(QObject::connect(store.get(), &WcStore::fatal, this,
                                      [this](std::exception_ptr e) { onDown(e); }));
    // The one way out to HTTP for everything the client runs, filtered.
    std::shared_ptr<WcHttpSender> sender =
        m_config.httpSender ? m_config.httpSender() : std::make_shared<WcNetworkSender>();
    // Both HTTP clients share this sender, so closing m_zone in release() also closes the one the
    // core uses.
    m_zone = std::make_shared<WcZoneHttpClient>(sender, m_config.hosts);
    WcCoreOptions opt;
    opt.http = std::make_shared<WcHttpClient>(sender, m_config.hosts);
    opt.projectId = m_config.projectId;
    opt.hosts = m_config.hosts;
    opt.probe = m_config.probe;
    opt.reconnectDelay = m_config.reconnectDelay;
    opt.nowSecs = m_config.nowSecs;
    m_core = new ZemkoWcCore(store, opt, this);
    co_await m_core->start();
    if (!self) throw WcStateError("WcHost disposed");
    stopIfDisposed();
    // Errors from the time of the start surface here. The store is asked directly too, since a
    // failure before the connect above would not have reached onDown().
    if (m_store->fatalError()) std::rethrow_exception(m_store->fatalError());
    if (m_pendingDown) std::rethrow_exception(m_pendingDown);
    m_dapp = new WcDappClient(m_core, m_config.metadata, this);
    m_running = true;
    co_return m_dapp.data();
}

QCoro::Task<> WcHost::claimForConnect() {
    if (!m_running || !m_store) throw WcStateError("WcHost not running");
    if (m_lost) throw WcVaultBusy();
    auto vault = m_vault;
    const QString sn = m_sn;
    std::function<QCoro::Task<QString>(QString)> step = [vault, sn](QString gen) -> QCoro::Task<QString> {
        co_return co_await vault->clearTombstone(sn, WcRole::dapp, gen);
    };
    co_await m_store->regen(std::move(step));
}

QCoro::Task<> WcHost::setApp(Json map) {
    if (!m_running || !m_store) throw WcStateError("WcHost not running");
    co_await m_store->setApp(std::move(map));
}

Json WcHost::app() const {
    if (!m_running || !m_store) return Json::object();
    return m_store->app();
}

void WcHost::onLost() {
    m_lost = true;
    if (m_store) m_store->abandon();
    onDown(std::make_exception_ptr(WcVaultBusy()));
}

void WcHost::onDown(std::exception_ptr error) {
    // Only the first error is kept; runClient() rethrows it after the core has started, so the
    // start fails and down is not emitted.
    if (m_starting) {
        if (!m_pendingDown) m_pendingDown = error;
        return;
    }
    if (!m_running) return;
    // Cleared before the signal, so listeners already see dapp() and http() as null and a second
    // error stops at the check above.
    m_running = false;
    if (!m_downSent) {
        m_downSent = true;
        Q_EMIT down(WcHostDown(error, wc_host_detail::typeName(error)));
    }
    runDetached(dispose(), QStringLiteral("wc host down"));
}

// Works from the top down and gives the lock back last, so that it is still held while the store
// closes. A failing step is swallowed to let the later ones run. Members are emptied before they
// are waited on, so a second call, such as dispose() after a failed start, finds nothing left to
// do.
QCoro::Task<> WcHost::release() {
    QPointer<WcHost> self(this);
    for (auto& c : m_subs) QObject::disconnect(c);
    m_subs.clear();
    if (auto* dapp = m_dapp.data()) {
        m_dapp = nullptr;
        try {
            co_await dapp->dispose();
        } catch (...) {
        }
        dapp->deleteLater();
    }
    if (!self) co_return;
    if (auto* core = m_core.data()) {
        m_core = nullptr;
        core->connectivity().dispose();
        core->disconnectRelay();
        core->deleteLater();
    }
    if (auto zone = std::exchange(m_zone, {})) zone->close();
    if (auto store = std::exchange(m_store, {})) {
        try {
            co_await store->close();
        } catch (...) {
        }
    }
    if (!self) co_return;
    if (auto lock = std::exchange(m_lock, {})) {
        try {
            co_await lock->release();
        } catch (...) {
        }
    }
}

QCoro::Task<> WcHost::dispose() {
    if (m_disposeDone) {
        auto fut = m_disposeDone->future();
        co_await fut;
        co_return;
    }
    WcCompleter<bool> done;
    m_disposeDone = done;
    QPointer<WcHost> self(this);
    m_disposed = true;
    m_running = false;
    if (m_starting && m_core) m_core->connectivity().dispose();
    // With m_disposed set, the start under way throws at its next stopIfDisposed() and cleans up;
    // releasing before it ends would pull the store and core from under it.
    if (m_starting && m_startDone) {
        auto fut = m_startDone->future();
        co_await fut;
    }
    if (self) co_await release();
    done.complete(true);
}

}  // namespace zk

namespace zk {
// Errors other than a held lock, among them a corrupt vault or a host disposed during its start,
// share the offline text.
QString wcStartErrorKey(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const WcVaultBusy&) {
        return QStringLiteral("wallet_wc_other_tab");
    } catch (...) {
        return QStringLiteral("wallet_ext_relay_offline");
    }
}
}  // namespace zk
