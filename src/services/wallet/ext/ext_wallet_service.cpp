/*
 * Keeps one WalletConnect host and its client running for the active account, together with the
 * list of bound external addresses and each one's connection state. An account becoming active
 * loads the configuration and the list, finishes pending clean-up, and starts the host in the
 * background only when the vault already holds records; a connect request starts it on demand and
 * claims it. The account and generation counter are shared by the coroutines, which compare them
 * after a wait so that a late result for a former account is dropped. A host is disposed of before
 * another takes its place, and connection states are recomputed whenever the client, its sessions
 * or the list change.
 */
#include "services/wallet/ext/ext_wallet_service.h"

#include "core/json.h"
#include "core/keep_captures.h"
#include "core/uncaught_error.h"
#include "models/wallet/common/wallet_config.h"
#include "repositories/wallet/common/wallet_repository.h"

#include <QDebug>

namespace zk {

namespace ext_wallet_service_detail {

// Logs get only the type of an error, never its message. The text is typeid's name, which is
// implementation-defined, so it is fit for reading in a log but not for comparing.
QString typeOf(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& x) {
        return QString::fromLatin1(typeid(x).name());
    } catch (...) {
        return QStringLiteral("unknown");
    }
}

// Disposes of a host nobody waits for, then deletes it.
QCoro::Task<> disposeDetached(ExtWcHost* h) {
    // Ownership moves into the coroutine frame, so the host outlives the wait for dispose() and is
    // deleted when the frame ends, also when dispose() throws.
    std::unique_ptr<ExtWcHost> owned(h);
    try {
        auto d = owned->dispose();
        co_await d;
    } catch (...) {
    }
}

// Wraps a client that is already known in a task, so claimAfter() can take a running client and a
// start still under way through the same parameter.
QCoro::Task<ExtDapp*> ready(ExtDapp* d) { co_return d; }

}  // namespace ext_wallet_service_detail

ExtWalletService::ExtWalletService(Deps deps, QObject* parent) : QObject(parent), m_deps(std::move(deps)) {
    // These three are used later without a null check, so a missing one is refused here. The vault
    // and the host factory may be absent: the list still works then and the host state becomes
    // unsupported.
    if (!m_deps.prefs || !m_deps.repo || !m_deps.cleanup)
        throw std::logic_error("the external-wallet service needs its preferences, repository and clean-up runner");
    if (!m_deps.timers) m_deps.timers = [](qint64 ms, std::function<void()> fn) { return startOneShot(ms, std::move(fn)); };
    // Held by shared_ptr so that ensureStarted() can keep its own reference across a wait, even if
    // the service is destroyed meanwhile.
    m_starting = std::make_shared<SingleFlight<ExtDapp*>>();
}

ExtWalletService::~ExtWalletService() { close(); }

void ExtWalletService::log(const QString& line) const {
    if (m_deps.log) m_deps.log(line);
    else qWarning().noquote() << line;
}

// Tells a resumed coroutine whether its result still matters. The account alone is not enough:
// after A, B and A again the name matches, but the generation has grown by two, so work begun in
// the first A is still rejected.
bool ExtWalletService::alive(int generation, const QString& account) const {
    return generation == m_generation && account == m_account && !m_closed;
}

// True while a clean-up runs, while one is flagged as still owed, or while stopFor() is waiting
// for dispose(). Any of the three means the account's client must not be handed out.
bool ExtWalletService::tearingDown(const QString& account) const {
    if (account.isEmpty()) return false;
    return m_deps.cleanup->inflight(account) || m_deps.cleanup->flags()->has(account) || m_stopping.contains(account);
}

// The client for the current account, or null. The host may still belong to the previous account
// just after a switch, so callers go through this check rather than reading m_dapp.
ExtDapp* ExtWalletService::dapp() const {
    if (m_hostAccount != m_account || m_account.isEmpty() || tearingDown(m_account)) return nullptr;
    return m_dapp.data();
}

// Resets what is shown for the account but leaves the old host in place; onAccountActive() or
// start() stops it later, since that needs a wait. Until then dapp() returns null because the
// host's account differs. Switching to the same account is a no-op and keeps the generation.
void ExtWalletService::switchTo(const QString& account) {
    if (account == m_account) return;
    m_account = account;
    ++m_generation;
    m_config.reset();
    m_bound.set({});
    m_conns.set({});
    m_listState.set(ExtListState::loading);
    m_hostState.set(ExtHostState::idle);
}

// Like a switch to no account: the generation grows, so pending answers are dropped. The host
// itself is not stopped here, but dapp() no longer returns its client.
void ExtWalletService::onSessionEnd() {
    if (m_account.isEmpty()) return;
    m_account.clear();
    ++m_generation;
    m_config.reset();
    m_bound.set({});
    m_conns.set({});
    m_listState.set(ExtListState::loading);
    m_hostState.set(ExtHostState::idle);
}

// Runs from the destructor too, so it cannot wait: the host is released to a detached task that
// owns it. Setting m_closed first makes alive() false for every coroutine still suspended.
void ExtWalletService::close() {
    if (m_closed) return;
    m_closed = true;
    // The class has its own disconnect(QString), which hides the inherited overloads, so the Qt
    // one must be named with its class.
    QObject::disconnect(m_eventSub);
    QObject::disconnect(m_downSub);
    m_dapp.clear();
    m_hostAccount.clear();
    if (std::unique_ptr<ExtWcHost> host = std::move(m_host)) {
        runDetached(ext_wallet_service_detail::disposeDetached(host.release()), QStringLiteral("ext host dispose"));
    }
}

QCoro::Task<> ExtWalletService::loadConfig(int generation, QString account) {
    QPointer<ExtWalletService> self(this);
    auto asking = m_deps.repo->config(WalletNet::mainnet);
    const Reply<WalletConfig> reply = co_await asking;
    const Result& r = reply.result;
    // A stale answer leaves m_config alone, because by now it belongs to another account or
    // generation. A failed reply for the current one clears it.
    if (!self || !alive(generation, account)) co_return;
    if (r.isSuccess() && r.value() && extServesNet(*r.value())) m_config = ExtWcConfig::fromConfig(*r.value());
    else m_config.reset();
}

QCoro::Task<> ExtWalletService::onAccountActive(QString account) {
    namespace d = ext_wallet_service_detail;
    if (account.isEmpty() || m_closed) co_return;
    QPointer<ExtWalletService> self(this);
    const QString previous = m_hostAccount;
    switchTo(account);
    // Read after switchTo(), which may raise the generation; an earlier reading would make each
    // alive() check below fail after a real switch.
    const int g = m_generation;
    if (!previous.isEmpty() && previous != account) {
        auto waiting = m_deps.cleanup->waitFor(previous);
        co_await waiting;
        if (!self) co_return;
        // The clean-up just waited for may already have stopped that host through its teardown, so
        // ownership is looked at again before stopping it here.
        if (m_hostAccount == previous) {
            auto stopping = stopFor(previous);
            co_await stopping;
            if (!self) co_return;
        }
    }
    if (!alive(g, account)) co_return;
    auto loading = loadConfig(g, account);
    co_await loading;
    if (!self || !alive(g, account) || !available()) co_return;
    // The list comes before any host work, so bound addresses are shown even where a host is
    // unsupported or fails to start.
    auto listing = refreshList();
    co_await listing;
    if (!self || !alive(g, account)) co_return;
    if (!m_deps.vault || !m_deps.hostFactory) {
        m_hostState.set(ExtHostState::unsupported);
        co_return;
    }
    // Owed clean-up has to finish before the vault is asked or a host is started. If it does not,
    // the state becomes unavailable and nothing is started over the old records.
    auto settling = m_deps.cleanup->settle(account, defaultCleaner());
    const bool ok = co_await settling;
    if (!self) co_return;
    if (!ok) {
        if (alive(g, account)) m_hostState.set(ExtHostState::unavailable);
        co_return;
    }
    if (!alive(g, account)) co_return;
    // A host is started in the background only if the vault has something for this account. With
    // no records the state stays idle until a connect asks for a start.
    bool has = false;
    try {
        auto asking = m_deps.vault->exists(account);
        has = co_await asking;
    } catch (...) {
        // The failure may arrive after the service is gone, so the guard is tested before log() or
        // any member is touched.
        if (!self) co_return;
        log(QStringLiteral("ext: exists failed ") + d::typeOf(std::current_exception()));
        if (alive(g, account)) m_hostState.set(ExtHostState::unavailable);
        co_return;
    }
    if (!self || !has || !alive(g, account)) co_return;
    try {
        auto starting = ensureStarted(false);
        co_await starting;
    } catch (...) {
        if (self) log(QStringLiteral("ext: background start failed ") + d::typeOf(std::current_exception()));
    }
}

// Four cases: a running client is returned as it is, or claimed first when it is wanted for a
// connect; a start under way for the same account is joined, and then claimed for a connect;
// otherwise a new start is made. A client whose account is being torn down does not count as
// running.
QCoro::Task<ExtDapp*> ExtWalletService::ensureStarted(bool forConnect) {
    if (m_account.isEmpty() || m_closed) throw StateError("ext: no account");
    const QString account = m_account;
    const bool running = m_dapp && m_hostAccount == account && !tearingDown(account);
    if (running && !forConnect) co_return m_dapp.data();
    auto self = QPointer<ExtWalletService>(this);
    auto flight = m_starting;
    if (flight->running() && m_startAccount == account) {
        auto joining = flight->run([]() -> QCoro::Task<ExtDapp*> { co_return nullptr; });
        if (!forConnect) co_return co_await joining;
        auto claiming = claimAfter(std::move(joining), account);
        co_return co_await claiming;
    }
    if (!running) {
        m_startAccount = account;
        // A plain lambda, not a coroutine: it calls start() at once, and the arguments are copied
        // into start()'s own frame, so nothing depends on the lambda's captures after the first
        // suspension.
        auto starting = flight->run([this, account, forConnect]() { return start(account, forConnect); });
        co_return co_await starting;
    }
    auto claiming = claimAfter(ext_wallet_service_detail::ready(m_dapp.data()), account);
    co_return co_await claiming;
}

// Waits for a client and claims its host for a connect. A start that failed, or a client that is
// no longer the live one, leads to a fresh start with forConnect set, so a background failure does
// not by itself fail the user's connect.
QCoro::Task<ExtDapp*> ExtWalletService::claimAfter(QCoro::Task<ExtDapp*> starting, QString account) {
    namespace d = ext_wallet_service_detail;
    QPointer<ExtWalletService> self(this);
    const int g = m_generation;
    ExtDapp* client = nullptr;
    try {
        client = co_await starting;
    } catch (...) {
    }
    if (!self || !alive(g, account)) throw StateError("ext: account changed");
    // Between the start's end and this point the host may have been replaced or gone down;
    // claiming is valid only if the client received is still the one in use for this account.
    if (client && m_host && m_hostAccount == account && client == m_dapp) {
        // The outcome is carried out of the handlers in these two variables because co_await is
        // not allowed inside a catch block, and both recoveries must wait for stopFor().
        std::exception_ptr error;
        bool tombstoned = false;
        try {
            auto claiming = m_host->claimForConnect();
            co_await claiming;
        } catch (const ExtVaultTombstoned&) {
            tombstoned = true;
        } catch (...) {
            error = std::current_exception();
        }
        if (!self) throw StateError("ext: account changed");
        // A tombstoned vault is not reported as an error: the host is stopped and start() runs
        // again, which settles pending clean-up before it builds a new host.
        if (tombstoned) {
            auto stopping = stopFor(account);
            co_await stopping;
            if (!self || !alive(g, account)) throw StateError("ext: account changed");
            auto fresh = start(account, true);
            co_return co_await fresh;
        }
        if (error) {
            log(QStringLiteral("ext: claim failed ") + d::typeOf(error));
            // stopFor() sets the state to idle, so the state for the error is set after it; in the
            // other order the reason would be overwritten.
            auto stopping = stopFor(account);
            co_await stopping;
            if (self && alive(g, account)) setHostStateFrom(error);
            std::rethrow_exception(error);
        }
        if (!alive(g, account)) throw StateError("ext: account changed");
        co_return client;
    }
    auto fresh = start(account, true);
    co_return co_await fresh;
}

// Maps a start or claim error to the state shown. Errors other than busy, corrupt and unsupported
// become unavailable.
void ExtWalletService::setHostStateFrom(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const ExtVaultBusy&) {
        m_hostState.set(ExtHostState::busy);
    } catch (const ExtVaultCorrupt&) {
        m_hostState.set(ExtHostState::corrupt);
    } catch (const ExtUnsupported&) {
        m_hostState.set(ExtHostState::unsupported);
    } catch (...) {
        m_hostState.set(ExtHostState::unavailable);
    }
}

// Brings up a host for the account in a fixed order: configuration, stopping another account's
// host, settling clean-up, stopping an old host of this account, then building and starting. It
// throws when the account changes or the service goes, so a returned client belongs to the account
// that asked.
QCoro::Task<ExtDapp*> ExtWalletService::start(QString account, bool forConnect) {
    namespace d = ext_wallet_service_detail;
    QPointer<ExtWalletService> self(this);
    const int g = m_generation;
    if (!available()) {
        auto loading = loadConfig(g, account);
        co_await loading;
    }
    if (!self || !alive(g, account)) throw StateError("ext: account changed");
    if (!available()) throw ExtUnavailable();
    if (!m_deps.vault || !m_deps.hostFactory) {
        m_hostState.set(ExtHostState::unsupported);
        throw ExtUnsupported();
    }
    m_hostState.set(ExtHostState::starting);
    // Only one host slot exists, so another account's host has to be gone before m_host is
    // assigned. After the wait its ownership is checked again, as its own clean-up may have
    // stopped it.
    if (!m_hostAccount.isEmpty() && m_hostAccount != account) {
        const QString previous = m_hostAccount;
        auto waiting = m_deps.cleanup->waitFor(previous);
        co_await waiting;
        if (!self) throw StateError("ext: stopped");
        if (m_hostAccount == previous) {
            auto stopping = stopFor(previous);
            co_await stopping;
        }
    }
    if (!self) throw StateError("ext: stopped");
    auto settling = m_deps.cleanup->settle(account, defaultCleaner());
    const bool ok = co_await settling;
    if (!self) throw StateError("ext: stopped");
    if (!ok) {
        if (alive(g, account)) m_hostState.set(ExtHostState::unavailable);
        throw ExtVaultUnavailable(QStringLiteral("pending_clean"));
    }
    if (!alive(g, account)) throw StateError("ext: account changed");
    // Needed when a claim fell through to a fresh start while a host of this account still stood;
    // assigning over m_host would delete it without dispose().
    if (m_host && m_hostAccount == account) {
        auto stopping = stopFor(account);
        co_await stopping;
        if (!self || !alive(g, account)) throw StateError("ext: account changed");
    }
    ExtWcHostSpec spec;
    spec.account = account;
    spec.projectId = m_config->projectId;
    // Only these four fields are passed on; other keys in the configured metadata do not reach the
    // host. A missing key yields an empty value.
    for (const char* key : {"name", "description", "url", "icon"})
        spec.metadata.insert(QString::fromLatin1(key), m_config->metadata.value(QString::fromLatin1(key)));
    try {
        m_host = m_deps.hostFactory(spec);
        if (!m_host) throw ExtUnsupported();
    } catch (...) {
        if (alive(g, account)) setHostStateFrom(std::current_exception());
        throw;
    }
    // Set before the wait, so stopFor() and the account switch can find and stop a host that is
    // still starting.
    m_hostAccount = account;
    // Kept to compare with m_host after the wait: a different pointer there means that another
    // path took this host away and owns its disposal.
    ExtWcHost* host = m_host.get();
    ExtDapp* client = nullptr;
    try {
        auto starting = host->start(forConnect);
        client = co_await starting;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!self) std::rethrow_exception(error);
        if (m_host.get() == host) {
            // No waiting is possible in a catch block, so disposal runs detached. The slot is
            // emptied first, which lets a later start begin with no host.
            std::unique_ptr<ExtWcHost> gone = std::move(m_host);
            m_hostAccount.clear();
            runDetached(d::disposeDetached(gone.release()), QStringLiteral("ext host dispose"));
        }
        if (alive(g, account)) setHostStateFrom(error);
        log(QStringLiteral("ext: start failed ") + d::typeOf(error));
        std::rethrow_exception(error);
    }
    if (!self) throw StateError("ext: stopped");
    // The start succeeded but too late. If the host is still in the slot it is disposed of here;
    // if it is not, whoever removed it has that duty, and only the error is thrown.
    if (m_host.get() != host || !alive(g, account)) {
        if (m_host.get() == host) {
            std::unique_ptr<ExtWcHost> gone = std::move(m_host);
            m_hostAccount.clear();
            try {
                auto dd = gone->dispose();
                co_await dd;
            } catch (...) {
            }
        }
        throw StateError("ext: stopped");
    }
    m_dapp = client;
    // The wallet of each session topic is read back from the host's stored data, so walletIdOf()
    // also works for sessions made in an earlier run. Entries that are not strings are skipped.
    m_topicWallet.clear();
    const Json app = host->app();
    if (app.is_object() && app.contains("topics") && app["topics"].is_object()) {
        for (auto it = app["topics"].begin(); it != app["topics"].end(); ++it)
            if (it.value().is_string()) m_topicWallet.insert(toQString(it.key()), toQString(it.value().get<std::string>()));
    }
    if (client) {
        m_eventSub = connect(client, &ExtDapp::event, this, &ExtWalletService::onEvent);
    }
    // The handler carries its host, which lets onDown() ignore a signal from one that has since
    // been replaced.
    m_downSub = connect(host, &ExtWcHost::down, this, [this, host](std::exception_ptr e) { onDown(host, e); });
    m_hostState.set(ExtHostState::running);
    recomputeConns();
    co_return client;
}

// Does nothing unless the host belongs to the given account, so repeated calls and calls for
// another account are harmless. The members are emptied before the wait: anything running
// meanwhile sees no host instead of one half disposed.
QCoro::Task<> ExtWalletService::stopFor(QString account) {
    namespace d = ext_wallet_service_detail;
    if (m_host && m_hostAccount == account) {
        QObject::disconnect(m_eventSub);
        QObject::disconnect(m_downSub);
        std::unique_ptr<ExtWcHost> host = std::move(m_host);
        m_hostAccount.clear();
        m_dapp.clear();
        m_topicWallet.clear();
        if (account == m_account) {
            m_hostState.set(ExtHostState::idle);
            recomputeConns();
        }
        QPointer<ExtWalletService> self(this);
        // Marks the account as being torn down until dispose() ends, which tearingDown() reads. It
        // is removed after a failed dispose as well; otherwise dapp() would return null for this
        // account from then on.
        m_stopping.insert(account);
        try {
            auto disposing = host->dispose();
            co_await disposing;
        } catch (...) {
            if (self) log(QStringLiteral("ext: dispose failed ") + d::typeOf(std::current_exception()));
        }
        if (self) m_stopping.remove(account);
    }
}

void ExtWalletService::onDown(ExtWcHost* host, std::exception_ptr error) {
    namespace d = ext_wallet_service_detail;
    if (host != m_host.get()) return;
    log(QStringLiteral("ext: host down ") + d::typeOf(error));
    QObject::disconnect(m_eventSub);
    QObject::disconnect(m_downSub);
    // Must be read before m_hostAccount is cleared below, or the comparison would no longer tell
    // whether the current account lost its host.
    const bool current = m_hostAccount == m_account;
    std::unique_ptr<ExtWcHost> gone = std::move(m_host);
    m_hostAccount.clear();
    m_dapp.clear();
    // This runs inside a signal sent by the host, so deleting it directly would destroy the sender
    // during its own call. Deletion is left to the event loop.
    gone.release()->deleteLater();
    if (current) {
        bool busy = false;
        try {
            if (error) std::rethrow_exception(error);
        } catch (const ExtVaultBusy&) {
            busy = true;
        } catch (...) {
        }
        m_hostState.set(busy ? ExtHostState::busy : ExtHostState::unavailable);
        recomputeConns();
    }
}

void ExtWalletService::onEvent(const ExtDappEvent& e) {
    if (m_closed) return;
    if (e.kind == ExtDappEvent::Kind::accountsChanged) {
        for (const QString& a : e.accounts) {
            // Takes the part after the last colon: eip155:1:0xabc gives 0xabc, and a bare address
            // is returned whole. What extNormAddress() does not accept is skipped.
            const QString raw = a.section(QLatin1Char(':'), -1);
            const std::optional<QString> address = extNormAddress(raw);
            if (address) Q_EMIT accountChanged(*address, boundOf(*address).has_value());
        }
    }
    recomputeConns();
}

// Rebuilds the whole map from the bound list, so removed addresses drop out. Without a usable
// client each bound address is shown as disconnected.
void ExtWalletService::recomputeConns() {
    QMap<QString, ExtConn> out;
    ExtDapp* client = dapp();
    for (const ExtAddress& a : m_bound.get())
        out.insert(a.address, client && !client->topicsOf(a.address, 0).isEmpty() ? ExtConn::connected : ExtConn::disconnected);
    m_conns.set(out);
}

// Changes only the shown state and ends no session; the next recomputeConns() replaces it with
// what the client reports. An address outside the map is not added.
void ExtWalletService::markDisconnected(const QString& address) {
    QMap<QString, ExtConn> map = m_conns.get();
    if (!map.contains(address)) return;
    map.insert(address, ExtConn::disconnected);
    m_conns.set(map);
}

QString ExtWalletService::topicFor(const QString& address, qint64 chainId) const {
    ExtDapp* client = dapp();
    if (!client) return {};
    const QStringList topics = client->topicsOf(address, chainId);
    return topics.isEmpty() ? QString() : topics.first();
}

qint64 ExtWalletService::currentChainOf(const QString& topic) const {
    ExtDapp* client = dapp();
    return client ? client->chainOf(topic) : 0;
}

QString ExtWalletService::walletIdOf(const QString& address) const {
    ExtDapp* client = dapp();
    if (!client) return {};
    // Takes the first of the address's topics that has a recorded wallet; topics without one are
    // passed over, and an empty result means none had it.
    for (const QString& topic : client->topicsOf(address, 0))
        if (m_topicWallet.contains(topic)) return m_topicWallet.value(topic);
    return {};
}

// The memory map is updated even with no host, but only a host can store the entry. The stored
// object is read, changed and written back whole, so other keys such as oca_off survive.
QCoro::Task<> ExtWalletService::recordTopic(QString topic, QString walletId, bool oneClick, QString address) {
    Q_UNUSED(oneClick);
    Q_UNUSED(address);
    if (topic.isEmpty()) co_return;
    m_topicWallet.insert(topic, walletId);
    if (!m_host) co_return;
    Json app = m_host->app();
    if (!app.is_object()) app = Json::object();
    if (!app.contains("topics") || !app["topics"].is_object()) app["topics"] = Json::object();
    app["topics"][toStd(topic)] = toStd(walletId);
    QPointer<ExtWalletService> self(this);
    auto saving = m_host->setApp(app);
    co_await saving;
    // A session just recorded may reach a bound address.
    if (self) recomputeConns();
}

// Accounts are namespace:chain:address. For eip155:56:0xabc the address must be bound and usable
// on chain 56; one match is enough. Other namespaces, a wrong number of parts and unreadable
// addresses are skipped.
bool ExtWalletService::holdsBound(const QStringList& accounts) const {
    for (const QString& account : accounts) {
        const QStringList parts = account.split(QLatin1Char(':'));
        if (parts.size() != 3 || parts[0] != QLatin1String("eip155")) continue;
        const std::optional<QString> address = extNormAddress(parts[2]);
        if (!address) continue;
        const std::optional<ExtAddress> bound = boundOf(*address);
        if (bound && bound->usableOn(parts[1].toLongLong())) return true;
    }
    return false;
}

bool ExtWalletService::ocaOff(const QString& walletId) const {
    if (walletId.isEmpty() || !m_host) return false;
    const Json app = m_host->app();
    if (!app.is_object() || !app.contains("oca_off") || !app["oca_off"].is_array()) return false;
    for (const Json& id : app["oca_off"])
        if (id.is_string() && toQString(id.get<std::string>()) == walletId) return true;
    return false;
}

// Adds the wallet once: the ocaOff() test keeps duplicates out of the stored list. Without a host
// there is nowhere to store it and the call has no effect.
QCoro::Task<> ExtWalletService::markOcaOff(QString walletId) {
    if (walletId.isEmpty() || !m_host || ocaOff(walletId)) co_return;
    Json app = m_host->app();
    if (!app.is_object()) app = Json::object();
    if (!app.contains("oca_off") || !app["oca_off"].is_array()) app["oca_off"] = Json::array();
    app["oca_off"].push_back(toStd(walletId));
    auto saving = m_host->setApp(app);
    co_await saving;
}

QCoro::Task<> ExtWalletService::clearRecords() {
    const QString account = m_account;
    if (account.isEmpty()) throw StateError("ext: no account");
    QPointer<ExtWalletService> self(this);
    // The host is stopped before its records are cleared, so that it is not still working on the
    // vault being emptied. An error from the vault reaches the caller.
    auto stopping = stopFor(account);
    co_await stopping;
    if (!self) co_return;
    if (m_deps.vault) {
        auto clearing = m_deps.vault->clear(account);
        co_await clearing;
        if (!self) co_return;
    }
    if (m_account == account) m_hostState.set(ExtHostState::idle);
}

// Ends the address's sessions one by one; a failure is remembered but does not stop the rest. True
// means that each one ended or that there was no client; a client lost midway gives false.
QCoro::Task<bool> ExtWalletService::disconnect(QString address) {
    ExtDapp* client = dapp();
    if (!client) co_return true;
    QPointer<ExtDapp> guard(client);
    QPointer<ExtWalletService> self(this);
    bool all = true;
    for (const QString& topic : client->topicsOf(address, 0)) {
        if (!guard) co_return false;
        try {
            auto ending = guard->disconnect(topic);
            if (!co_await ending) all = false;
        } catch (...) {
            all = false;
        }
    }
    if (self) recomputeConns();
    co_return all;
}

QCoro::Task<> ExtWalletService::disconnectAllFor(QString account) {
    // Uses m_dapp and not dapp(): this runs as part of a clean-up, when tearingDown() would make
    // dapp() return null and no session would be ended.
    if (account != m_hostAccount || !m_dapp) co_return;
    QPointer<ExtDapp> client = m_dapp;
    QStringList topics;
    for (const ExtAddress& a : m_bound.get()) topics << client->topicsOf(a.address, 0);
    // One session may cover several bound addresses, and would otherwise be disconnected once for
    // each of them.
    topics.removeDuplicates();
    for (const QString& topic : topics) {
        if (!client) co_return;
        try {
            auto ending = client->disconnect(topic);
            co_await ending;
        } catch (...) {
        }
    }
}

QCoro::Task<> ExtWalletService::refreshList() {
    if (m_account.isEmpty()) co_return;
    if (m_deps.featureOn && !m_deps.featureOn()) {
        m_bound.set({});
        m_listState.set(ExtListState::failed);
        recomputeConns();
        co_return;
    }
    QPointer<ExtWalletService> self(this);
    const int g = m_generation;
    const QString account = m_account;
    // Answers may come out of order, so each request takes a number. If requests 1 and 2 are out
    // and 2 answers first, m_listApplied becomes 2 and the answer to 1 is dropped as older.
    const quint64 ticket = ++m_listAsked;
    m_listState.set(ExtListState::loading);
    auto asking = m_deps.repo->extList();
    const Result r = co_await asking;
    if (!self || !alive(g, account)) co_return;
    if (ticket < m_listApplied) {
        // What is shown is newer; nothing newer is on its way to end the loading.
        if (m_listAsked == m_listApplied && m_listState.get() == ExtListState::loading)
            m_listState.set(ExtListState::ok);
        co_return;
    }
    m_listApplied = ticket;
    if (r.isFailure()) {
        m_listState.set(ExtListState::failed);
    } else {
        try {
            // Parsing finishes before set() is called, so a malformed list throws with the shown
            // addresses untouched. A failed reply keeps them too; only the state changes to
            // failed.
            m_bound.set(r.value() ? ExtAddress::listFromJson(*r.value()) : QList<ExtAddress>{});
            m_listState.set(ExtListState::ok);
        } catch (const ExtFormatError&) {
            m_listState.set(ExtListState::failed);
        }
    }
    recomputeConns();
}

std::optional<ExtAddress> ExtWalletService::boundOf(const QString& address) const {
    for (const ExtAddress& a : m_bound.get())
        if (a.address == address) return a;
    return std::nullopt;
}

// Follows a successful binding: store the session's wallet, reload the list, then make the address
// the chosen source. It returns nothing if the account changed or the reloaded list lacks the
// address.
QCoro::Task<std::optional<ExtAddress>> ExtWalletService::onBound(QString address, std::optional<QString> account,
                                                                 bool oneClick, QString topic, QString walletId) {
    const QString noted = m_account;
    // A given account must equal the current one, so a binding finished for a former account is
    // not written under the present one. No account given means the current one.
    if (noted.isEmpty() || (account && *account != noted)) co_return std::nullopt;
    const QString norm = extNormAddress(address).value_or(address);
    QPointer<ExtWalletService> self(this);
    auto recording = recordTopic(topic, walletId, oneClick, norm);
    co_await recording;
    if (!self) co_return std::nullopt;
    auto listing = refreshList();
    co_await listing;
    if (!self || m_account != noted) co_return std::nullopt;
    // A failed write of the preference is only logged, since the binding itself stands without it.
    try {
        m_deps.prefs->setViewSrc(noted, QStringLiteral("ext:") + norm);
    } catch (...) {
        log(QStringLiteral("ext: view_src write failed ") + ext_wallet_service_detail::typeOf(std::current_exception()));
    }
    co_return boundOf(norm);
}

// The removal in the repository comes first, and its result is what the caller gets whatever
// happens to the local steps. On failure, sessions, list and preference stay as they were.
QCoro::Task<Result> ExtWalletService::unbind(QString address) {
    const QString noted = m_account;
    const QString norm = extNormAddress(address).value_or(address);
    QPointer<ExtWalletService> self(this);
    auto removing = m_deps.repo->extRemove(norm);
    const Result r = co_await removing;
    if (!self || !r.isSuccess() || noted.isEmpty() || m_account != noted) co_return r;
    auto ending = disconnect(norm);
    co_await ending;
    if (!self || m_account != noted) co_return r;
    QList<ExtAddress> list = m_bound.get();
    list.erase(std::remove_if(list.begin(), list.end(), [&](const ExtAddress& a) { return a.address == norm; }), list.end());
    m_bound.set(list);
    // A list still on its way was read before the removal.
    m_listApplied = ++m_listAsked;
    // Only a preference that names the removed address is changed. The local wallet is preferred,
    // then the first address left, and with neither the preference is set empty. If asking about
    // the local wallet throws, it counts as absent.
    if (m_deps.prefs->viewSrc(noted) == QStringLiteral("ext:") + norm) {
        bool local = false;
        if (m_deps.walletExists) {
            try {
                auto asking = m_deps.walletExists(noted);
                local = co_await asking;
            } catch (...) {
                local = false;
            }
            if (!self) co_return r;
        }
        QString next;
        if (local) next = QStringLiteral("local");
        else if (!m_bound.get().isEmpty()) next = QStringLiteral("ext:") + m_bound.get().first().address;
        try {
            m_deps.prefs->setViewSrc(noted, next);
        } catch (...) {
            log(QStringLiteral("ext: view_src write failed ") + ext_wallet_service_detail::typeOf(std::current_exception()));
        }
    }
    recomputeConns();
    co_return r;
}

// Offers a network only if it is EVM with a positive chain id, its key is in the service's own
// configuration and the address may use it. Order follows the given configuration; an unbound
// address gets an empty list.
QList<WalletNetwork> ExtWalletService::usableNetworks(const WalletConfig& config, const QString& address) const {
    QList<WalletNetwork> out;
    if (!m_config) return out;
    const std::optional<ExtAddress> entry = boundOf(extNormAddress(address).value_or(address));
    if (!entry) return out;
    for (const WalletNetwork& n : config.networks) {
        if (n.family != QLatin1String("evm") || n.chainId <= 0 || !m_config->networks.contains(n.key)) continue;
        // Kind 1 may use each network that passed; kinds 2 and 3 only the chain they were verified
        // on. With verifyChain 56, a kind 2 address gets chain 56 and not chain 1. Another kind
        // gets none.
        if (entry->kind == 1 || ((entry->kind == 2 || entry->kind == 3) && n.chainId == entry->verifyChain)) out.append(n);
    }
    return out;
}

QString ExtWalletService::defaultPayerKey(const QString& account) const {
    if (account.isEmpty() || account != m_account) return {};
    const QString chosen = m_deps.prefs->viewSrc(account);
    // The stored choice counts only while its address is still bound; mid(4) cuts off the four
    // characters of ext:. Otherwise the first bound address is used, and an empty key means there
    // is none.
    if (chosen.startsWith(QLatin1String("ext:")) && boundOf(chosen.mid(4))) return chosen;
    if (m_bound.get().isEmpty()) return {};
    return QStringLiteral("ext:") + m_bound.get().first().address;
}

QCoro::Task<QList<CuratedWallet>> ExtWalletService::curatedWallets() {
    // Loaded on the first call and kept for the life of the service, so a later change of the path
    // or file is not picked up.
    if (m_curated) co_return std::as_const(*m_curated);
    const QString path = m_deps.curatedPath ? m_deps.curatedPath() : QString();
    m_curated = path.isEmpty() ? loadCuratedWallets() : loadCuratedWallets(path);
    co_return std::as_const(*m_curated);
}

// Does not load the list itself: until curatedWallets() has run once, this and curatedByPeer()
// find nothing.
std::optional<CuratedWallet> ExtWalletService::curatedOf(const QString& id) const {
    if (!m_curated || id.isEmpty()) return std::nullopt;
    return matchCuratedWallet(*m_curated, id, {});
}

std::optional<CuratedWallet> ExtWalletService::curatedByPeer(const QString& peerName) const {
    if (!m_curated) return std::nullopt;
    return matchCuratedWallet(*m_curated, {}, peerName);
}

ExtPendingStore ExtWalletService::pendingStore(const QString& sn) const {
    return ExtPendingStore(sn, m_deps.pendingBox, m_deps.pendingChanges, m_deps.log);
}

// Returns a factory that can be called after the service is gone, which is why it copies its
// dependencies and holds the service through a QPointer.
WcCleanerFactory ExtWalletService::defaultCleaner() {
    QPointer<ExtWalletService> self(this);
    ExtWcVault* vault = m_deps.vault;
    OneShotTimerFactory timers = m_deps.timers;
    auto log = m_deps.log;
    return [self, vault, timers, log]() {
        WcAccountCleaner::Role dapp;
        dapp.name = QStringLiteral("dapp");
        dapp.vault = vault;
        // Without a live service there is no host to shut down, so the role keeps its vault but
        // gets no teardown.
        if (self) {
            WcRoleTeardown t;
            // A coroutine lambda's captures live in the lambda object, not in the coroutine frame,
            // so they must be kept alive across the wait; hence the wrapper around both steps.
            t.disconnectAll = keepCaptures([self](QString account) -> QCoro::Task<> {
                if (!self) co_return;
                auto ending = self->disconnectAllFor(std::move(account));
                co_await ending;
            });
            t.stop = keepCaptures([self](QString account) -> QCoro::Task<> {
                if (!self) co_return;
                auto stopping = self->stopFor(std::move(account));
                co_await stopping;
            });
            dapp.teardown = t;
        }
        // The wallet role is given a name only, with no vault and no teardown, so this service
        // contributes nothing to stop or clear for it.
        WcAccountCleaner::Role wallet;
        wallet.name = QStringLiteral("wallet");
        return std::make_unique<WcAccountCleaner>(QList<WcAccountCleaner::Role>{dapp, wallet}, timers, log);
    };
}

}  // namespace zk
