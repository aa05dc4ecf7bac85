// The wallet home's intents over its payer sources (the sources themselves are
// WalletHomeSources): the source sheet, the external pages, the alerts' links
// and what a load asks of the external-wallet service.
#include "features/wallet/home/wallet_controller.h"

#include "core/ready_task.h"

#include "services/wallet/state/wallet_store.h"
#include "services/wallet/ext/ext_pending_store.h"
#include "services/wallet/ext/ext_wallet_service.h"
#include "models/wallet/common/wallet_tx_url.h"

#include <QPointer>

namespace zk {

// A readOnly phase counts only while the address list has an entry; with an empty list the answer
// is false, as for phases other than ready.
bool WalletController::hasLocal() const {
    const WalletPhase p = m_phase.get();
    return p == WalletPhase::ready || (p == WalletPhase::readOnly && !m_addresses.get().isEmpty());
}

// An empty string comes back while no config is held, when the alert's network is not configured,
// or when walletTxUrl builds nothing; openExtAlert ignores an empty URL.
QString WalletController::extAlertUrl(const ExtAlert& alert) const {
    if (!m_config.get()) return {};
    for (const WalletNetwork& n : m_config.get()->networks)
        if (n.key == alert.network) return walletTxUrl(*m_config.get(), n, alert.txid).value_or(QString());
    return {};
}

WalletAccountArg WalletController::extAccountArg(const WalletSource& source) const {
    WalletAccountArg arg;
    arg.key = source.key();
    // With no tab selected the network stays unset rather than becoming an empty key.
    if (!m_tabKey.get().isEmpty()) arg.network = m_tabKey.get();
    return arg;
}

WalletAccountArg WalletController::localAccountArg() const {
    WalletAccountArg arg;
    if (!m_tabKey.get().isEmpty()) arg.network = m_tabKey.get();
    arg.net = m_viewNet.get();
    return arg;
}

void WalletController::onSourceSwitched(bool refresh) {
    // Balances and the pending notice belong to the previous source, so they go even when refresh
    // is false.
    m_bal->clear();
    m_extPend->hide();
    if (!refresh) return;
    launch(m_extPend->refresh());
    if (showsWallet()) {
        // Prices do not depend on the source here: they are fetched only when none are held, under
        // the running generation, so a switch starts no new one.
        if (!prices().get() && m_config.get()) launch(loadPrices(m_gen.current()));
        launch(refreshBalances());
        startTimers();
    } else {
        stopTimers();
    }
}

QCoro::Task<> WalletController::pickSourceTask() {
    QPointer<WalletController> guard = this;
    if (m_closed || !m_deps.pickSource) co_return;
    WalletSourcePick pick;
    pick.current = source().get();
    pick.sources = sources();
    pick.title = zk::tr(QStringLiteral("wallet_src_title"));
    // The sheet's callbacks hold the QPointer, not this, because they may run after the controller
    // is destroyed.
    pick.assetOf = [guard](const WalletSource& s) { return guard ? guard->sourceAsset(s) : QString(); };
    if (extAvailable()) pick.onAdd = [guard] {
        if (guard) guard->openExtConnect();
    };
    if (canCreateLocal() && source().get().isExternal()) pick.onCreateLocal = [guard] {
        if (guard) guard->showLocalSetup();
    };
    auto asking = m_deps.pickSource(std::move(pick));
    const std::optional<WalletSource> picked = co_await asking;
    // The controller may be gone after the await, so guard has to be tested before m_closed is
    // read. A dismissed sheet returns no value and leaves the source as it is.
    if (!guard || m_closed || !picked) co_return;
    auto selecting = selectSource(*picked);
    co_await selecting;
}

// The switch happens synchronously, before the task is returned; the ready task only lets callers
// co_await it.
QCoro::Task<> WalletController::selectSource(WalletSource source) {
    m_src->select(source);
    return readyTask();
}

void WalletController::showLocalSetup() {
    // Checked again although the sheet offers this only when allowed, since the state can change
    // while the sheet is open.
    if (!canCreateLocal() || m_closed) return;
    m_src->startLocalSetup();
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

QVariantMap sendPreset(const QString& payer, const QString& network, const QString& extPending) {
    QVariantMap args;
    args.insert(QStringLiteral("peer"), QString());
    args.insert(QStringLiteral("name"), QString());
    args.insert(QStringLiteral("source"), QStringLiteral("wallet"));
    args.insert(QStringLiteral("presets"), false);
    args.insert(QStringLiteral("payer"), payer);
    args.insert(QStringLiteral("network"), network);
    // The extPending key is present only when there is one: openExtSend passes none, while
    // openExtOrphan passes just that key with a blank payer and network.
    if (!extPending.isEmpty()) args.insert(QStringLiteral("extPending"), extPending);
    args.insert(QStringLiteral("net"), QStringLiteral("mainnet"));
    return args;
}

}  // namespace wallet_controller_sources_detail

void WalletController::openExtSend(const WalletSource& source) {
    go(RouteId::mainWalletSend, wallet_controller_sources_detail::sendPreset(source.key(), m_tabKey.get(), {}));
}

void WalletController::openExtPending(const WalletSource& source) {
    // The network comes from the pending payment, not from the selected tab, which may be a
    // different one.
    go(RouteId::mainWalletSend,
       wallet_controller_sources_detail::sendPreset(source.key(), m_extPend->pendingNetwork(), m_extPend->pendingKey()));
}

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

// Runs in order: wallet names, source resolution, list refresh, sweep. Only a failure to get the
// names is swallowed; one from the later steps leaves the task as an exception.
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
    m_src->resolve(true);
    const ExtListState state = ext->listState().get();
    // A list is asked for again after a failure, or when it still reads as loading while the
    // service is not available; without a config no refresh is tried.
    if (ext->config() && (state == ExtListState::failed || (state == ExtListState::loading && !ext->available()))) {
        auto listing = ext->refreshList();
        co_await listing;
        if (!guard || m_closed) co_return;
    }
    auto sweeping = m_extPend->sweep();
    co_await sweeping;
}

}  // namespace zk
