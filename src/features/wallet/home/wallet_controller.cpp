/*
 * Runs the wallet home: it settles the account and the net, reads the configuration and the
 * addresses, and sets the phase the page draws. load() is the centre, reached again after a net
 * switch, a language change or a return from setup; each run takes a new generation from m_gen,
 * and an older run stops at its next stale() check. Balances, sources, adoption and the external
 * pending state live in parts that reach back through callbacks. Timers run only while the page is
 * shown, the app is in front and there is a wallet to show. Closing locks the vault.
 */
#include "features/wallet/home/wallet_controller.h"

#include "core/caught.h"
#include "core/kv_box.h"
#include "core/ready_task.h"
#include "core/translator.h"
#include "layout/page_chrome.h"
#include "layout/shell_controller.h"
#include "models/wallet/common/wallet_exception.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/wallet/state/wallet_auto_lock.h"
#include "services/wallet/state/wallet_registration.h"
#include "services/wallet/state/wallet_store.h"
#include "services/wallet/state/wallet_vault_errors.h"

#include <QPointer>

#include <stdexcept>
#include <vector>

namespace zk {

namespace wallet_controller_detail {

const QString kHomeTabKey = QStringLiteral("wallet_home_tab");
const QString kShowZeroKey = QStringLiteral("wallet_show_zero");
// families() returns names in this order, and a family missing here is left out even when the
// configuration has networks of it.
const char* const kFamilies[] = {"evm", "tron", "btc", "sol"};

// The vault failures' keys, each named once so the packs are checked for it.
const QMap<QString, QString> kVaultErrorKeys{
    {QStringLiteral("wallet_vault_interrupted"), QStringLiteral("wallet_vault_interrupted")},
    {QStringLiteral("wallet_locked_short"), QStringLiteral("wallet_locked_short")},
    {QStringLiteral("wallet_low_memory_unlock"), QStringLiteral("wallet_low_memory_unlock")},
    {QStringLiteral("wallet_storage_conflict"), QStringLiteral("wallet_storage_conflict")},
    {QStringLiteral("wallet_storage_full"), QStringLiteral("wallet_storage_full")},
    {QStringLiteral("wallet_storage_unavailable"), QStringLiteral("wallet_storage_unavailable")},
    {QStringLiteral("wallet_vault_version"), QStringLiteral("wallet_vault_version")},
    {QStringLiteral("wallet_unlock_timeout"), QStringLiteral("wallet_unlock_timeout")},
    {QStringLiteral("wallet_load_failed"), QStringLiteral("wallet_load_failed")},
};

}  // namespace wallet_controller_detail

// The parts get callbacks instead of values because account, configuration and phase change with
// every load. Those given to m_src reach m_extPend, which is built after it, so they must not run
// during construction; bind() waits for onInit().
WalletController::WalletController(WalletHomeDeps deps, QString tag, QObject* parent)
    : BaseController(parent),
      m_deps(std::move(deps)),
      m_tag(std::move(tag)),
      m_bal(std::make_unique<WalletHomeBalances>(WalletHomeBalancesDeps{
          [repo = m_deps.repo](QString network, WalletNet net, QString address) {
              return repo->balance(std::move(network), net, std::move(address));
          },
          [repo = m_deps.repo](QStringList fiats) { return repo->prices(std::move(fiats)); },
          [this](const Result& r) { return msg(r); }, [this] { launch(refreshBalances()); }})),
      m_src(std::make_unique<WalletHomeSources>(WalletHomeSourcesDeps{
          m_deps.ext, m_deps.stores, [this] { return m_sn; }, [this] { return hasLocal(); },
          [this] { return m_phase.get() == WalletPhase::empty; }, [this] { return extVisible(); },
          [this]() -> const std::optional<WalletConfig>& { return m_config.get(); },
          [this](bool refresh) { onSourceSwitched(refresh); }, [this] { launch(m_extPend->refresh()); },
          [this] {
              launch(m_extPend->refresh());
              refreshOtherNet();
          }})),
      m_adopt(std::make_unique<WalletHomeAdopt>(WalletHomeAdoptDeps{m_deps.adoptPending, m_deps.resumeAdopt,
                                                                    m_deps.abandonAdopt, [this] { launch(load()); }})),
      m_extPend(std::make_unique<WalletHomeExtPending>(WalletHomeExtPendingDeps{
          m_deps.ext, m_deps.stores, m_deps.extSweep, [this] { return m_sn; }, [this] { return m_src->source().get(); },
          [this]() -> std::optional<QString> {
              // No answer until a configuration is there, since the net is read from it and not
              // from the user's choice.
              if (!m_config.get()) return std::nullopt;
              return m_config.get()->isTestnet() ? QStringLiteral("testnet") : QStringLiteral("mainnet");
          }})) {
    if (!m_deps.channel || !m_deps.stores || !m_deps.repo || !m_deps.accountSn) {
        throw std::logic_error("the wallet home needs the vault, the wallet state, the repository and the account");
    }
    // A time source without a clock is replaced whole, its timers included.
    if (!m_deps.time.clock) m_deps.time = TimeSource::system();
    // Every observable a derived row reads moves the revision on.
    for (RxNotifier* n : {m_config.notifier(), balances().notifier(), prices().notifier(), m_fiat.notifier(),
                          m_addresses.notifier(), m_unregistered.notifier(), m_showZero.notifier(), m_tabKey.notifier(),
                          balanceErrors().notifier(), source().notifier(), extRevision().notifier()}) {
        connect(n, &RxNotifier::changed, this, [this] { bump(); });
    }
    // The all-networks sections and totals are kept until one of their inputs changes (the
    // balances part drops them for its own).
    for (RxNotifier* n : {m_config.notifier(), m_fiat.notifier(), m_addresses.notifier(), m_unregistered.notifier(),
                          m_showZero.notifier(), m_viewNet.notifier(), source().notifier(), extRevision().notifier()}) {
        // The tab choice is not in this list: the kept sections cover all networks, so a tab
        // change need not drop them.
        connect(n, &RxNotifier::changed, this, [this] { m_bal->forgetRows(); });
    }
}

WalletController::~WalletController() = default;

// Saved choices are read and the sources bound before the first load, which relies on both.
void WalletController::onInit() {
    namespace d = wallet_controller_detail;
    BaseController::onInit();
    if (m_deps.shell) m_chrome = m_deps.shell->pageChrome();
    if (m_chrome) {
        m_chrome->setTitle(zk::tr(QStringLiteral("wallet")));
        m_chrome->setActions({});
    }
    updateTitle(zk::tr(QStringLiteral("wallet")));
    if (m_deps.lifecycle) {
        connect(m_deps.lifecycle, &AppLifecycle::stateChanged, this, [this](AppLifecycle::State s) { onAppState(s); });
        IWalletSigner* vault = m_deps.channel;
        // The callback holds the vault rather than this controller, so locking does not depend on
        // the page's state.
        m_autoLock = std::make_unique<WalletAutoLock>(*m_deps.lifecycle, [vault] { vault->walletLockNow(); }, m_deps.time.oneShot);
    }
    if (m_deps.prefs) {
        m_tabKey.set(m_deps.prefs->text(d::kHomeTabKey));
        // A stored value that is not a boolean counts as off instead of being converted.
        const Json zero = m_deps.prefs->value(d::kShowZeroKey, false);
        m_showZero.set(zero.is_boolean() && zero.get<bool>());
    }
    if (m_deps.homes) m_deps.homes->add(this, m_tag);
    m_src->bind();
    launch(load());
}

// m_closed is set first so that whatever the closing parts set off ends at its closed check. The
// lifecycle is disconnected before the auto lock goes, and the vault is locked here directly,
// whether or not there was an auto lock.
void WalletController::onClose() {
    m_closed = true;
    m_bal->close();
    m_adopt->close();
    m_extPend->close();
    stopTimers();
    m_src->close();
    if (m_deps.homes) m_deps.homes->remove(this);
    if (m_deps.lifecycle) disconnect(m_deps.lifecycle, nullptr, this, nullptr);
    if (m_autoLock) m_autoLock->dispose();
    m_autoLock.reset();
    m_deps.channel->walletLockNow();
    BaseController::onClose();
}

// Generation 0 means no load has started yet, so there are no translated messages to renew.
void WalletController::retranslate() {
    if (m_chrome) m_chrome->setTitle(zk::tr(QStringLiteral("wallet")));
    updateTitle(zk::tr(QStringLiteral("wallet")));
    // The messages it holds are translated: they come again in the new language.
    if (!m_closed && m_gen.current() > 0) launch(load());
}

WalletNet WalletController::otherNet() const {
    return m_viewNet.get() == WalletNet::mainnet ? WalletNet::testnet : WalletNet::mainnet;
}

// The loaded configuration decides over the user's choice; the choice counts only while there is
// none.
WalletNet WalletController::homeNet() const {
    if (m_config.get()) return m_config.get()->isTestnet() ? WalletNet::testnet : WalletNet::mainnet;
    return m_viewNet.get();
}

// False while no configuration is loaded, so the testnet cannot be opened before one has said it
// may.
bool WalletController::testnetOpen() const { return m_config.get() && m_config.get()->testnetOpen(); }

bool WalletController::canOpenOtherNet() const { return otherNet() == WalletNet::mainnet || testnetOpen(); }

// An external source counts as a wallet even though the vault is empty. Timers, resume() and
// refreshAll() all depend on this.
bool WalletController::showsWallet() const {
    const WalletPhase p = m_phase.get();
    return p == WalletPhase::ready || p == WalletPhase::readOnly || (p == WalletPhase::empty && source().get().isExternal());
}

QString WalletController::msg(const Result& result) const {
    return result.message().isEmpty() ? zk::tr(QStringLiteral("wallet_load_failed")) : result.message();
}

// The text is set before the phase, so whoever reacts to the error phase finds it there.
void WalletController::fail(const QString& text) {
    m_error.set(text);
    m_phase.set(WalletPhase::error);
}

// Assumes evm and tron while there is no configuration. Otherwise each known family with at least
// one network appears once: networks sol, evm, evm give evm, sol.
QStringList WalletController::families() const {
    QStringList out;
    if (!m_config.get()) return {QStringLiteral("evm"), QStringLiteral("tron")};
    for (const char* family : wallet_controller_detail::kFamilies) {
        const QString name = QString::fromLatin1(family);
        for (const WalletNetwork& n : m_config.get()->networks) {
            if (n.family == name) {
                out << name;
                break;
            }
        }
    }
    return out;
}

QList<WalletNetwork> WalletController::shownNetworks() const { return netsOf(source().get()); }

// An external source brings its own networks. For the local wallet a network is left out when its
// family has no address or an address that differs from the registered one.
QList<WalletNetwork> WalletController::netsOf(const WalletSource& source) const {
    QList<WalletNetwork> out;
    if (!m_config.get()) return out;
    if (source.isExternal()) return extNetworks(source);
    const QMap<QString, QString>& addresses = m_addresses.get();
    for (const WalletNetwork& n : m_config.get()->networks) {
        if (addresses.value(n.family).isEmpty() || m_unregistered.get().contains(n.family)) continue;
        out << n;
    }
    return out;
}

QList<WalletAsset> WalletController::assets() const {
    return walletAssetRows(shownNetworks(), balances().get(), prices().get(), m_fiat.get(), unpriced());
}

QList<WalletNetwork> WalletController::tabNetworks() const { return WalletChainTree(shownNetworks()).tops(); }

QList<WalletAssetSection> WalletController::allSections() const { return homeRows().sections; }

// Sections and totals come from the same homeRows() result, so the sum matches the rows shown.
WalletTotals WalletController::totals() const { return homeRows().totals; }

QList<WalletAsset> WalletController::assetsOf(const QString& networkKey) const {
    QList<WalletAsset> out;
    for (const WalletAsset& row : assets())
        if (row.network.key == networkKey) out << row;
    return walletByRank(std::move(out));
}

// Rebuilds the whole page state. The configuration and the addresses are fetched in steps, and
// after each await the run ends if the controller is gone or a newer load has begun.
QCoro::Task<> WalletController::load() {
    QPointer<WalletController> guard = this;
    if (m_closed) co_return;
    // Taking a number makes every earlier run stale, so two loads never both finish the page.
    const quint64 gen = m_gen.next();
    // Timers come back only at the end, so a load that fails leaves none running.
    stopTimers();
    m_phase.set(WalletPhase::loading);
    m_needsRepair.set(false);
    m_adopt->hide();
    m_error.set({});
    m_configError.set({});
    m_addressError.set({});
    m_bal->clear();

    // Asked anew on each load because the signed-in account may have changed since the last one.
    m_sn = m_deps.accountSn();
    if (m_sn.isEmpty()) {
        fail(zk::tr(QStringLiteral("wallet_load_failed")));
        co_return;
    }
    const WalletStore store = m_deps.stores->of(m_sn);
    // A choice made on this page wins over the stored one, which may have failed to save, but only
    // for the account it was made under.
    if (m_pickedNet && m_pickedNetSn == m_sn) m_viewNet.set(*m_pickedNet);
    else m_viewNet.set(store.viewNet());
    // Shows a configuration already held for this net at once; without one the field is cleared,
    // so networks of the other net do not linger.
    m_config.set(m_configs.contains(m_viewNet.get()) ? std::optional<WalletConfig>(m_configs.value(m_viewNet.get()))
                                                      : std::nullopt);
    m_otherNetPending.set(0);
    IWalletSigner& vault = *m_deps.channel;
    m_busyText.set(vault.walletTier() == WalletTier::browser ? QStringLiteral("wallet_checking_env") : QStringLiteral("wallet_reading"));
    // Has to finish before supportsWalletSigning() and the tier are used below to choose the
    // branch.
    auto settling = vault.walletCapabilityReady();
    co_await settling;
    if (!guard || stale(gen)) co_return;
    m_busyText.set(QStringLiteral("wallet_reading"));

    auto asking = caught([&] { return vault.walletExists(m_sn); });
    const Caught<bool> asked = co_await std::move(asking);
    if (!guard || stale(gen)) co_return;
    const bool exists = asked.value.value_or(false);
    const std::exception_ptr existsError = asked.error;
    // Must be tested before "exists" is used: a failed check also reads as false there and would
    // show the empty page to someone who has a wallet.
    if (existsError) {
        m_addresses.set({});
        m_unregistered.set({});
        using wallet_controller_detail::kVaultErrorKeys;
        const QString key = walletExistsErrorKey(vault, existsError);
        fail(zk::tr(kVaultErrorKeys.value(key, QStringLiteral("wallet_load_failed"))));
        co_return;
    }
    m_canSign = vault.supportsWalletSigning();
    // Software means the vault can sign but its tier is not hardware; a device that cannot sign is
    // not counted.
    m_soft.set(m_canSign && vault.walletTier() != WalletTier::hardware);
    if (m_soft.get()) {
        WalletVaultStatus status;
        // Reading the status is best effort: if it throws, the default status is shown and the
        // load goes on.
        try {
            auto reading = vault.walletVaultStatus(m_sn);
            const WalletVaultState state = co_await reading;
            if (!guard) co_return;
            const qint64 wait = state.waitMsAt(m_deps.time.clock->nowMs());
            // A remaining wait of 30000 ms shows as locked, 0 as open.
            status.waitMs = wait;
            status.locked = wait > 0;
        } catch (...) {
        }
        if (!guard || stale(gen)) co_return;
        m_vaultStatus.set(status);
    }
    m_fiat.set(store.fiat());

    // The result is left unread on purpose: addresses can be shown without a configuration, and
    // only the prices and balances further down need one.
    auto configuring = ensureConfig(gen, false);
    co_await configuring;
    if (!guard || stale(gen)) co_return;

    // Without signing there are no local keys, so the addresses come from the server and the page
    // is read-only.
    if (!m_canSign) {
        auto listing = m_deps.repo->list(m_viewNet.get());
        const Reply<QList<WalletAddressInfo>> reply = co_await listing;
        if (!guard || stale(gen)) co_return;
        if (!reply.result.isSuccess()) {
            fail(msg(reply.result));
            co_return;
        }
        QMap<QString, QString> addresses;
        // Entries without an address are skipped; of two for the same chain the later one stays.
        for (const WalletAddressInfo& info : reply.value.value_or(QList<WalletAddressInfo>{}))
            if (!info.address.isEmpty()) addresses.insert(info.chain, info.address);
        m_addresses.set(addresses);
        m_unregistered.set({});
        m_phase.set(WalletPhase::readOnly);
    } else if (exists) {
        m_backedUp.set(store.backedUp());
        bool fromRecord = false;
        try {
            auto reading = vault.walletAddresses(m_sn);
            const wallet::WalletAddresses vaultAddresses = co_await reading;
            if (!guard || stale(gen)) co_return;
            QMap<QString, QString> addresses;
            // These three families are asked with a fixed false, while btc depends on the net and
            // is added only once a configuration tells which one it is.
            for (const char* family : {"evm", "tron", "sol"})
                addresses.insert(QString::fromLatin1(family), vaultAddresses.of(QString::fromLatin1(family), false));
            if (m_config.get())
                addresses.insert(QStringLiteral("btc"), vaultAddresses.of(QStringLiteral("btc"), m_config.get()->isTestnet()));
            m_addresses.set(addresses);
        } catch (const WalletException& e) {
            if (!guard || stale(gen)) co_return;
            m_needsRepair.set(e.error() == WalletError::needsRepair);
            fromRecord = true;
        } catch (...) {
            if (!guard || stale(gen)) co_return;
            fromRecord = true;
        }
        // Both handlers end here: the addresses last registered stand in for the ones the vault
        // did not give. They are then compared with the same record, so no family is reported as
        // unregistered. A vault in need of repair has its own flag and gets no address error.
        if (fromRecord) {
            QMap<QString, QString> addresses;
            for (const char* family : wallet_controller_detail::kFamilies) {
                const QString a = store.registeredAddress(QString::fromLatin1(family), m_viewNet.get());
                if (!a.isEmpty()) addresses.insert(QString::fromLatin1(family), a);
            }
            m_addresses.set(addresses);
            if (!m_needsRepair.get()) m_addressError.set(zk::tr(QStringLiteral("wallet_addr_failed")));
        }
        // Done before the phase turns ready, so the first drawing already leaves out families
        // whose address does not match.
        checkRegistered(store);
        m_phase.set(WalletPhase::ready);
        const QString sn = m_sn;
        // Tests the guard first, because the sync may still ask after the controller is gone.
        auto isStale = [guard, gen, sn]() { return !guard || guard->stale(gen) || guard->m_sn != sn; };
        auto syncing = walletSyncRegistered(store, families(), *m_deps.repo, m_viewNet.get(), isStale);
        const bool changed = co_await syncing;
        if (!guard || stale(gen)) co_return;
        // The sync changed the stored registrations, so the families left out above may be allowed
        // in now.
        if (changed) checkRegistered(store);
    } else {
        m_addresses.set({});
        m_unregistered.set({});
        m_phase.set(WalletPhase::empty);
        const QString sn = m_sn;
        // Runs beside the load. Its two tests let it act only for this account and load, and only
        // while the page is still empty.
        launch(m_adopt->check(
            sn, [this, gen, sn] { return !stale(gen) && m_sn == sn; },
            [this] { return m_phase.get() == WalletPhase::empty; }));
        // The phase must already be empty here, since the sources ask for it when they choose what
        // to show.
        m_src->resolve(false);
        launch(extOnLoad());
        // Neither a local wallet nor an external one: there is nothing to price, and no timer is
        // started.
        if (!source().get().isExternal()) {
            refreshOtherNet();
            co_return;
        }
    }
    // The empty branch has already resolved its source, so this covers only the ready and
    // read-only phases.
    if (m_phase.get() != WalletPhase::empty) {
        m_src->resolve(false);
        launch(extOnLoad());
    }

    refreshOtherNet();
    if (m_config.get()) {
        // Both tasks are started before either is awaited, so prices and balances load side by
        // side.
        auto pricing = loadPrices(gen);
        auto balancing = refreshBalances();
        co_await pricing;
        co_await balancing;
        if (!guard) co_return;
    }
    if (stale(gen)) co_return;
    // Launched instead of awaited, so a slow relay call does not hold back the timers.
    if (m_phase.get() == WalletPhase::ready) {
        launch(pullRelay());
        launch(flushRelay());
    }
    startTimers();
}

// Compares the normalized forms, so a mere difference in spelling does not count. Families without
// a local address are passed over rather than reported.
void WalletController::checkRegistered(const WalletStore& store) {
    QStringList out;
    const QMap<QString, QString>& addresses = m_addresses.get();
    for (const QString& family : families()) {
        const QString local = addresses.value(family);
        if (local.isEmpty()) continue;
        const QString registered = store.registeredAddress(family, m_viewNet.get());
        if (WalletStore::normalize(family, registered) != WalletStore::normalize(family, local)) out << family;
    }
    m_unregistered.set(out);
}

// Makes m_config hold the configuration of the viewed net and returns true; false means there is
// none or a newer load took over. "fresh" skips the held copy but keeps it as a reserve in case
// the fetch fails.
QCoro::Task<bool> WalletController::ensureConfig(quint64 gen, bool fresh) {
    QPointer<WalletController> guard = this;
    const WalletNet net = m_viewNet.get();
    const std::optional<WalletConfig> cached =
        m_configs.contains(net) ? std::optional<WalletConfig>(m_configs.value(net)) : std::nullopt;
    if (cached && !fresh) {
        m_config.set(cached);
        co_return true;
    }
    auto fetching = m_deps.repo->config(net);
    const Reply<WalletConfig> reply = co_await fetching;
    if (!guard || stale(gen)) co_return false;
    const std::optional<WalletConfig> parsed = reply.result.isSuccess() ? reply.value : std::nullopt;
    const bool unavailable = reply.result.key() == QLatin1String("wallet.net_unavailable");
    // The testnet is given up in three cases: the server says the net is unavailable, it answers
    // for another net, or it reports the testnet as not open. Any other failure keeps the choice.
    if (net == WalletNet::testnet &&
        ((!reply.result.isSuccess() && unavailable) ||
         (parsed && (!parsed->servesNet(WalletNet::testnet) || !parsed->testnetOpen())))) {
        // An answer meant for the testnet may be the mainnet's. It is kept before falling back,
        // which spares the second call a fetch.
        if (parsed && parsed->servesNet(WalletNet::mainnet)) m_configs.insert(WalletNet::mainnet, *parsed);
        auto falling = fallBackToMainnet();
        co_await falling;
        if (!guard || stale(gen)) co_return false;
        // Goes at most one level deep, because the viewed net is now the mainnet and the branch
        // above applies only to the testnet.
        auto again = ensureConfig(gen, false);
        const bool ok = co_await again;
        co_return ok;
    }
    if (parsed && parsed->servesNet(net)) {
        m_configs.insert(net, *parsed);
        m_config.set(parsed);
        m_configError.set({});
        co_return true;
    }
    if (!cached) {
        m_config.set(std::nullopt);
        // A configuration for the wrong net came with a successful reply, which has no failure to
        // quote, so the general text is used.
        m_configError.set(parsed ? zk::tr(QStringLiteral("wallet_load_failed")) : msg(reply.result));
        co_return false;
    }
    // The fetch failed but an older configuration exists: it stays in use and no error is shown.
    m_config.set(cached);
    co_return true;
}

// The choice in memory changes first, so this page views the mainnet even if the write below
// fails. m_fellBack tells the page that the switch was not the user's; selectViewNet() clears it.
QCoro::Task<> WalletController::fallBackToMainnet() {
    m_pickedNet = WalletNet::mainnet;
    m_pickedNetSn = m_sn;
    m_viewNet.set(WalletNet::mainnet);
    m_config.set(m_configs.contains(WalletNet::mainnet)
                     ? std::optional<WalletConfig>(m_configs.value(WalletNet::mainnet))
                     : std::nullopt);
    m_fellBack.set(true);
    try {
        m_deps.stores->of(m_sn).setViewNet(WalletNet::mainnet);
    } catch (...) {
        // A failed write only means the next start views the testnet again.
    }
    co_return;
}

// True means the switch has begun, not that the new net has loaded. The same net, or a testnet not
// known to be open, is refused.
QCoro::Task<bool> WalletController::selectViewNet(WalletNet net) {
    if (m_closed || net == m_viewNet.get()) co_return false;
    if (net == WalletNet::testnet && !testnetOpen()) co_return false;
    m_fellBack.set(false);
    if (!m_sn.isEmpty()) {
        try {
            m_deps.stores->of(m_sn).setViewNet(net);
        } catch (...) {
            // The in-memory pick below still holds for this page.
        }
    }
    // Set before load(), which reads this pair to decide which net to view.
    m_pickedNet = net;
    m_pickedNetSn = m_sn;
    m_viewNet.set(net);
    // Dropping the held copy makes the load fetch this net's configuration anew.
    m_configs.remove(net);
    m_config.set(std::nullopt);
    launch(load());
    co_return true;
}

QCoro::Task<> WalletController::selectViewNetTask(WalletNet net) {
    auto selecting = selectViewNet(net);
    co_await selecting;
}

QCoro::Task<> WalletController::chooseNetTask() {
    if (m_closed) co_return;
    // Without a dialog the choice is simply the other net, if it may be opened.
    if (!m_deps.askNet) {
        if (!canOpenOtherNet()) co_return;
        auto switching = selectViewNet(otherNet());
        co_await switching;
        co_return;
    }
    QPointer<WalletController> guard = this;
    const WalletNet viewed = homeNet();
    // Empty means it is not known yet whether the testnet is open, which is different from closed.
    const std::optional<bool> open = m_config.get() ? std::optional<bool>(testnetOpen()) : std::nullopt;
    auto asking = m_deps.askNet(viewed, open);
    const std::optional<WalletNet> picked = co_await asking;
    // The net is read again because a load may have changed it while the dialog was open.
    if (!guard || m_closed || !picked || *picked == homeNet()) co_return;
    auto selecting = selectViewNet(*picked);
    co_await selecting;
}

// Refreshes in place when the page stands on the same net as before; otherwise it loads
// everything.
QCoro::Task<> WalletController::refreshAll(bool freshConfig) {
    QPointer<WalletController> guard = this;
    if (m_closed || !showsWallet()) co_return;
    const quint64 gen = m_gen.current();
    const bool hadConfig = m_config.get().has_value();
    const WalletNet net = m_viewNet.get();
    auto configuring = ensureConfig(gen, freshConfig);
    const bool ok = co_await configuring;
    if (!guard || !ok || stale(gen)) co_return;
    // If there was no configuration, or ensureConfig() fell back from testnet to mainnet, the
    // addresses on the page may not fit the net, so only a full load will do.
    if (hadConfig && net == m_viewNet.get()) {
        refreshOtherNet();
        auto pricing = loadPrices(gen);
        auto balancing = refreshBalances();
        co_await pricing;
        co_await balancing;
    } else {
        auto loading = load();
        co_await loading;
    }
}

// Takes down what the run is for, so that a late balance can be told apart. Without a
// configuration there are no networks to ask, and a finished task is returned.
QCoro::Task<> WalletController::refreshBalances() {
    if (m_closed || !m_config.get()) return readyTask();
    const quint64 gen = m_gen.current();
    const QString sn = m_sn;
    const WalletSource shown = source().get();
    WalletBalanceRun run;
    run.networks = netsOf(shown);
    run.net = m_viewNet.get();
    run.address = shown.isExternal() ? shown.address : QString();
    QPointer<WalletController> guard = this;
    run.current = [guard, gen, sn, key = shown.key()] {
        // Asks for the account directly instead of reading m_sn, which catches a change of account
        // that no load has followed yet. A new load or another source also ends the run.
        return guard && !guard->stale(gen) && guard->m_deps.accountSn() == sn && guard->source().get().key() == key;
    };
    return m_bal->refresh(std::move(run));
}

QCoro::Task<> WalletController::loadPrices(quint64 gen) {
    if (unpriced()) return readyTask();
    QPointer<WalletController> guard = this;
    return m_bal->loadPrices(m_fiat.get(), [guard, gen] { return guard && !guard->stale(gen); });
}

// Counts the pending transactions of the net not in view, as a hint that something is still open
// there.
void WalletController::refreshOtherNet() {
    const quint64 seq = ++m_otherNetSeq;
    if (m_sn.isEmpty() || m_closed) {
        m_otherNetPending.set(0);
        return;
    }
    const QString wire = walletNetText(otherNet());
    int count = 0;
    try {
        for (const WalletPendingTx& tx : m_deps.stores->of(m_sn).pending())
            if (tx.net == wire) ++count;
    } catch (...) {
        // A store that cannot be read, even halfway through, gives 0 rather than a partial count.
        count = 0;
    }
    if (seq == m_otherNetSeq && walletNetText(otherNet()) == wire) m_otherNetPending.set(count);
}

// Counts the requests still pending or claimed. It checks the account and not the generation, so a
// reload for the same account does not waste the reply; a failed call keeps the last count.
QCoro::Task<> WalletController::pullRelay() {
    QPointer<WalletController> guard = this;
    if (m_closed || !m_canSign) co_return;
    const QString sn = m_sn;
    auto listing = m_deps.repo->signList();
    const Reply<QList<WalletRelayRequest>> reply = co_await listing;
    if (!guard || m_closed || m_sn != sn) co_return;
    if (!reply.result.isSuccess() || !reply.value) co_return;
    int open = 0;
    for (const WalletRelayRequest& r : *reply.value)
        if (r.state == WalletRelayState::pending || r.state == WalletRelayState::claimed) ++open;
    m_relayCount.set(open);
}

// Needs no guard, because no member is touched after the await.
QCoro::Task<> WalletController::flushRelay() {
    if (m_closed || !m_canSign || m_sn.isEmpty() || !m_deps.flushRelay) co_return;
    try {
        auto flushing = m_deps.flushRelay(m_sn);
        co_await flushing;
    } catch (const std::exception& e) {
        // The next load or return to the front tries again.
        qInfo().noquote() << QStringLiteral("wallet home: the report run failed: ") + QString::fromUtf8(e.what());
    }
}

// Stops first, so repeated calls never leave two sets of timers running.
void WalletController::startTimers() {
    stopTimers();
    if (m_closed || !m_shown || !m_foreground || !showsWallet()) return;
    QPointer<WalletController> self = this;
    m_balanceTimer = m_deps.time.periodic(kBalancePeriodMs, [self] {
        if (self) self->launch(self->refreshBalances());
    });
    // Relay requests are polled only for a local wallet that can sign; read-only and external
    // views refresh balances alone.
    if (m_phase.get() == WalletPhase::ready) {
        m_relayTimer = m_deps.time.periodic(kRelayPeriodMs, [self] {
            if (self) self->launch(self->pullRelay());
        });
    }
}

void WalletController::stopTimers() {
    m_balanceTimer.reset();
    m_relayTimer.reset();
}

void WalletController::resume(bool freshConfig) {
    if (m_closed || !m_shown || !m_foreground || !showsWallet()) return;
    // Read before refreshAll() starts, since that can lead into load(), which sets the phase to
    // loading.
    const WalletPhase phase = m_phase.get();
    launch(refreshAll(freshConfig));
    if (phase == WalletPhase::ready) launch(pullRelay());
    startTimers();
}

// An empty or failed page loads from the start, and that load sets its own timers. In other phases
// a light refresh with the held configuration is enough.
void WalletController::onShown() {
    m_shown = true;
    // Back from the setup pages: a wallet made or imported there shows at once.
    const WalletPhase p = m_phase.get();
    if (!m_closed && (p == WalletPhase::empty || p == WalletPhase::error)) {
        launch(load());
        return;
    }
    resume(false);
}

void WalletController::onHidden() {
    m_shown = false;
    stopTimers();
}

// Returning counts only after having been away, so a repeated resumed state does nothing, and
// states not named here change nothing.
void WalletController::onAppState(AppLifecycle::State state) {
    using S = AppLifecycle::State;
    if (state == S::hidden || state == S::paused || state == S::detached) {
        m_foreground = false;
        stopTimers();
    } else if (state == S::resumed && !m_foreground) {
        m_foreground = true;
        // The report run and the sweep happen even when another page is in front; resume() is the
        // one that checks whether this page is shown.
        if (m_phase.get() == WalletPhase::ready) launch(flushRelay());
        launch(m_extPend->sweep());
        // The configuration may have aged in the background, so it is fetched again here, unlike
        // in onShown().
        resume(true);
    }
}

void WalletController::retryRegister() {
    if (m_registering.get() || !m_deps.retryRegister) return;
    launch(retryRegisterTask());
}

QCoro::Task<> WalletController::retryRegisterTask() {
    QPointer<WalletController> guard = this;
    m_registering.set(true);
    // The error is held until the flag is cleared; otherwise a failed attempt would block every
    // later one through the test in retryRegister().
    const Caught<void> ran = co_await caught(m_deps.retryRegister);
    if (!guard) co_return;
    m_registering.set(false);
    ran.rethrow();
    // A full load compares the addresses again and brings back the networks left out until now.
    if (!m_closed) launch(load());
}

// Returns an empty function for a route that is not registered, so the caller can tell there is
// nowhere to go. The arguments are built when the action runs, not when it is made.
std::function<void()> WalletController::action(RouteId id, std::function<std::any()> arguments) {
    if (!routeRegistered(id)) return {};
    QPointer<WalletController> self = this;
    return [self, id, arguments] {
        if (!self || !self->m_deps.go) return;
        self->m_deps.go(id, arguments ? arguments() : std::any(QVariantMap{}));
    };
}

void WalletController::selectTab(const QString& key) {
    m_tabKey.set(key);
    if (m_deps.prefs) m_deps.prefs->put(wallet_controller_detail::kHomeTabKey, toStd(key));
}

void WalletController::setShowZero(bool on) {
    m_showZero.set(on);
    if (m_deps.prefs) m_deps.prefs->put(wallet_controller_detail::kShowZeroKey, on);
}

void WalletController::openFxSource() {
    const std::optional<WalletFx> fx = fxSource();
    if (fx && !fx->url.isEmpty() && m_deps.openUrl) m_deps.openUrl(fx->url);
}

void WalletController::go(RouteId id, QVariantMap arguments) {
    if (m_deps.go) m_deps.go(id, std::any(std::move(arguments)));
}
// The two overloads put different types into the std::any. The receiver must cast to exactly the
// one its route expects: a map or an account argument.
void WalletController::go(RouteId id, WalletAccountArg account) {
    if (m_deps.go) m_deps.go(id, std::any(std::move(account)));
}

// Creating and importing both lead through the introduction first when the vault is software.
void WalletController::openCreate() {
    go(m_soft.get() ? RouteId::mainWalletSoftIntro : RouteId::mainWalletCreate);
}
void WalletController::openImport() {
    go(m_soft.get() ? RouteId::mainWalletSoftIntro : RouteId::mainWalletImport);
}
void WalletController::openSoftIntro() { go(RouteId::mainWalletSoftIntro); }
void WalletController::openBackup() { go(RouteId::mainWalletBackup); }
void WalletController::openSettings() { go(RouteId::mainWalletSettings); }
// The shown source's own address and history: an external one's, else the local wallet's.
WalletAccountArg WalletController::accountArgAt(const QString& networkKey) const {
    WalletAccountArg arg = source().get().isExternal() ? extAccountArg(source().get()) : localAccountArg();
    arg.network = networkKey.isEmpty() ? std::nullopt : std::optional<QString>(networkKey);
    return arg;
}
void WalletController::openReceive(const QString& networkKey) {
    go(RouteId::mainWalletReceive, accountArgAt(networkKey));
}
void WalletController::openHistory(const QString& networkKey) {
    go(RouteId::mainWalletHistory, accountArgAt(networkKey));
}
void WalletController::openSend(const QString& networkKey, const QString& contract) {
    // An external source pays through its own flow, never from the local keys.
    if (source().get().isExternal()) {
        openExtSend(source().get());
        return;
    }
    // Unknown values are left out of the map rather than sent as empty texts.
    QVariantMap args;
    if (!networkKey.isEmpty()) args.insert(QStringLiteral("network"), networkKey);
    if (!contract.isEmpty()) args.insert(QStringLiteral("contract"), contract);
    go(RouteId::mainWalletSend, args);
}
void WalletController::openAddToken() {
    // Tokens are added to one network: from the all-networks tab, to the first.
    QString network = m_tabKey.get();
    if (network.isEmpty()) {
        const QList<WalletNetwork> tabs = tabNetworks();
        if (!tabs.isEmpty()) network = tabs.first().key;
    }
    openAddToken(network);
}
// The net goes along with the key so that the page opens on the net being viewed here.
void WalletController::openAddToken(const QString& network) {
    QVariantMap args;
    if (!network.isEmpty()) args.insert(QStringLiteral("network"), network);
    args.insert(QStringLiteral("net"), walletNetText(m_viewNet.get()));
    go(RouteId::mainWalletAddToken, args);
}
void WalletController::openRelayList() { go(RouteId::mainWalletRelayList); }
// The tab is remembered across starts and may name a network not shown now; it is passed on only
// if it is among the shown ones.
void WalletController::openRelayCreate() {
    QVariantMap args;
    for (const WalletNetwork& n : shownNetworks())
        if (!m_tabKey.get().isEmpty() && n.key == m_tabKey.get()) args.insert(QStringLiteral("network"), n.key);
    args.insert(QStringLiteral("net"), walletNetText(m_viewNet.get()));
    go(RouteId::mainWalletRelayCreate, args);
}

// An external source has one address for all its networks, while the local wallet has one per
// family. The result is empty when the family has none, and copyAddress() then does nothing.
QString WalletController::addressOf(const WalletNetwork& network) const {
    if (source().get().isExternal()) return source().get().address;
    return m_addresses.get().value(network.family);
}

void WalletController::copyAddress(const WalletNetwork& network) {
    const QString text = addressOf(network);
    if (text.isEmpty()) return;
    // A missing copy function is reported as a failed copy, so the user is not told that something
    // was copied.
    const bool ok = m_deps.copy && m_deps.copy(text);
    if (!m_deps.say || m_closed) return;
    if (ok) m_deps.say(zk::tr(QStringLiteral("copied")), MessageType::success);
    else m_deps.say(zk::tr(QStringLiteral("wallet_receive_copy_failed")), MessageType::fail);
}

}  // namespace zk
