// The wallet home's payer sources: the local wallet and the external addresses
// bound to the account (mainnet view only), the shown one and the stored pick,
// and the external-wallet service's list, connections, account switches,
// pending payments and their alerts.
#include "features/wallet_home/wallet_controller.h"

#include "services/wallet/wallet_store.h"
#include "services/wallet_ext/ext_pending_store.h"
#include "services/wallet_ext/ext_wallet_service.h"
#include "models/wallet/wallet_tx_url.h"

#include <QPointer>

namespace zk {

// Keeps the order of config.networks and passes only EVM networks with a positive chain id whose
// key is in wcNetworks. A source with extKind 2 is further held to its verifyChain: with chains 1
// and 56 both listed and verifyChain 56, it gets only 56, while extKind 1 gets both. A local
// source gets an empty list.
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

// The first EVM network with this chain id gives the name. Without a config or a match the result
// is the chain id in CAIP-2 form, for example "eip155:137".
QString walletExtChainName(const std::optional<WalletConfig>& config, qint64 chainId) {
    if (config)
        for (const WalletNetwork& n : config->networks)
            if (n.family == QLatin1String("evm") && n.chainId == chainId) return n.name;
    return QStringLiteral("eip155:") + QString::number(chainId);
}

// The order of the checks is the priority: local setup, the stored pick if it is still listed, the
// local wallet, the first listed source. With stored "ext:a", no local wallet and only "ext:b"
// listed, the result is "ext:b". With nothing listed it still returns local, so callers always get
// a source.
WalletSource walletChooseSource(const QList<WalletSource>& sources, const QString& stored, bool localSetupOnEmpty,
                                bool hasLocal) {
    if (localSetupOnEmpty) return WalletSource::local();
    for (const WalletSource& s : sources)
        if (!stored.isEmpty() && s.key() == stored) return s;
    if (hasLocal) return WalletSource::local();
    if (!sources.isEmpty()) return sources.first();
    return WalletSource::local();
}

// A read-only wallet counts only once it has an address; the ready phase counts without that
// check.
bool WalletController::hasLocal() const {
    const WalletPhase p = m_phase.get();
    return p == WalletPhase::ready || (p == WalletPhase::readOnly && !m_addresses.get().isEmpty());
}

// Stricter than the test in sources(), which needs only extVisible() and a service, so bound
// addresses stay listed while the service is unavailable.
bool WalletController::extAvailable() const { return extVisible() && m_deps.ext && m_deps.ext->available(); }

// The local wallet goes first, which matters to walletChooseSource when it falls back to the first
// entry. The connected flag is read at the time of the call, so a kept WalletSource goes stale
// until resolveSource() runs again.
QList<WalletSource> WalletController::sources() const {
    QList<WalletSource> out;
    if (hasLocal()) out << WalletSource::local();
    ExtWalletService* ext = m_deps.ext;
    if (!ext || !extVisible()) return out;
    for (const ExtAddress& bound : ext->bound().get()) {
        QString label;
        const QString id = walletIdOf(bound.address);
        // The curated name is preferred; an unknown app or an empty name falls back to the wallet
        // value of the binding.
        if (const std::optional<CuratedWallet> app = ext->curatedOf(id)) label = app->name;
        if (label.isEmpty()) label = bound.wallet;
        // Binding kinds 2 and 3 both become extKind 2, which ties the source to verifyChain in
        // walletExtNetworks; other kinds become 1.
        out << WalletSource::external(bound.address, label, (bound.kind == 2 || bound.kind == 3) ? 2 : 1,
                                      ext->connOf(bound.address) == ExtConn::connected, bound.verifyChain);
    }
    return out;
}

// An id known from the sessions wins over the one saved with the binding. Addresses are compared
// as exact strings, so letter case matters.
QString WalletController::walletIdOf(const QString& address) const {
    ExtWalletService* ext = m_deps.ext;
    if (!ext) return {};
    const QString fromSessions = ext->walletIdOf(address);
    if (!fromSessions.isEmpty()) return fromSessions;
    for (const ExtAddress& bound : ext->bound().get())
        if (bound.address == address) return bound.wallet;
    return {};
}

// A single source is still tappable when the service is available, because the picker then offers
// to add a wallet.
bool WalletController::sourceTappable() const { return sources().size() >= 2 || extAvailable(); }

std::optional<WalletSource> WalletController::extSource() const {
    return m_source.get().isExternal() ? std::optional<WalletSource>(m_source.get()) : std::nullopt;
}

bool WalletController::extListFailed() const { return m_deps.ext && m_deps.ext->listState().get() == ExtListState::failed; }

// A failed list is reported only where it matters: when a wallet could be connected or an external
// source is already listed. A user with just a local wallet and no available service sees no
// error.
bool WalletController::showExtListError() const {
    if (!extListFailed()) return false;
    if (extAvailable()) return true;
    for (const WalletSource& s : sources())
        if (s.isExternal()) return true;
    return false;
}

QList<WalletNetwork> WalletController::extNetworks(const WalletSource& source) const {
    ExtWalletService* ext = m_deps.ext;
    if (!m_config.get() || !ext || !ext->config()) return {};
    return walletExtNetworks(*m_config.get(), ext->config()->networks, source);
}

QString WalletController::sourceAsset(const WalletSource& source) const {
    if (!source.isExternal() || !m_deps.ext) return {};
    const std::optional<CuratedWallet> app = m_deps.ext->curatedOf(walletIdOf(source.address));
    return app ? app->logo : QString();
}

// Returns an empty string when the config, the network or the link is missing, which
// openExtAlert() ignores.
QString WalletController::extAlertUrl(const ExtAlert& alert) const {
    if (!m_config.get()) return {};
    for (const WalletNetwork& n : m_config.get()->networks)
        if (n.key == alert.network) return walletTxUrl(*m_config.get(), n, alert.txid).value_or(QString());
    return {};
}

// Unlike localAccountArg(), this names the source by key and leaves net at its default. An empty
// tab key leaves network unset in both.
WalletAccountArg WalletController::extAccountArg(const WalletSource& source) const {
    WalletAccountArg arg;
    arg.key = source.key();
    if (!m_tabKey.get().isEmpty()) arg.network = m_tabKey.get();
    return arg;
}

WalletAccountArg WalletController::localAccountArg() const {
    WalletAccountArg arg;
    if (!m_tabKey.get().isEmpty()) arg.network = m_tabKey.get();
    arg.net = m_viewNet.get();
    return arg;
}

// Each connection is kept in m_extSubs for unbindExt(). Calling this twice without unbinding would
// run every handler twice.
void WalletController::bindExt() {
    ExtWalletService* ext = m_deps.ext;
    if (!ext) return;
    QPointer<WalletController> self = this;
    // The count carries no meaning; a new value each time is what tells observers to read the
    // service again.
    auto bump = [this] { m_extRevision.set(m_extRevision.get() + 1); };
    m_extSubs << connect(ext->bound().notifier(), &RxNotifier::changed, this, [this, bump] {
        bump();
        resolveSource();
        launch(m_extPend->refresh());
    });
    m_extSubs << connect(ext->listState().notifier(), &RxNotifier::changed, this, [this, bump] {
        bump();
        launch(m_extPend->refresh());
    });
    // The connected flag is part of each WalletSource, so the shown source is set again even if
    // its address stays the same.
    m_extSubs << connect(ext->conns().notifier(), &RxNotifier::changed, this, [this, bump] {
        bump();
        resolveSource();
    });
    if (ExtPendingChanges* changes = ext->pendingChanges())
        m_extSubs << connect(changes, &ExtPendingChanges::changed, this, [this](const QString& sn, const QString&) {
            // Changes for another account, or without one, are ignored.
            if (m_closed || sn.isEmpty() || sn != m_sn) return;
            launch(m_extPend->refresh());
            refreshOtherNet();
        });
    m_extSubs << connect(ext, &ExtWalletService::accountChanged, this,
                         [this](const QString& address, bool bound) { onExtAccountChanged(address, bound); });
}

void WalletController::unbindExt() {
    for (const QMetaObject::Connection& c : std::as_const(m_extSubs)) disconnect(c);
    m_extSubs.clear();
}

// Recomputes the shown source from the current list and the stored pick. m_source is set on every
// run that is not closed, so a new label or connection state gets through, but balances and
// pending data are reset only when the key differs.
void WalletController::resolveSource(bool refresh) {
    if (m_closed) return;
    ExtWalletService* ext = m_deps.ext;
    const QString changed = m_extChangedAddress.get();
    // A changed address stops being reported once it is among the bound ones.
    if (!changed.isEmpty() && ext)
        for (const ExtAddress& bound : ext->bound().get())
            if (bound.address == changed) {
                m_extChangedAddress.set({});
                break;
            }
    QString stored;
    if (!m_sn.isEmpty()) {
        try {
            stored = m_deps.stores->of(m_sn).viewSrc();
        } catch (...) {
            // An unreadable pick shows the default source.
        }
    }
    const WalletSource previous = m_source.get();
    // The local setup flag counts only in the empty phase; in other phases the stored pick
    // decides.
    const WalletSource chosen =
        walletChooseSource(sources(), stored, m_localSetup.get() && m_phase.get() == WalletPhase::empty, hasLocal());
    m_source.set(chosen);
    if (chosen.key() == previous.key()) return;
    // Figures of the previous source are dropped even when refresh is false, so they never stand
    // under the new one.
    m_bal->clear();
    m_extPend->hide();
    if (!refresh) return;
    launch(m_extPend->refresh());
    if (showsWallet()) {
        // Prices do not depend on the source, so they are loaded only if none are held yet.
        if (!prices().get() && m_config.get()) launch(loadPrices(m_gen.current()));
        launch(refreshBalances());
        startTimers();
    } else {
        stopTimers();
    }
}

// The picker can stay open longer than the controller lives, so the callbacks and the code after
// the await check the QPointer before touching members.
QCoro::Task<> WalletController::pickSourceTask() {
    QPointer<WalletController> guard = this;
    if (m_closed || !m_deps.pickSource) co_return;
    WalletSourcePick pick;
    pick.current = m_source.get();
    pick.sources = sources();
    pick.title = zk::tr(QStringLiteral("wallet_src_title"));
    pick.assetOf = [guard](const WalletSource& s) { return guard ? guard->sourceAsset(s) : QString(); };
    if (extAvailable()) pick.onAdd = [guard] {
        if (guard) guard->openExtConnect();
    };
    // Creating a local wallet is offered only while an external source is shown.
    if (canCreateLocal() && m_source.get().isExternal()) pick.onCreateLocal = [guard] {
        if (guard) guard->showLocalSetup();
    };
    auto asking = m_deps.pickSource(std::move(pick));
    const std::optional<WalletSource> picked = co_await asking;
    // guard has to be tested before m_closed, which is itself a member. An empty result leaves the
    // source as it was.
    if (!guard || m_closed || !picked) co_return;
    auto selecting = selectSource(*picked);
    co_await selecting;
}

// Takes the source by value so the coroutine owns its copy, whatever becomes of the caller's loop
// variable.
QCoro::Task<> WalletController::selectSource(WalletSource source) {
    // Must come before resolveSource(), since in the empty phase a set flag would override the new
    // pick.
    m_localSetup.set(false);
    if (!m_sn.isEmpty()) {
        try {
            // The pick reaches the page through the store: resolveSource() reads it back, so after
            // a failed write the earlier pick still applies.
            m_deps.stores->of(m_sn).setViewSrc(source.key());
        } catch (...) {
            // The page follows the next refresh.
        }
    }
    if (!m_closed) resolveSource(true);
    co_return;
}

// Leaves the stored pick untouched; the flag lasts until selectSource() clears it.
void WalletController::showLocalSetup() {
    if (!canCreateLocal() || m_closed) return;
    m_localSetup.set(true);
    resolveSource(true);
}

void WalletController::retryExtList() {
    if (m_deps.ext) launch(m_deps.ext->refreshList());
}

void WalletController::openExtConnect(const QString& address) {
    QVariantMap args;
    if (!address.isEmpty()) args.insert(QStringLiteral("address"), address);
    go(RouteId::mainWalletExtConnect, args);
}

namespace wallet_controller_sources_detail {

// extPending is inserted only when there is a pending payment to reopen, while the other keys are
// always present, even if empty.
QVariantMap sendPreset(const QString& payer, const QString& network, const QString& extPending) {
    QVariantMap args;
    args.insert(QStringLiteral("peer"), QString());
    args.insert(QStringLiteral("name"), QString());
    args.insert(QStringLiteral("source"), QStringLiteral("wallet"));
    args.insert(QStringLiteral("presets"), false);
    args.insert(QStringLiteral("payer"), payer);
    args.insert(QStringLiteral("network"), network);
    if (!extPending.isEmpty()) args.insert(QStringLiteral("extPending"), extPending);
    args.insert(QStringLiteral("net"), QStringLiteral("mainnet"));
    return args;
}

}  // namespace wallet_controller_sources_detail

void WalletController::openExtSend(const WalletSource& source) {
    go(RouteId::mainWalletSend, wallet_controller_sources_detail::sendPreset(source.key(), m_tabKey.get(), {}));
}

// Uses the network of the pending payment, which may differ from the selected tab.
void WalletController::openExtPending(const WalletSource& source) {
    go(RouteId::mainWalletSend,
       wallet_controller_sources_detail::sendPreset(source.key(), m_extPend->pendingNetwork(), m_extPend->pendingKey()));
}

// An orphan is passed by its pending key alone, with payer and network left empty.
void WalletController::openExtOrphan() {
    const QString orphan = m_extPend->orphan().get();
    if (orphan.isEmpty()) return;
    go(RouteId::mainWalletSend, wallet_controller_sources_detail::sendPreset({}, {}, orphan));
}

void WalletController::openExtDetail(const WalletSource& source) {
    if (!source.isExternal()) return;
    QVariantMap args;
    args.insert(QStringLiteral("address"), source.address);
    go(RouteId::mainWalletExtDetail, args);
}

void WalletController::openExtAlert(const QString& url) {
    if (!url.isEmpty() && m_deps.openUrl) m_deps.openUrl(url);
}

// A bound address becomes the shown source if it is listed under its key, for example "ext:0xabc",
// and otherwise nothing happens. An unbound one is only remembered, until resolveSource() finds it
// bound.
void WalletController::onExtAccountChanged(const QString& address, bool bound) {
    if (m_closed) return;
    if (bound) {
        for (const WalletSource& s : sources())
            if (s.key() == QStringLiteral("ext:") + address) {
                launch(selectSource(s));
                return;
            }
        return;
    }
    m_extChangedAddress.set(address);
}

// The curated wallets load before resolveSource() so the source labels can use their names. A
// failure there does not stop the later steps.
QCoro::Task<> WalletController::extOnLoad() {
    QPointer<WalletController> guard = this;
    ExtWalletService* ext = m_deps.ext;
    if (!ext || m_closed) co_return;
    try {
        auto loading = ext->curatedWallets();
        co_await loading;
    } catch (...) {
        // Names fall back to the binding's wallet id.
    }
    if (!guard || m_closed) co_return;
    resolveSource(true);
    const ExtListState state = ext->listState().get();
    // Fetches again after a failure, or while the state is still loading and the service is
    // unavailable. A loading list with an available service is left alone.
    if (ext->config() && (state == ExtListState::failed || (state == ExtListState::loading && !ext->available()))) {
        auto listing = ext->refreshList();
        co_await listing;
        if (!guard || m_closed) co_return;
    }
    // Runs last, after the list has had its chance to refresh; no member is used after this await,
    // so no further check follows.
    auto sweeping = m_extPend->sweep();
    co_await sweeping;
}

}  // namespace zk
