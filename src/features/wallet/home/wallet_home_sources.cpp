/*
 * Decides which wallet the home pays from, and keeps that choice in step with the external-wallet
 * service. Service signals, user picks and the local setup meet in resolve(), which gathers
 * list(), the stored pick and the setup flag and lets walletChooseSource() decide. The page is
 * told through switched when the chosen key differs from the last one. bind() starts following the
 * service, and close() ends it for good.
 */
#include "features/wallet/home/wallet_home_sources.h"

#include "services/wallet/state/wallet_store.h"
#include "services/wallet/ext/ext_pending_store.h"
#include "services/wallet/ext/ext_wallet_service.h"

#include <stdexcept>

namespace zk {

// A network has to pass every test: with the chains 1 and 137 configured and listed, an address of
// kind 2 verified on 137 gets 137 alone, and one of kind 1 gets both.
QList<WalletNetwork> walletExtNetworks(const WalletConfig& config, const QStringList& wcNetworks, const WalletSource& source) {
    QList<WalletNetwork> out;
    if (!source.isExternal()) return out;
    for (const WalletNetwork& n : config.networks) {
        if (n.family != QLatin1String("evm") || n.chainId <= 0 || !wcNetworks.contains(n.key)) continue;
        if (source.extKind == 2 && n.chainId != source.verifyChain) continue;
        out << n;
    }
    return out;
}

QString walletExtChainName(const std::optional<WalletConfig>& config, qint64 chainId) {
    if (config)
        for (const WalletNetwork& n : config->networks)
            if (n.family == QLatin1String("evm") && n.chainId == chainId) return n.name;
    // Chain 137 without a configured network reads "eip155:137", so there is a name to show even
    // before a configuration is loaded.
    return QStringLiteral("eip155:") + QString::number(chainId);
}

// The order of the tests is the priority. A stored key that is no longer listed falls through to
// the local wallet, then to the first listed source; an empty list still gives the local one, so
// there is a source in every case.
WalletSource walletChooseSource(const QList<WalletSource>& sources, const QString& stored, bool localSetupOnEmpty,
                                bool hasLocal) {
    if (localSetupOnEmpty) return WalletSource::local();
    for (const WalletSource& s : sources)
        if (!stored.isEmpty() && s.key() == stored) return s;
    if (hasLocal) return WalletSource::local();
    if (!sources.isEmpty()) return sources.first();
    return WalletSource::local();
}

WalletHomeSources::WalletHomeSources(WalletHomeSourcesDeps deps, QObject* parent)
    : QObject(parent), m_deps(std::move(deps)) {
    // These are called later without a check, so their absence has to stop the construction. The
    // service and the three notifying callbacks may be missing and are tested where they are used.
    if (!m_deps.stores || !m_deps.sn || !m_deps.hasLocal || !m_deps.emptyHome || !m_deps.mainnetViewed || !m_deps.config)
        throw std::logic_error("the wallet home's sources need the wallet state, the account and the page's view");
}

WalletHomeSources::~WalletHomeSources() = default;

bool WalletHomeSources::extAvailable() const { return m_deps.mainnetViewed() && m_deps.ext && m_deps.ext->available(); }

// The local wallet comes first and the bound addresses follow in the service's order, which
// decides what sources.first() means in walletChooseSource(). Outside the mainnet view the bound
// addresses are left out, so a stored external pick does not match there.
QList<WalletSource> WalletHomeSources::list() const {
    QList<WalletSource> out;
    if (m_deps.hasLocal()) out << WalletSource::local();
    ExtWalletService* ext = m_deps.ext;
    if (!ext || !m_deps.mainnetViewed()) return out;
    for (const ExtAddress& bound : ext->bound().get()) {
        QString label;
        const QString id = walletIdOf(bound.address);
        if (const std::optional<CuratedWallet> app = ext->curatedOf(id)) label = app->name;
        // Without a curated name, the wallet text kept with the binding is the label.
        if (label.isEmpty()) label = bound.wallet;
        // The bound kinds 2 and 3 both become source kind 2, which walletExtNetworks() limits to
        // verifyChain; other kinds become 1.
        out << WalletSource::external(bound.address, label, (bound.kind == 2 || bound.kind == 3) ? 2 : 1,
                                      ext->connOf(bound.address) == ExtConn::connected, bound.verifyChain);
    }
    return out;
}

// The id known from the service's sessions wins, and the one stored with the binding answers when
// there is none. The result is empty for an address that is not bound.
QString WalletHomeSources::walletIdOf(const QString& address) const {
    ExtWalletService* ext = m_deps.ext;
    if (!ext) return {};
    const QString fromSessions = ext->walletIdOf(address);
    if (!fromSessions.isEmpty()) return fromSessions;
    for (const ExtAddress& bound : ext->bound().get())
        if (bound.address == address) return bound.wallet;
    return {};
}

std::optional<WalletSource> WalletHomeSources::extSource() const {
    return m_source.get().isExternal() ? std::optional<WalletSource>(m_source.get()) : std::nullopt;
}

bool WalletHomeSources::listFailed() const { return m_deps.ext && m_deps.ext->listState().get() == ExtListState::failed; }

// A failed list matters only where external wallets play a part: when they are available in this
// view, or when an external source is still listed.
bool WalletHomeSources::showListError() const {
    if (!listFailed()) return false;
    if (extAvailable()) return true;
    for (const WalletSource& s : list())
        if (s.isExternal()) return true;
    return false;
}

QList<WalletNetwork> WalletHomeSources::extNetworks(const WalletSource& source) const {
    ExtWalletService* ext = m_deps.ext;
    const std::optional<WalletConfig>& config = m_deps.config();
    // Both configurations are needed, and an empty result also stands for one not loaded yet.
    if (!config || !ext || !ext->config()) return {};
    return walletExtNetworks(*config, ext->config()->networks, source);
}

QString WalletHomeSources::assetOf(const WalletSource& source) const {
    if (!source.isExternal() || !m_deps.ext) return {};
    const std::optional<CuratedWallet> app = m_deps.ext->curatedOf(walletIdOf(source.address));
    return app ? app->logo : QString();
}

// Connections are added to m_subs without dropping earlier ones, so a second bind() needs an
// unbind() before it, or each signal is handled twice.
void WalletHomeSources::bind() {
    ExtWalletService* ext = m_deps.ext;
    if (!ext) return;
    auto bump = [this] { m_revision.set(m_revision.get() + 1); };
    auto stale = [this] {
        if (m_deps.pendingStale) m_deps.pendingStale();
    };
    // The source is resolved before the payments are called stale, so that the page reads them for
    // the source now shown.
    m_subs << connect(ext->bound().notifier(), &RxNotifier::changed, this, [this, bump, stale] {
        bump();
        resolve();
        stale();
    });
    // The list state does not enter the choice of source, so nothing is resolved here.
    m_subs << connect(ext->listState().notifier(), &RxNotifier::changed, this, [bump, stale] {
        bump();
        stale();
    });
    m_subs << connect(ext->conns().notifier(), &RxNotifier::changed, this, [this, bump] {
        bump();
        resolve();
    });
    if (ExtPendingChanges* changes = ext->pendingChanges())
        m_subs << connect(changes, &ExtPendingChanges::changed, this, [this](const QString& sn, const QString&) {
            // The store's changes can concern another account, and those must not make this page
            // read again.
            if (m_closed || sn.isEmpty() || sn != m_deps.sn()) return;
            if (m_deps.paymentsChanged) m_deps.paymentsChanged();
        });
    m_subs << connect(ext, &ExtWalletService::accountChanged, this,
                      [this](const QString& address, bool bound) { onAccountChanged(address, bound); });
}

void WalletHomeSources::unbind() {
    for (const QMetaObject::Connection& c : std::as_const(m_subs)) disconnect(c);
    m_subs.clear();
}

void WalletHomeSources::close() {
    m_closed = true;
    unbind();
}

void WalletHomeSources::resolve(bool refresh) {
    if (m_closed) return;
    ExtWalletService* ext = m_deps.ext;
    const QString changed = m_changedAddress.get();
    // Once the address the wallet switched to is bound, the notice about it has done its work and
    // goes.
    if (!changed.isEmpty() && ext)
        for (const ExtAddress& bound : ext->bound().get())
            if (bound.address == changed) {
                m_changedAddress.set({});
                break;
            }
    QString stored;
    const QString sn = m_deps.sn();
    if (!sn.isEmpty()) {
        try {
            stored = m_deps.stores->of(sn).viewSrc();
        } catch (...) {
            // An unreadable pick shows the default source.
        }
    }
    const WalletSource previous = m_source.get();
    const WalletSource chosen = walletChooseSource(list(), stored, m_localSetup.get() && m_deps.emptyHome(), m_deps.hasLocal());
    // Set even when the key stays the same, because the label or the connected state may have
    // changed; switched is kept for a real change of source.
    m_source.set(chosen);
    if (chosen.key() == previous.key()) return;
    if (m_deps.switched) m_deps.switched(refresh);
}

void WalletHomeSources::select(const WalletSource& source) {
    // Must come before resolve(): while the setup flag stands on an empty home, the local wallet
    // would win over the pick.
    m_localSetup.set(false);
    const QString sn = m_deps.sn();
    if (!sn.isEmpty()) {
        try {
            m_deps.stores->of(sn).setViewSrc(source.key());
        } catch (...) {
            // The page follows the next refresh.
        }
    }
    // The pick is not shown directly but read back from the store, so a source that is not listed
    // falls to the default order.
    if (!m_closed) resolve(true);
}

void WalletHomeSources::startLocalSetup() {
    if (m_closed) return;
    m_localSetup.set(true);
    resolve(true);
}

// A switch to a bound address counts as a pick and is stored like one. An unbound address is only
// remembered for changedAddress(), and the shown source stays.
void WalletHomeSources::onAccountChanged(const QString& address, bool bound) {
    if (m_closed) return;
    if (bound) {
        for (const WalletSource& s : list())
            if (s.key() == QStringLiteral("ext:") + address) {
                select(s);
                return;
            }
        return;
    }
    m_changedAddress.set(address);
}

}  // namespace zk
