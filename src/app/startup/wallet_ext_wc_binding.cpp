/*
 * Adapts the WalletConnect client, host and vault to the external-wallet service's ports, so the
 * service sees its own types. The factory makes a WcExtHost around a WcHost; start() wraps the
 * host's client in a WcExtDapp, which the WcExtHost owns until dispose() or the next start().
 * Results are copied into Ext structs, and failures caught on the way out pass through
 * extErrorOfWc. Connecting and authenticating take two steps: the pairing's URI comes first, then
 * a task for the outcome. Client events are sent on again after the dapp has updated its record of
 * each session's announced chain.
 */
#include "app/startup/wallet_ext_wc_binding.h"

#include "core/registry.h"
#include "services/wallet/ext/ext_errors.h"
#include "services/wallet/ext/wc/wc_dapp_client.h"
#include "services/wallet/ext/wc/wc_host.h"
#include "services/wallet/ext/wc/wc_personal_sign.h"
#include "services/wallet/ext/wc/wc_record.h"
#include "services/wallet/ext/wc/wc_vault.h"
#include "services/wallet/ext/wc/wc_vault_errors.h"

#include "zk_deployment.h"

#include <QUrl>

namespace zk {

namespace wallet_ext_wc_binding_detail {

ExtDappEvent::Kind kindOf(WcDappEventKind kind) {
    switch (kind) {
    case WcDappEventKind::sessionUpdated: return ExtDappEvent::Kind::sessionUpdated;
    case WcDappEventKind::accountsChanged: return ExtDappEvent::Kind::accountsChanged;
    case WcDappEventKind::chainChanged: return ExtDappEvent::Kind::chainChanged;
    case WcDappEventKind::sessionExpired: return ExtDappEvent::Kind::sessionExpired;
    case WcDappEventKind::sessionDeleted: return ExtDappEvent::Kind::sessionDeleted;
    }
    // Reached only by a value outside the enumerators above, which then counts as a plain session
    // update.
    return ExtDappEvent::Kind::sessionUpdated;
}

// "eip155:<chain>:<address>" split into its chain and address; false for anything else.
bool splitAccount(const QString& account, qint64& chain, QString& address) {
    // "eip155:137:0xAb" gives chain 137 and address "0xAb". Empty parts are kept by split(), so
    // "eip155:1:" still passes, with an empty address. A chain that is no number returns false
    // after both outputs were written, so callers must check the result before using them.
    const QStringList parts = account.split(QLatin1Char(':'));
    if (parts.size() != 3 || parts[0] != QLatin1String("eip155")) return false;
    bool ok = false;
    chain = parts[1].toLongLong(&ok);
    address = parts[2];
    return ok;
}

// WcExtNetwork::overrideRelay's URL, a process entry that a cleared registry starts afresh.
struct RelayOverride {
    QString url;
};
// The reference leads into the registry's entry, so overrideRelay can assign through it.
QString& relayOverride() { return Registry::instance().findOrPut<RelayOverride>().url; }

}  // namespace wallet_ext_wc_binding_detail

WcNetworkHosts WcExtNetwork::deployed() {
    WcNetworkHosts hosts;
    // The override is read at this moment, and a WcExtNetwork keeps the result from its
    // construction; an override set later does not change networks that already exist.
    const QString& over = wallet_ext_wc_binding_detail::relayOverride();
    hosts.relayUrl = over.isEmpty() ? QString::fromUtf8(deployment::kWcRelayUrl) : over;
    hosts.verifyHost = QString::fromUtf8(deployment::kWcVerifyHost);
    hosts.eventsHost = QString::fromUtf8(deployment::kWcEventsHost);
    hosts.pushHost = QString::fromUtf8(deployment::kWcPushHost);
    return hosts;
}

void WcExtNetwork::overrideRelay(const QString& url) { wallet_ext_wc_binding_detail::relayOverride() = url; }

// Strict parsing makes a malformed URL invalid instead of letting QUrl repair it, so the check
// judges the text as it was given.
bool WcExtNetwork::usable() const { return wcRelayUrlAllowed(QUrl(m_hosts.relayUrl, QUrl::StrictMode)); }

// Rethrows the error to choose by its type. Null stays null, which outcomeOf relies on for an
// outcome without an error.
std::exception_ptr extErrorOfWc(std::exception_ptr error) {
    if (!error) return error;
    try {
        std::rethrow_exception(error);
    } catch (const WcHostDown& down) {
        // A host-down error is only a wrapper: its cause is translated in its place, so one caused
        // by WcVaultBusy comes out as ExtVaultBusy. Without a cause the wrapper itself is
        // returned.
        return down.error() ? extErrorOfWc(down.error()) : error;
    } catch (const WcVaultBusy&) {
        return std::make_exception_ptr(ExtVaultBusy());
    } catch (const WcVaultCorrupt& e) {
        return std::make_exception_ptr(ExtVaultCorrupt(e.reason()));
    } catch (const WcVaultUnavailable& e) {
        return std::make_exception_ptr(ExtVaultUnavailable(e.reason()));
    } catch (const WcVaultTombstoned&) {
        return std::make_exception_ptr(ExtVaultTombstoned());
    } catch (const WcClientClosed&) {
        return std::make_exception_ptr(ExtClientClosed());
    } catch (const WcJsonRpcError& e) {
        // A missing code stays empty, so the service can tell it from a code of 0.
        std::optional<int> code;
        if (e.code()) code = static_cast<int>(*e.code());
        return std::make_exception_ptr(ExtWalletRpcError(code, e.message()));
    } catch (const WcStateError& e) {
        // Only the message marks this state error as a closed client. The comparison covers the
        // whole text, so this literal must stay equal to the one the client throws.
        if (std::string_view(e.what()) == "wc: client closed") return std::make_exception_ptr(ExtClientClosed());
        return error;
    } catch (...) {
        return error;
    }
}

WcExtDapp::WcExtDapp(WcDappClient* client, QObject* parent) : ExtDapp(parent), m_client(client) {
    namespace d = wallet_ext_wc_binding_detail;
    // With this as the context object, the connection ends when either the client or the dapp is
    // destroyed.
    QObject::connect(client, &WcDappClient::event, this, [this](const WcDappEvent& e) {
        // The map is updated before the event goes out, so a listener that calls chainOf() from a
        // direct connection already gets the new chain. An announced chain of 0 or less is not
        // stored and leaves the earlier one in place.
        if (e.kind == WcDappEventKind::chainChanged && e.chainId > 0) m_chains.insert(e.topic, e.chainId);
        if (e.kind == WcDappEventKind::sessionDeleted || e.kind == WcDappEventKind::sessionExpired) m_chains.remove(e.topic);
        ExtDappEvent out;
        out.kind = d::kindOf(e.kind);
        out.topic = e.topic;
        out.chainId = e.chainId;
        out.accounts = e.accounts;
        Q_EMIT event(out);
    });
}

qint64 WcExtDapp::newRequestId() {
    // m_client is a QPointer and turns null once the client is destroyed. Calls that need the
    // client throw here, while the lookups topicsOf, chainOf and sessions return an empty or zero
    // result.
    if (!m_client) throw ExtClientClosed();
    return m_client->newRequestId();
}

// The id goes to the client unchanged, so the caller can later ask history() for the same id. The
// handler keeps the translated failure and the rethrow follows after it, so whoever awaits the
// task receives the service's type.
QCoro::Task<Json> WcExtDapp::request(QString topic, qint64 chainId, QString method, Json params, qint64 id) {
    if (!m_client) throw ExtClientClosed();
    std::exception_ptr failure;
    try {
        auto asking = m_client->request(chainId, std::move(method), std::move(params), id, std::move(topic));
        co_return co_await asking;
    } catch (...) {
        failure = extErrorOfWc(std::current_exception());
    }
    std::rethrow_exception(failure);
}

namespace wallet_ext_wc_binding_detail {

// Of an error only the code is carried over. Reading errorCode unchecked relies on isError() being
// true only when a code is set.
ExtRecordedAnswer answerOf(const JsonRpcRecordView& view) {
    ExtRecordedAnswer answer;
    if (view.isError()) answer.errorCode = static_cast<int>(*view.errorCode);
    else answer.result = view.result;
    return answer;
}

}  // namespace wallet_ext_wc_binding_detail

// Ids without a record are left out: asking for 5 and 6 when only 6 is recorded gives a map with 6
// alone.
QCoro::Task<QMap<qint64, ExtRecordedAnswer>> WcExtDapp::history(QList<qint64> ids) {
    QMap<qint64, ExtRecordedAnswer> out;
    QPointer<WcExtDapp> self(this);
    for (const qint64 id : ids) {
        // Each co_await may let the dapp or the client be destroyed, so both are checked again
        // before every read. self must come first, because m_client is a member of the object that
        // may be gone.
        if (!self || !m_client) throw ExtClientClosed();
        auto reading = m_client->history(id);
        const std::optional<JsonRpcRecordView> view = co_await reading;
        if (view) out.insert(id, wallet_ext_wc_binding_detail::answerOf(*view));
    }
    co_return out;
}

// Uses answerOf like history(), so an answer looks the same whether it is read through a client or
// straight from the vault.
QCoro::Task<QMap<qint64, ExtRecordedAnswer>> wcExtHistoryOn(const WcVaultSource* source, QString sn, QList<qint64> ids) {
    auto reading = wcReadHistoryOn(source, std::move(sn), std::move(ids));
    const std::map<qint64, JsonRpcRecordView> views = co_await reading;
    QMap<qint64, ExtRecordedAnswer> out;
    for (const auto& [id, view] : views) out.insert(id, wallet_ext_wc_binding_detail::answerOf(view));
    co_return out;
}

QCoro::Task<bool> WcExtDapp::disconnect(QString topic) {
    // False covers a client that is gone, one already closed, and a disconnect that failed.
    if (!m_client || m_client->closed()) co_return false;
    try {
        auto ending = m_client->disconnect(std::move(topic));
        co_await ending;
    } catch (...) {
        // The session is dropped here either way; the wallet was not told.
        co_return false;
    }
    co_return true;
}

QStringList WcExtDapp::topicsOf(const QString& address, qint64 chainId) const {
    namespace d = wallet_ext_wc_binding_detail;
    QStringList out;
    if (!m_client || m_client->closed()) return out;
    for (const WcSessionView& s : m_client->sessions()) {
        for (const QString& account : s.accounts) {
            qint64 chain = 0;
            QString holder;
            if (!d::splitAccount(account, chain, holder)) continue;
            // Addresses compare without regard to case, as the same hex address may be written in
            // mixed or lower case. A chainId of 0 matches every chain.
            if (holder.compare(address, Qt::CaseInsensitive) != 0 || (chainId != 0 && chain != chainId)) continue;
            out.append(s.topic);
            // One match is enough, so a session is listed once. With "eip155:1:0xAb" and
            // "eip155:137:0xAb", asking for "0xab" on chain 0 gives the topic once, on 137 it
            // matches the second account, and on 10 nothing.
            break;
        }
    }
    return out;
}

qint64 WcExtDapp::chainOf(const QString& topic) const {
    namespace d = wallet_ext_wc_binding_detail;
    // An announced chain wins over the approved accounts and is returned even after the client has
    // closed.
    if (m_chains.contains(topic)) return m_chains.value(topic);
    if (!m_client || m_client->closed()) return 0;
    // Without an announced change, the session's first approved chain.
    for (const WcSessionView& s : m_client->sessions()) {
        if (s.topic != topic) continue;
        for (const QString& account : s.accounts) {
            qint64 chain = 0;
            QString holder;
            // Accounts that do not parse, or whose chain is not positive, are passed over:
            // "eip155:x:0xA" followed by "eip155:56:0xA" gives 56. If none fits, the result is 0.
            if (d::splitAccount(account, chain, holder) && chain > 0) return chain;
        }
    }
    return 0;
}

namespace wallet_ext_wc_binding_detail {

ExtAuthOutcome::Kind authKindOf(WcAuthKind kind) {
    switch (kind) {
    case WcAuthKind::cacao: return ExtAuthOutcome::Kind::cacao;
    case WcAuthKind::fallback: return ExtAuthOutcome::Kind::fallback;
    case WcAuthKind::failed: break;
    }
    return ExtAuthOutcome::Kind::failed;
}

ExtSessionView viewOf(const WcSessionView& s) { return ExtSessionView{s.topic, s.accounts, s.peerName}; }

// Takes the client's task by value, so this coroutine's frame owns it while it waits. A failure is
// translated and thrown to whoever awaits the session.
QCoro::Task<ExtSessionView> sessionOf(QCoro::Task<WcSessionView> future) {
    std::exception_ptr failure;
    try {
        const WcSessionView s = co_await future;
        co_return viewOf(s);
    } catch (...) {
        failure = extErrorOfWc(std::current_exception());
    }
    std::rethrow_exception(failure);
}

// Unlike sessionOf, a failed wait does not throw: it becomes an outcome of kind failed that
// carries the translated error, so callers have to look at kind.
QCoro::Task<ExtAuthOutcome> outcomeOf(QCoro::Task<WcAuthOutcome> future) {
    ExtAuthOutcome out;
    try {
        const WcAuthOutcome o = co_await future;
        out.kind = authKindOf(o.kind);
        out.cacao = o.cacao;
        out.session = viewOf(o.session);
        out.error = extErrorOfWc(o.error);
    } catch (...) {
        out.kind = ExtAuthOutcome::Kind::failed;
        out.error = extErrorOfWc(std::current_exception());
    }
    co_return out;
}

}  // namespace wallet_ext_wc_binding_detail

QCoro::Task<ExtPairing> WcExtDapp::connect(QList<qint64> chainIds) {
    namespace d = wallet_ext_wc_binding_detail;
    if (!m_client) throw ExtClientClosed();
    std::exception_ptr failure;
    try {
        auto pairing = m_client->connect(std::move(chainIds));
        WcPairing p = co_await pairing;
        // Returns as soon as the pairing exists, with the session still pending. Errors up to here
        // are thrown by connect() itself; later ones arrive through the session task.
        co_return ExtPairing{p.uri, d::sessionOf(std::move(p.session))};
    } catch (...) {
        failure = extErrorOfWc(std::current_exception());
    }
    std::rethrow_exception(failure);
}

QCoro::Task<ExtAuthPairing> WcExtDapp::authenticate(ExtAuthAsk ask) {
    namespace d = wallet_ext_wc_binding_detail;
    if (!m_client) throw ExtClientClosed();
    WcAuthParams params;
    params.chainIds = ask.chainIds;
    params.domain = ask.domain;
    params.uri = ask.uri;
    params.statement = ask.statement;
    params.nonce = ask.nonce;
    params.methods = ask.methods;
    std::exception_ptr failure;
    try {
        auto pairing = m_client->authenticate(std::move(params));
        WcAuthPairing p = co_await pairing;
        // A failure before the pairing exists is thrown, while a later one is found inside the
        // awaited outcome.
        co_return ExtAuthPairing{p.uri, d::outcomeOf(std::move(p.outcome))};
    } catch (...) {
        failure = extErrorOfWc(std::current_exception());
    }
    std::rethrow_exception(failure);
}

QString WcExtDapp::formatAuthMessage(const QString& iss, const Json& payload) const {
    if (!m_client) throw ExtClientClosed();
    return m_client->formatAuthMessage(iss, payload);
}

QList<ExtSessionView> WcExtDapp::sessions() const {
    QList<ExtSessionView> out;
    if (!m_client || m_client->closed()) return out;
    for (const WcSessionView& s : m_client->sessions()) out.append(wallet_ext_wc_binding_detail::viewOf(s));
    return out;
}

WcExtHost::WcExtHost(std::unique_ptr<WcHost> host, QObject* parent) : ExtWcHost(parent), m_host(std::move(host)) {
    QObject::connect(m_host.get(), &WcHost::down, this, [this](const WcHostDown& e) {
        // Without a cause the signal carries a copy of the WcHostDown itself, which extErrorOfWc
        // hands back unchanged.
        Q_EMIT down(extErrorOfWc(e.error() ? e.error() : std::make_exception_ptr(e)));
    });
}

// Defined here, where WcHost is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete it. Members go in reverse order, so the dapp is destroyed before
// the host.
WcExtHost::~WcExtHost() = default;

QCoro::Task<ExtDapp*> WcExtHost::start(bool forConnect) {
    std::exception_ptr failure;
    try {
        auto starting = m_host->start(forConnect);
        WcDappClient* client = co_await starting;
        // A second start replaces the dapp, so the pointer returned by an earlier one must no
        // longer be used. The caller never owns it.
        m_dapp = std::make_unique<WcExtDapp>(client);
        co_return m_dapp.get();
    } catch (...) {
        failure = extErrorOfWc(std::current_exception());
    }
    std::rethrow_exception(failure);
}

QCoro::Task<> WcExtHost::claimForConnect() {
    std::exception_ptr failure;
    try {
        auto claiming = m_host->claimForConnect();
        co_await claiming;
        co_return;
    } catch (...) {
        failure = extErrorOfWc(std::current_exception());
    }
    std::rethrow_exception(failure);
}

QCoro::Task<> WcExtHost::dispose() {
    auto disposing = m_host->dispose();
    co_await disposing;
    // The dapp is dropped only after the host has finished disposing, so it still exists during
    // the wait. Pointers from start() are invalid from here on.
    m_dapp.reset();
}

Json WcExtHost::app() const { return m_host->app(); }

QCoro::Task<> WcExtHost::setApp(Json app) {
    std::exception_ptr failure;
    try {
        auto writing = m_host->setApp(std::move(app));
        co_await writing;
        co_return;
    } catch (...) {
        failure = extErrorOfWc(std::current_exception());
    }
    std::rethrow_exception(failure);
}

QCoro::Task<bool> WcExtVault::exists(QString account) {
    std::exception_ptr failure;
    try {
        // The role is fixed to dapp here and in clear(), so the service cannot reach the vault's
        // other entries for the account through this port.
        auto asking = m_vault->exists(std::move(account), WcRole::dapp);
        co_return co_await asking;
    } catch (...) {
        failure = extErrorOfWc(std::current_exception());
    }
    std::rethrow_exception(failure);
}

QCoro::Task<> WcExtVault::clear(QString account) {
    std::exception_ptr failure;
    try {
        auto clearing = m_vault->clear(std::move(account), WcRole::dapp);
        co_await clearing;
        co_return;
    } catch (...) {
        failure = extErrorOfWc(std::current_exception());
    }
    std::rethrow_exception(failure);
}

ExtWcHostFactory wcExtHostFactory(std::shared_ptr<WcVault> vault, const WcExtNetwork* network) {
    return [vault = std::move(vault), network](const ExtWcHostSpec& spec) -> std::unique_ptr<ExtWcHost> {
        // Checked each time a host is asked for, not when the factory is made, so a later
        // setHosts() counts for the next host. The network is held as a plain pointer and must
        // outlive the factory, while the vault is shared.
        if (!vault || !network || !network->usable()) return nullptr;
        WcHostConfig config;
        config.metadata.name = spec.metadata.value(QStringLiteral("name"));
        config.metadata.description = spec.metadata.value(QStringLiteral("description"));
        config.metadata.url = spec.metadata.value(QStringLiteral("url"));
        config.metadata.icon = spec.metadata.value(QStringLiteral("icon"));
        config.projectId = spec.projectId;
        config.hosts = network->hosts();
        return std::make_unique<WcExtHost>(std::make_unique<WcHost>(std::move(config), spec.account, vault));
    };
}

}  // namespace zk
