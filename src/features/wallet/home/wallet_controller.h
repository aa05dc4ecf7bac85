// The wallet home ("/main/wallet", and its copy under the tag "pay" on the Pay
// tab's "/pay/pay_wallet"): the account's own-key wallet with its addresses,
// the configuration of the viewed net (falling back to the mainnet when the
// testnet is not served), balances and prices, and the phase the page shows.
// Balances refresh every 30 s and open sign requests every 15 s, only while the
// page is shown and the app is in front. Every load takes a generation; a
// reply of an older load, another account or a closed page changes nothing.
#pragma once

#include "core/async_util.h"
#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "core/net/app_lifecycle.h"
#include "features/wallet/home/wallet_home_adopt.h"
#include "features/wallet/home/wallet_home_balances.h"
#include "features/wallet/home/wallet_home_ext_pending.h"
#include "features/wallet/home/wallet_home_sources.h"
#include "models/wallet/common/wallet_amount.h"
#include "models/wallet/common/wallet_config.h"
#include "models/wallet/common/wallet_exception.h"
#include "models/wallet/common/wallet_net.h"
#include "models/wallet/common/wallet_source.h"
#include "platform/wallet_signer.h"
#include "routing/app_pages.h"
#include "services/account/step_up/wallet_ports.h"
#include "services/wallet/state/wallet_assets.h"
#include "services/wallet/state/wallet_homes.h"
#include "models/wallet/common/wallet_records.h"
#include "services/wallet/ext/ext_pending_doc.h"

#include <QMap>
#include <QStringList>
#include <QVariantMap>

#include <any>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class KvBox;
class PageChrome;
class ExtWalletService;
class ShellSlot;
class WalletAutoLock;
class WalletRepository;
class WalletStore;
class WalletStores;

enum class WalletPhase { loading, error, empty, readOnly, ready };

// What the home is built with; the wallet home's register function fills it.
struct WalletHomeDeps {
    IWalletSigner* channel = nullptr;      // required
    const WalletStores* stores = nullptr;  // required
    WalletRepository* repo = nullptr;      // required
    AppLifecycle* lifecycle = nullptr;     // none: always in front, no auto-lock
    TimeSource time;
    std::function<QString()> accountSn;  // "" when signed out
    std::function<void(QString text, MessageType type)> say;
    // The registration's "try again" (runs it behind the password sheet).
    std::function<QCoro::Task<>()> retryRegister;
    // Opens a route; the arguments are a QVariantMap or a page's own record (WalletAccountArg).
    std::function<void(RouteId, std::any arguments)> go;
    std::function<void(QString url)> openUrl;  // the external browser
    std::function<bool(QString text)> copy;    // the clipboard; false when it refused
    KvBox* prefs = nullptr;                    // the device's default box; none: nothing remembered
    WalletHomes* homes = nullptr;              // none: not listed among the live homes
    const ShellSlot* shell = nullptr;          // the bar of the shell the page sits in
    // Reports the sign requests this device broadcast but the server has not
    // heard of (the process's one reporter); none: nothing reported from here.
    std::function<QCoro::Task<>(QString sn)> flushRelay;
    ExtWalletService* ext = nullptr;           // none: the local wallet is the only payer source
    // Asks the server for receipts of the account's external payments no send page follows;
    // onSeen gets each seen on chain for the first time. None: nothing swept.
    std::function<QCoro::Task<int>(QString sn, std::function<void(const ExtPendingTx&)> onSeen)> extSweep;
    // The payer source sheet; none: the source cannot be picked.
    std::function<QCoro::Task<std::optional<WalletSource>>(WalletSourcePick)> pickSource;
    // The wallet made at sign-in, staged until it joins the account: whether one waits for
    // the account, resuming it (behind its password; none when cancelled) and giving it up
    // (after a confirmation; true when dropped). None: no adoption is offered.
    std::function<QCoro::Task<bool>(QString sn)> adoptPending;
    std::function<QCoro::Task<std::optional<WalletAdoptAnswer>>(QString sn)> resumeAdopt;
    std::function<QCoro::Task<bool>(QString sn)> abandonAdopt;
    // Whether the app has a page for the route; none: every route has one.
    std::function<bool(RouteId)> routeRegistered;
    // The net sheet: the viewed net and whether the server offers the testnet
    // (none: not known yet); answers the picked net, none when dismissed.
    // None: the badge switches straight to the other net.
    std::function<QCoro::Task<std::optional<WalletNet>>(WalletNet viewed, std::optional<bool> testnetOpen)> askNet;
};

class WalletController : public BaseController, public WalletHomeHandle {
    Q_OBJECT
public:
    static constexpr qint64 kBalancePeriodMs = 30000;
    static constexpr qint64 kRelayPeriodMs = 15000;

    // tag: "" on "/main/wallet", "pay" on the Pay tab.
    explicit WalletController(WalletHomeDeps deps, QString tag = {}, QObject* parent = nullptr);
    ~WalletController() override;

    void onInit() override;
    void onClose() override;

    const Rx<WalletPhase>& phase() const { return m_phase; }
    const Rx<QString>& error() const { return m_error; }
    const Rx<QMap<QString, QString>>& addresses() const { return m_addresses; }
    const Rx<QStringList>& unregistered() const { return m_unregistered; }
    const Rx<bool>& registering() const { return m_registering; }
    const Rx<bool>& needsRepair() const { return m_needsRepair; }
    const Rx<bool>& backedUp() const { return m_backedUp; }
    const Rx<std::optional<WalletConfig>>& config() const { return m_config; }
    const QMap<WalletNet, WalletConfig>& configs() const { return m_configs; }
    const Rx<WalletNet>& viewNet() const { return m_viewNet; }
    const Rx<bool>& fellBack() const { return m_fellBack; }
    const Rx<std::optional<WalletPrices>>& prices() const { return m_bal->prices(); }
    const Rx<QMap<QString, QList<WalletBalance>>>& balances() const { return m_bal->balances(); }
    const Rx<QMap<QString, QString>>& balanceErrors() const { return m_bal->errors(); }
    const Rx<QString>& configError() const { return m_configError; }
    const Rx<QString>& addressError() const { return m_addressError; }
    const Rx<QString>& fiat() const { return m_fiat; }
    const Rx<bool>& soft() const { return m_soft; }
    const Rx<QString>& busyText() const { return m_busyText; }
    const Rx<WalletVaultStatus>& vaultStatus() const { return m_vaultStatus; }
    const Rx<int>& relayCount() const { return m_relayCount; }
    const Rx<bool>& adoptPending() const { return m_adopt->pending(); }
    const Rx<bool>& adoptBusy() const { return m_adopt->busy(); }
    const Rx<int>& otherNetPending() const { return m_otherNetPending; }
    const Rx<QString>& tabKey() const { return m_tabKey; }
    const Rx<bool>& showZero() const { return m_showZero; }
    // Payer sources and external wallets.
    const Rx<WalletSource>& source() const { return m_src->source(); }
    const Rx<bool>& localSetup() const { return m_src->localSetup(); }
    const Rx<bool>& extPending() const { return m_extPend->pending(); }
    const Rx<QString>& extOrphan() const { return m_extPend->orphan(); }
    const Rx<QList<ExtAlert>>& extAlerts() const { return m_extPend->alerts(); }
    const Rx<QString>& extChangedAddress() const { return m_src->changedAddress(); }
    // Moves on whenever the external-wallet service's list, list state or connections change.
    const Rx<int>& extRevision() const { return m_src->revision(); }
    // Any of the above changed: views that draw derived rows rebuild on it.
    const Rx<int>& revision() const { return m_revision; }
    const QString& tag() const { return m_tag; }

    WalletNet otherNet() const;
    // The net of the loaded configuration (the testnet for any non-mainnet one), else the viewed net.
    WalletNet homeNet() const;
    bool unpriced() const { return homeNet() == WalletNet::testnet; }
    bool testnetOpen() const;
    bool canOpenOtherNet() const;
    bool showsWallet() const;
    bool closed() const { return m_closed; }

    ExtWalletService* ext() const { return m_deps.ext; }
    bool hasLocal() const;
    bool extVisible() const { return m_viewNet.get() == WalletNet::mainnet; }
    bool extAvailable() const { return m_src->extAvailable(); }
    QList<WalletSource> sources() const { return m_src->list(); }
    bool sourceTappable() const { return m_src->tappable(); }
    std::optional<WalletSource> extSource() const { return m_src->extSource(); }
    bool canCreateLocal() const { return m_phase.get() == WalletPhase::empty && m_canSign; }
    bool extListFailed() const { return m_src->listFailed(); }
    bool showExtListError() const { return m_src->showListError(); }
    QList<WalletNetwork> extNetworks(const WalletSource& source) const { return m_src->extNetworks(source); }
    QString extChainName(qint64 chainId) const { return walletExtChainName(m_config.get(), chainId); }
    QString sourceAsset(const WalletSource& source) const { return m_src->assetOf(source); }
    QString extAlertUrl(const ExtAlert& alert) const;
    // The history and receive pages' argument: an external source with the open tab, or the
    // local wallet with the open tab and the shown net.
    WalletAccountArg extAccountArg(const WalletSource& source) const;
    WalletAccountArg localAccountArg() const;
    // The argument for the shown source at a network ("" : none named).
    WalletAccountArg accountArgAt(const QString& networkKey) const;

    // Rows, sections and totals of the shown networks.
    QList<WalletNetwork> shownNetworks() const;
    QList<WalletAsset> assets() const;
    QList<WalletAssetSection> allSections() const;
    QList<WalletAsset> assetsOf(const QString& networkKey) const;
    WalletTotals totals() const;
    bool fiatNoQuote() const { return walletFiatNoQuote(prices().get(), m_fiat.get()); }
    bool pricesEmpty() const { return prices().get() && walletPricesEmpty(*prices().get()); }
    std::optional<WalletFx> fxSource() const { return walletFxFor(prices().get(), m_fiat.get()); }
    // The chain tabs: the top-level networks of the shown ones.
    QList<WalletNetwork> tabNetworks() const;

    QCoro::Task<> load() override;
    QCoro::Task<> refreshAll(bool freshConfig = false) override;
    std::optional<WalletConfig> cachedConfig(WalletNet net) const override {
        return m_configs.contains(net) ? std::optional<WalletConfig>(m_configs.value(net)) : std::nullopt;
    }
    QCoro::Task<> refreshBalances();
    QCoro::Task<bool> selectViewNet(WalletNet net);

    // Intents of the page.
    void reload() { launch(load()); }
    // The send page after a transfer: balances only.
    void refreshBalancesNow() { launch(refreshBalances()); }
    bool balancesBusy() const { return m_bal->busy(); }
    void pullToRefresh() { launch(refreshAll(false)); }
    void retryConfig() { launch(refreshAll(false)); }
    void openOtherNet() { launch(selectViewNetTask(otherNet())); }
    void pickNet(WalletNet net) { launch(selectViewNetTask(net)); }
    // The net badge: asks for the net, then views the one picked if it differs.
    void chooseNet() { launch(chooseNetTask()); }
    void retryRegister();
    QCoro::Task<> resumeAdopt() { return m_adopt->resume(m_sn); }
    QCoro::Task<> abandonAdopt() { return m_adopt->abandon(m_sn); }
    void resumeAdoptNow() { launch(resumeAdopt()); }
    void abandonAdoptNow() { launch(abandonAdopt()); }
    bool routeRegistered(RouteId id) const { return !m_deps.routeRegistered || m_deps.routeRegistered(id); }
    // Opens the route with the arguments built at tap time; none when the app has no page
    // for it, so the control is shown disabled.
    std::function<void()> action(RouteId id, std::function<std::any()> arguments = {});
    // An intent bound to a route: itself when the route has a page, else none.
    std::function<void()> actionOr(RouteId id, std::function<void()> run) const {
        return routeRegistered(id) ? std::move(run) : std::function<void()>{};
    }
    void selectTab(const QString& key);
    void setShowZero(bool on);
    void openFxSource();
    void openCreate();
    void openImport();
    void openSoftIntro();
    void openBackup();
    void openSettings();
    void openReceive(const QString& networkKey = {});
    void openHistory(const QString& networkKey = {});
    void openSend(const QString& networkKey = {}, const QString& contract = {});
    void openAddToken();
    void openAddToken(const QString& networkKey);
    void openRelayList();
    // A sign request for the key-holding device, on the chosen tab's network of the viewed net.
    void openRelayCreate();
    // A network tab's address: the shown source's (an external one serves every EVM network).
    QString addressOf(const WalletNetwork& network) const;
    void copyAddress(const WalletNetwork& network);
    // Payer sources.
    void pickSource() { launch(pickSourceTask()); }
    QCoro::Task<> pickSourceTask();
    QCoro::Task<> selectSource(WalletSource source);
    void showLocalSetup();
    void retryExtList();
    void openExtConnect(const QString& address = {});
    void openExtSend(const WalletSource& source);
    void openExtPending(const WalletSource& source);
    void openExtOrphan();
    void openExtDetail(const WalletSource& source);
    void openExtAlert(const QString& url);
    void dismissExtAlert(const ExtAlert& alert) { launch(dismissExtAlertTask(alert)); }
    QCoro::Task<> dismissExtAlertTask(ExtAlert alert) { return m_extPend->dismiss(std::move(alert)); }
    QCoro::Task<> refreshExtPending() { return m_extPend->refresh(); }

    // The page's visibility gate and the app's life cycle.
    void onShown();
    void onHidden();
    void onAppState(AppLifecycle::State state);
    bool timersRunning() const { return static_cast<bool>(m_balanceTimer); }
    bool relayTimerRunning() const { return static_cast<bool>(m_relayTimer); }

protected:
    void retranslate() override;

private:
    const WalletHomeRows& homeRows() const {
        return m_bal->rows(shownNetworks(), m_fiat.get(), unpriced(), m_showZero.get());
    }
    QCoro::Task<> selectViewNetTask(WalletNet net);
    QCoro::Task<> chooseNetTask();
    QCoro::Task<bool> ensureConfig(quint64 gen, bool fresh);
    QCoro::Task<> fallBackToMainnet();
    QCoro::Task<> loadPrices(quint64 gen);
    QCoro::Task<> pullRelay();
    QCoro::Task<> flushRelay();
    QCoro::Task<> retryRegisterTask();
    void refreshOtherNet();
    void checkRegistered(const WalletStore& store);
    void startTimers();
    void stopTimers();
    void resume(bool freshConfig);
    bool stale(quint64 gen) const { return m_closed || !m_gen.isCurrent(gen); }
    void fail(const QString& text);
    QString msg(const Result& result) const;
    QStringList families() const;
    void bump() { m_revision.set(m_revision.get() + 1); }
    void go(RouteId id, QVariantMap arguments = {});
    void go(RouteId id, WalletAccountArg account);
    // The shown source became another (WalletHomeSourcesDeps::switched).
    void onSourceSwitched(bool refresh);
    QCoro::Task<> extOnLoad();
    QList<WalletNetwork> netsOf(const WalletSource& source) const;

    WalletHomeDeps m_deps;
    QString m_tag;
    Rx<WalletPhase> m_phase{WalletPhase::loading};
    Rx<QString> m_error;
    Rx<QMap<QString, QString>> m_addresses;
    Rx<QStringList> m_unregistered;
    Rx<bool> m_registering{false};
    Rx<bool> m_needsRepair{false};
    Rx<bool> m_backedUp{true};
    Rx<std::optional<WalletConfig>> m_config;
    QMap<WalletNet, WalletConfig> m_configs;
    Rx<WalletNet> m_viewNet{WalletNet::mainnet};
    Rx<bool> m_fellBack{false};
    std::optional<WalletNet> m_pickedNet;
    QString m_pickedNetSn;
    Rx<QString> m_configError;
    Rx<QString> m_addressError;
    Rx<QString> m_fiat;
    bool m_canSign = false;
    Rx<bool> m_soft{false};
    Rx<QString> m_busyText{QStringLiteral("wallet_reading")};
    Rx<WalletVaultStatus> m_vaultStatus;
    Rx<int> m_relayCount{0};
    std::unique_ptr<WalletHomeBalances> m_bal;
    std::unique_ptr<WalletHomeSources> m_src;
    std::unique_ptr<WalletHomeAdopt> m_adopt;
    std::unique_ptr<WalletHomeExtPending> m_extPend;
    Rx<int> m_otherNetPending{0};
    quint64 m_otherNetSeq = 0;
    Rx<QString> m_tabKey;
    Rx<bool> m_showZero{false};
    Rx<int> m_revision{0};
    std::unique_ptr<PeriodicTimer> m_balanceTimer;
    std::unique_ptr<PeriodicTimer> m_relayTimer;
    bool m_shown = true;
    bool m_foreground = true;
    bool m_closed = false;
    LoadGeneration m_gen;
    QString m_sn;
    std::unique_ptr<WalletAutoLock> m_autoLock;
    std::unique_ptr<PageChrome> m_chrome;
};

}  // namespace zk
