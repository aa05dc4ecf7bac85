// The wallet home's controller against the test peer's wallet module and a
// scripted vault, on manual time: each phase, the testnet fall-back, the
// refresh cycle only while shown and in front, dropped replies of an older
// load or another account, the coalesced balance refresh and the live list.
#include "core/platform_channel_error.h"
#include "features/wallet/home/ui/wallet_home_view.h"
#include "features/wallet/home/wallet_controller.h"
#include "features/wallet/home/wallet_history_controller.h"
#include "features/wallet/home/wallet_receive_controller.h"
#include "peer/wallet_peer.h"
#include "platform/channels/native_channel.h"
#include "repositories/repo_test_support.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/wallet/state/wallet_channel.h"
#include "services/wallet/state/wallet_store.h"
#include "services/wallet/state/wallet_store_fixture.h"
#include "support/block_fakes.h"
#include "support/manual_time.h"
#include "themes/theme_data.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_record_row.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>

namespace zk::test {
namespace wallet_controller_test {

const QString kSn = QStringLiteral("1001");
const QString kChannel = QStringLiteral("test.home/wallet");
const QString kEvm = QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94");
const QString kTron = QStringLiteral("TUEZSdKsoDHQMeZwihtdoBiN46zxhGWYdH");
const QString kBtc = QStringLiteral("bc1qcr8te4kr609gcawutmrza0j4xv80jy8z306fyu");
const QString kBtcTest = QStringLiteral("tb1q6rz28mcfaxtmd6v789l9rrlrusdprr9pqcpvkl");
const QString kSol = QStringLiteral("HAgk14JpMQLgt6rVgv7cBQFJWFto5Dqxi472uT3DKpqk");

// What answerVault does for each: wallet answers normally; noWallet says that none exists; none
// has no native side at all; failing throws on each method; broken and noAddresses report a wallet
// but throw when asked for its addresses, the first with needsRepair, the second with
// storageUnavailable.
enum class Vault { wallet, noWallet, none, broken, failing, noAddresses };

class WalletControllerTest : public RepositoryFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(RepositoryFixture::SetUp());
        ASSERT_TRUE(dir.isValid());
        // Boxes are closed before the directory changes, so that home_test opens in this test's
        // own folder.
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        env.box = []() -> KvBox& { return KvBox::open(QStringLiteral("home_test")); };
        env.lang = [] { return QStringLiteral("en"); };
        // Read at call time: assigning sn in the middle of a test switches the account for the
        // stores, the peer and the controller at once.
        env.currentSn = [this] { return std::optional<QString>(sn); };
        env.eip55 = &testEip55;
        stores = std::make_unique<WalletStores>(env);
        peer.setFallback([this](const peer::PeerRequest& request) {
            const QString path = request.path.mid(int(qstrlen("/api/v1")));
            Json body = request.body.isEmpty() ? Json::object() : bodyOf(request);
            // Answered here without asking the wallet module, so the call is recorded by hand;
            // otherwise count() would miss it.
            if (path == QLatin1String("/wallet/config") && testnetUnavailable && body.value("net", "") == "testnet") {
                wallet.calls.append({path, body, sn});
                return sealedJsonReply(Json{{"state", -1}, {"code", 1000}, {"key", "wallet.net_unavailable"},
                                            {"message", "wallet.net_unavailable"}});
            }
            if (path == QLatin1String("/wallet/config") && mainnetOnly) {
                wallet.calls.append({path, body, sn});
                // The full mainnet configuration with the list of nets cut down to one, so the
                // rest of the page works as usual.
                Json config = wallet.config(QStringLiteral("mainnet"), sn);
                config["nets"] = Json::array({"mainnet"});
                return sealedJsonReply(peer::SealedReply::success(config).map);
            }
            // Runs before the answer is built. A hook that changes sn therefore switches the
            // account while the controller still waits for this reply.
            if (path == QLatin1String("/wallet/balance") && onBalance) onBalance();
            return sealedJsonReply(wallet.answer(path, body, sn).map);
        });
        registerVault();
        repo = std::make_unique<WalletRepository>(provider.get());
        wallet.registerDemoAddresses(kSn);
    }
    void TearDown() override {
        if (controller) {
            // Must happen here and not in the destructor: homes is declared after controller and
            // would be destroyed before it. The native side and the box go only afterwards, while
            // nothing uses them any more.
            controller->onClose();
            controller.reset();
        }
        NativeChannel::unregisterNativeSide(kChannel);
        KvBox::closeAll();
        RepositoryFixture::TearDown();
    }
    // Can be called again after vault changes. The handler reads vault at each call, but moving to
    // or from none needs this, as there the channel has no native side at all.
    void registerVault() {
        NativeChannel::unregisterNativeSide(kChannel);
        if (vault == Vault::none) return;
        NativeChannel::registerNativeSide(kChannel, [this](const QString& method, const QVariant&) -> QCoro::Task<QVariant> {
            co_return answerVault(method);
        });
    }
    QVariant answerVault(const QString& method) {
        // Checked first, so that even the question whether a wallet exists fails.
        if (vault == Vault::failing) throw PlatformChannelError(QStringLiteral("storageUnavailable"), QStringLiteral("vault.io"));
        // Also true for broken and noAddresses: the home learns that there is a wallet and only
        // then fails to get its addresses.
        if (method == QLatin1String("exists")) return vault != Vault::noWallet;
        if (method == QLatin1String("status")) return QVariantMap{{QStringLiteral("failures"), 0}};
        if (method == QLatin1String("addresses")) {
            if (vault == Vault::broken) throw PlatformChannelError(QStringLiteral("needsRepair"), QStringLiteral("addresses"));
            if (vault == Vault::noAddresses) throw PlatformChannelError(QStringLiteral("storageUnavailable"), QStringLiteral("addresses"));
            return QVariantMap{{QStringLiteral("evm"), kEvm}, {QStringLiteral("tron"), kTron}, {QStringLiteral("btc"), kBtc},
                               {QStringLiteral("btc_test"), kBtcTest}, {QStringLiteral("sol"), kSol}};
        }
        // Other methods get an empty value, as on a native side that returns nothing.
        return QVariant();
    }
    // The device's record of the addresses the server holds.
    void recordRegistered() {
        // Has to run before make(). With this record the home finds its addresses known to the
        // server, and can still show them when the vault does not give them.
        WalletStore store = stores->of(kSn);
        store.setFiat(QStringLiteral("usd"));
        for (const auto& [family, address] :
             {std::pair{"evm", kEvm}, std::pair{"tron", kTron}, std::pair{"btc", kBtc}, std::pair{"sol", kSol}})
            store.setRegistered(QString::fromLatin1(family), address, WalletNet::mainnet);
        // Bitcoin has a separate address on the testnet, so it is recorded once for each net.
        store.setRegistered(QStringLiteral("btc"), kBtcTest, WalletNet::testnet);
    }
    // Replaces the channel that the controller holds as a plain pointer, so an earlier controller
    // must be closed and destroyed first. Since onInit runs here, the vault, the stores and the
    // peer's switches have to be set before the call.
    WalletController& make(QString tag = {}) {
        channel = std::make_unique<WalletChannel>(kChannel);
        WalletHomeDeps deps;
        deps.channel = channel.get();
        deps.stores = stores.get();
        deps.repo = repo.get();
        deps.time = time.source();
        deps.accountSn = [this] { return sn; };
        deps.say = [this](QString text, MessageType) { said << text; };
        deps.go = [this](RouteId id, std::any args) {
            // The three lists grow together, so their last entries belong to the same call. The
            // pointer form of any_cast gives null for another type: a map leaves the account
            // empty, an account leaves the map empty.
            opened << id;
            const auto* map = std::any_cast<QVariantMap>(&args);
            openedArgs << (map ? *map : QVariantMap());
            const auto* account = std::any_cast<WalletAccountArg>(&args);
            openedAccounts << (account ? std::optional<WalletAccountArg>(*account) : std::nullopt);
        };
        deps.homes = &homes;
        // The same box the stores use. It outlives a controller, so a second make() in one test
        // finds the tab and the switches that the first one saved.
        deps.prefs = &KvBox::open(QStringLiteral("home_test"));
        deps.flushRelay = [this](QString account) -> QCoro::Task<> {
            flushed << account;
            co_return;
        };
        // Comes last, so a test can override whatever was set above as well as add to it.
        if (moreDeps) moreDeps(deps);
        controller = std::make_unique<WalletController>(deps, std::move(tag));
        controller->onInit();
        return *controller;
    }
    // Until the load ended and, for a shown wallet, its balances came back.
    void settle(WalletController& c) {
        ASSERT_TRUE(spinUntil([&] { return c.phase().get() != WalletPhase::loading; }, 20000));
        // Without a wallet on show or without a configuration no balances will come, and waiting
        // for them would run into the time limit.
        if (!c.showsWallet() || !c.config().get()) return;
        ASSERT_TRUE(spinUntil([&] {
            // A balance error ends the wait as well. The timers are part of the condition so that
            // a later time.advance meets timers that are already set.
            return (!c.balances().get().isEmpty() || !c.balanceErrors().get().isEmpty()) && !c.balancesBusy() && c.timersRunning();
        }, 20000));
    }
    int count(const char* path) const { return wallet.count(QString::fromLatin1(path)); }

    QTemporaryDir dir;
    WalletStoreEnv env;
    std::unique_ptr<WalletStores> stores;
    std::unique_ptr<WalletRepository> repo;
    std::unique_ptr<WalletChannel> channel;
    std::unique_ptr<WalletController> controller;
    peer::WalletPeer wallet;
    ManualTime time;
    WalletHomes homes;
    Vault vault = Vault::wallet;
    QString sn = kSn;
    bool testnetUnavailable = false;
    bool mainnetOnly = false;  // the configuration offers no testnet
    std::function<void()> onBalance;
    std::function<void(WalletHomeDeps&)> moreDeps;
    QStringList said;
    QStringList flushed;  // the accounts the home asked the reporter for
    QList<RouteId> opened;
    QList<QVariantMap> openedArgs;
    QList<std::optional<WalletAccountArg>> openedAccounts;
};

TEST_F(WalletControllerTest, AWalletOnThisDeviceIsReadyWithItsAssetsBalancesAndFiatTotal) {
    recordRegistered();
    WalletController& c = make();
    ASSERT_NO_FATAL_FAILURE(settle(c));
    ASSERT_EQ(c.phase().get(), WalletPhase::ready);
    EXPECT_EQ(c.addresses().get().value(QStringLiteral("btc")), kBtc);
    EXPECT_TRUE(c.unregistered().get().isEmpty());
    EXPECT_TRUE(c.soft().get()) << "this desktop vault keeps keys in software";
    // Prices and balances arrive separately, and the total needs both. settle() is content with
    // the first balances, so this waits for all five networks.
    ASSERT_TRUE(spinUntil([&] { return c.prices().get().has_value() && c.balances().get().size() == 5; }, 20000));
    EXPECT_EQ(count("/wallet/balance"), 5) << "one request per shown network";
    const QList<WalletAssetSection> sections = c.allSections();
    ASSERT_FALSE(sections.isEmpty());
    EXPECT_EQ(sections.first().top.key, QStringLiteral("eth"));
    // A second read shares the kept list; a changed balance is read at once.
    EXPECT_EQ(c.allSections().first().groups.constData(), sections.first().groups.constData());
    const auto rowCount = [](const QList<WalletAssetSection>& list) {
        // Rows are counted through sections and groups, since a zero row may join an existing
        // group without adding a section.
        qsizetype n = 0;
        for (const WalletAssetSection& s : list)
            for (const WalletAssetGroup& g : s.groups) n += g.rows.size();
        return n;
    };
    const qsizetype shown = rowCount(sections);
    const bool zero = c.showZero().get();
    c.setShowZero(!zero);
    const QList<WalletAssetSection> other = c.allSections();
    EXPECT_NE(other.first().groups.constData(), sections.first().groups.constData()) << "built again after a change";
    EXPECT_GE(rowCount(other), shown) << "zero rows join";
    // Back to the first setting, so that the total below is checked on the list it began with.
    c.setShowZero(zero);
    EXPECT_EQ(rowCount(c.allSections()), shown);
    // 1.25 ETH at 3012.5 and 25 USDT at 1, 150 TRX at 0.1216, 0.004 BTC at 64250, 2 SOL at 148.75.
    EXPECT_EQ(c.totals().cents, QStringLiteral("436337"));
    EXPECT_FALSE(c.totals().noBalance);
    // Takes the first price request that names fiats, as not each one has to. If there is none the
    // list stays empty and the comparison fails with a readable result.
    const QStringList fiats = [&] {
        for (const auto& call : wallet.calls)
            if (call.path == QLatin1String("/wallet/prices") && call.body.contains("fiats"))
                return QStringList{QString::fromStdString(call.body["fiats"][0].get<std::string>())};
        return QStringList{};
    }();
    EXPECT_EQ(fiats, QStringList{QStringLiteral("usd")});
    EXPECT_EQ(homes.live(), QList<WalletHomeHandle*>{&c});
}

TEST_F(WalletControllerTest, PhasesForNoWalletNoVaultAndAFailingVault) {
    struct Case {
        const char* name;
        Vault vault;
        WalletPhase phase;
    };
    const Case cases[] = {
        {"no wallet", Vault::noWallet, WalletPhase::empty},
        {"no vault: read-only", Vault::none, WalletPhase::readOnly},
        {"vault fails", Vault::failing, WalletPhase::error},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Closed before make() replaces the channel under it.
        if (controller) controller->onClose();
        controller.reset();
        // Starts the counts at zero for each case; otherwise the requests of the read-only case
        // would add to those of the next.
        wallet.calls.clear();
        vault = k.vault;
        registerVault();
        // Nothing was recorded on this device here, so the read-only home can take its addresses
        // only from the server's list, which is asked once.
        WalletController& c = make();
        ASSERT_TRUE(spinUntil([&] { return c.phase().get() != WalletPhase::loading; }, 20000));
        EXPECT_EQ(c.phase().get(), k.phase);
        if (k.phase == WalletPhase::readOnly) {
            EXPECT_EQ(c.addresses().get().value(QStringLiteral("evm")), kEvm) << "the server's registered address";
            EXPECT_EQ(count("/wallet/address/list"), 1);
        }
        if (k.phase == WalletPhase::error) EXPECT_FALSE(c.error().get().isEmpty());
        if (k.phase == WalletPhase::empty) {
            EXPECT_EQ(count("/wallet/balance"), 0);
            c.openCreate();
            // The route depends on where keys are kept: openCreate leads to the introduction for
            // software keys instead of straight to a new wallet.
            EXPECT_EQ(opened.last(), RouteId::mainWalletSoftIntro) << "keys in software: the risk statements first";
        }
    }
}

TEST_F(WalletControllerTest, AVaultThatCannotGiveAddressesShowsTheRegisteredOnesOrTheRepair) {
    recordRegistered();
    vault = Vault::broken;
    registerVault();
    WalletController& c = make();
    ASSERT_NO_FATAL_FAILURE(settle(c));
    // Ready and not error: the wallet exists and the recorded addresses stand in for the ones the
    // vault would not give.
    EXPECT_EQ(c.phase().get(), WalletPhase::ready);
    EXPECT_TRUE(c.needsRepair().get());
    EXPECT_TRUE(c.addressError().get().isEmpty()) << "the repair banner says it instead";
    EXPECT_EQ(c.addresses().get().value(QStringLiteral("evm")), kEvm);
}

TEST_F(WalletControllerTest, AnUnavailableTestnetFallsBackToTheMainnetAndStoresIt) {
    recordRegistered();
    // The choice has to be in the store before make(), which reads it while loading.
    stores->of(kSn).setViewNet(WalletNet::testnet);
    testnetUnavailable = true;
    WalletController& c = make();
    ASSERT_NO_FATAL_FAILURE(settle(c));
    EXPECT_EQ(c.phase().get(), WalletPhase::ready);
    EXPECT_EQ(c.viewNet().get(), WalletNet::mainnet);
    EXPECT_TRUE(c.fellBack().get());
    ASSERT_TRUE(c.config().get());
    EXPECT_FALSE(c.config().get()->isTestnet());
    // The fall-back is written back, so the next start begins on the mainnet instead of failing on
    // the testnet again.
    EXPECT_EQ(stores->of(kSn).viewNet(), WalletNet::mainnet);
}

TEST_F(WalletControllerTest, TheTestnetViewHasNoPricesAndSelectingTheViewedNetDoesNothing) {
    recordRegistered();
    WalletController& c = make();
    ASSERT_NO_FATAL_FAILURE(settle(c));
    // The false tells the caller that nothing was switched, so no reload follows.
    EXPECT_FALSE(await(c.selectViewNet(WalletNet::mainnet))) << "already viewed";
    const int pricesBefore = count("/wallet/prices");
    ASSERT_TRUE(await(c.selectViewNet(WalletNet::testnet)));
    // The phase alone could still be the ready of the mainnet; the testnet configuration shows
    // that the new load has ended.
    ASSERT_TRUE(spinUntil([&] { return c.phase().get() == WalletPhase::ready && c.config().get() && c.config().get()->isTestnet(); }, 20000));
    ASSERT_TRUE(spinUntil([&] { return !c.balances().get().isEmpty(); }, 20000));
    EXPECT_EQ(c.addresses().get().value(QStringLiteral("btc")), kBtcTest);
    EXPECT_TRUE(c.unpriced());
    EXPECT_EQ(count("/wallet/prices"), pricesBefore) << "no price request on the testnet";
    // An empty value, not a zero: without prices there is no total to show.
    EXPECT_FALSE(c.totals().cents);
    EXPECT_EQ(stores->of(kSn).viewNet(), WalletNet::testnet);
}

TEST_F(WalletControllerTest, TimersRunOnlyWhileShownAndInFront) {
    recordRegistered();
    WalletController& c = make();
    ASSERT_NO_FATAL_FAILURE(settle(c));
    ASSERT_TRUE(c.timersRunning());
    EXPECT_TRUE(c.relayTimerRunning()) << "this device holds the keys";
    int balances = count("/wallet/balance");
    // One period brings one request for each of the five networks, hence the + 5.
    time.advance(WalletController::kBalancePeriodMs);
    ASSERT_TRUE(spinUntil([&] { return count("/wallet/balance") >= balances + 5; }, 20000));
    const int relays = count("/wallet/signreq/list");
    time.advance(WalletController::kRelayPeriodMs);
    ASSERT_TRUE(spinUntil([&] { return count("/wallet/signreq/list") > relays; }, 20000));

    c.onHidden();
    EXPECT_FALSE(c.timersRunning());
    // A run that was under way when the home was hidden may still send. Only after it has ended is
    // the count a fair starting point.
    ASSERT_TRUE(spinUntil([&] { return !c.balancesBusy(); }, 20000));
    balances = count("/wallet/balance");
    // Three periods, so that even a timer that was merely late would show.
    time.advance(WalletController::kBalancePeriodMs * 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(count("/wallet/balance"), balances) << "nothing polls while hidden";

    c.onShown();
    EXPECT_TRUE(c.timersRunning());
    ASSERT_TRUE(spinUntil([&] { return count("/wallet/balance") >= balances + 5; }, 20000)) << "showing refreshes at once";

    // The second condition of its own: the home is still shown, but the app is no longer in front.
    c.onAppState(AppLifecycle::State::paused);
    EXPECT_FALSE(c.timersRunning());
    const int configs = count("/wallet/config");
    c.onAppState(AppLifecycle::State::resumed);
    EXPECT_TRUE(c.timersRunning());
    ASSERT_TRUE(spinUntil([&] { return count("/wallet/config") > configs; }, 20000)) << "back in front: the configuration afresh";
}

TEST_F(WalletControllerTest, TheHomeCountsOpenSignRequestsAndReportsWhatThisDeviceSent) {
    recordRegistered();
    int n = 0;
    for (int state : {1, 2, 3, 4}) {
        // Pads the number to 32 digits, so 1 becomes thirty-one zeros and a 1; each request needs
        // an id of its own.
        const QString reqid = QString::number(++n).rightJustified(32, u'0');
        wallet.addSignRequest(kSn, Json{{"reqid", toStd(reqid)}, {"state", state}, {"net", "mainnet"}, {"network", "eth"},
                                        {"family", "evm"}, {"contract", ""}, {"symbol", "ETH"}, {"decimals", 18},
                                        {"to", toStd(kEvm)}, {"amount", "1000"}, {"memo", ""}, {"peer", ""},
                                        {"peer_name", ""}, {"source", "wallet"}, {"from_device", "tablet"},
                                        {"from_location", ""}, {"claim_device", ""}, {"txid", ""},
                                        {"created", time.clock.nowMs() / 1000}, {"expire_in", 600}});
    }
    WalletController& c = make();
    ASSERT_NO_FATAL_FAILURE(settle(c));
    ASSERT_TRUE(spinUntil([&] { return c.relayCount().get() == 2; }, 20000)) << "pending and claimed only";
    ASSERT_TRUE(spinUntil([&] { return flushed.size() == 1; }, 20000)) << "a ready home reports once it loaded";
    EXPECT_EQ(flushed.first(), kSn);
    c.onAppState(AppLifecycle::State::paused);
    c.onAppState(AppLifecycle::State::resumed);
    // The flush is asked for in the background, so the wait is for the second entry and not for
    // the resume call to return.
    ASSERT_TRUE(spinUntil([&] { return flushed.size() >= 2; }, 20000)) << "and again back in front";
}

TEST_F(WalletControllerTest, BalanceRepliesAfterAnAccountSwitchAreDroppedAndRefreshesCoalesce) {
    recordRegistered();
    WalletController& c = make();
    ASSERT_NO_FATAL_FAILURE(settle(c));
    ASSERT_TRUE(spinUntil([&] { return !c.balancesBusy(); }, 20000));
    // A copy for comparison; the controller's own map could change underneath.
    const QMap<QString, QList<WalletBalance>> before = c.balances().get();
    // The account changes while the replies are on their way.
    onBalance = [this] { sn = QStringLiteral("2002"); };
    const int calls = count("/wallet/balance");
    // The first call starts a run of five requests. The other three arrive while it runs and are
    // merged into one further run: 5 + 5 = 10, where a run for each call would make 20.
    c.refreshBalancesNow();
    c.refreshBalancesNow();
    c.refreshBalancesNow();
    c.refreshBalancesNow();
    ASSERT_TRUE(spinUntil([&] { return count("/wallet/balance") >= calls + 10 && !c.balancesBusy(); }, 20000));
    // Gives a surplus run the chance to send before the exact count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(count("/wallet/balance"), calls + 10) << "three calls during a run make exactly one more run";
    EXPECT_EQ(c.balances().get().size(), before.size());
    EXPECT_EQ(c.balances().get().value(QStringLiteral("eth")).first().amount, before.value(QStringLiteral("eth")).first().amount);
}

TEST_F(WalletControllerTest, TheChosenTabAndTheZeroSwitchAreRememberedAndActionsCarryTheTab) {
    recordRegistered();
    WalletController& c = make();
    ASSERT_NO_FATAL_FAILURE(settle(c));
    EXPECT_FALSE(c.showZero().get());
    EXPECT_EQ(c.tabNetworks().size(), 4) << "Base sits under Ethereum";
    // Adding a token asks for one network: the chosen tab's, else the first.
    for (const QString& tab : {QString(), QStringLiteral("sol")}) {
        c.selectTab(tab);
        c.openAddToken();
        EXPECT_EQ(opened.last(), RouteId::mainWalletAddToken);
        EXPECT_EQ(openedArgs.last().value(QStringLiteral("network")).toString(),
                  tab.isEmpty() ? c.tabNetworks().first().key : tab);
    }
    c.selectTab(QStringLiteral("tron"));
    c.setShowZero(true);
    c.openReceive(c.tabKey().get());
    EXPECT_EQ(opened.last(), RouteId::mainWalletReceive);
    // Receive gets an account and not a map, so the entry to look at is in openedAccounts.
    ASSERT_TRUE(openedAccounts.last());
    EXPECT_FALSE(openedAccounts.last()->isExternal());
    EXPECT_EQ(openedAccounts.last()->network, std::optional<QString>(QStringLiteral("tron")));
    EXPECT_EQ(openedAccounts.last()->net, std::optional<WalletNet>(c.viewNet().get()));
    c.onClose();
    // A new controller on the same box stands for the next visit: what it shows can only come from
    // what the first one saved.
    controller.reset();
    WalletController& again = make();
    // Checked before settle(), so the tab and the switch must be back by the end of onInit and not
    // only after the load.
    EXPECT_EQ(again.tabKey().get(), QStringLiteral("tron"));
    EXPECT_TRUE(again.showZero().get());
    ASSERT_NO_FATAL_FAILURE(settle(again));
    const QList<WalletAsset> tron = again.assetsOf(QStringLiteral("tron"));
    ASSERT_EQ(tron.size(), 2);
    // The network's own coin comes before its token, so Tron lists TRX first and then one more.
    EXPECT_EQ(tron.first().token.symbol, QStringLiteral("TRX"));
}

TEST_F(WalletControllerTest, AClosedHomeDropsItsRepliesLeavesTheLiveListAndLocksTheVault) {
    recordRegistered();
    // Not settled on purpose: the load is still running when the home closes.
    WalletController& c = make(QStringLiteral("pay"));
    EXPECT_EQ(homes.live().size(), 1);
    // The epoch rises with a lock, so comparing it before and after the close shows that the vault
    // was locked.
    const quint64 epoch = channel->lockEpoch();
    c.onClose();
    EXPECT_GT(channel->lockEpoch(), epoch);
    EXPECT_TRUE(homes.live().isEmpty());
    QCoreApplication::processEvents();
    // Turns the event loop many times so that the replies of the cut-off load arrive, and would
    // change the phase if they were still heard.
    for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(c.phase().get(), WalletPhase::loading) << "nothing written after close";
    EXPECT_FALSE(c.timersRunning());
    controller.reset();
}


// The wallet made at sign-in: whether it is offered, and what resuming or giving it up leaves.
TEST_F(WalletControllerTest, AStagedSignInWalletIsOfferedOnlyOnTheEmptyHomeAndResumedOrGivenUp) {
    enum class Ask { waits, none, fails };
    enum class Act { none, resumeCancelled, resumePending, resumeAdopted, resumeThrows, abandonConfirmed, abandonDeclined };
    struct Case {
        const char* name;
        Vault vault;
        Ask ask;
        Act act;
        bool pendingAfter;
        int asksAfter;  // loads that asked again, counting the first
    };
    // Read a row as: the vault and the answer of the check, then what the user does, then whether
    // the offer is still there and how often the check ran. With a wallet on the device the check
    // does not run at all, hence the 0.
    const Case cases[] = {
        {"a staged wallet waits", Vault::noWallet, Ask::waits, Act::none, true, 1},
        {"nothing waits", Vault::noWallet, Ask::none, Act::none, false, 1},
        {"the check fails", Vault::noWallet, Ask::fails, Act::none, false, 1},
        {"a wallet here already", Vault::wallet, Ask::waits, Act::none, false, 0},
        {"password prompt cancelled", Vault::noWallet, Ask::waits, Act::resumeCancelled, true, 1},
        {"adoption left for later", Vault::noWallet, Ask::waits, Act::resumePending, true, 1},
        {"adopted: the home reads again", Vault::noWallet, Ask::waits, Act::resumeAdopted, true, 2},
        {"the resume fails", Vault::noWallet, Ask::waits, Act::resumeThrows, true, 1},
        {"given up", Vault::noWallet, Ask::waits, Act::abandonConfirmed, false, 1},
        {"not given up", Vault::noWallet, Ask::waits, Act::abandonDeclined, true, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (controller) controller->onClose();
        controller.reset();
        vault = k.vault;
        registerVault();
        int asks = 0, resumes = 0, abandons = 0;
        QStringList accounts;
        // Each round sets its own hooks, which count their calls in the variables of that round.
        moreDeps = [&](WalletHomeDeps& deps) {
            deps.adoptPending = [&, k](QString account) -> QCoro::Task<bool> {
                ++asks;
                accounts << account;
                if (k.ask == Ask::fails) throw std::runtime_error("stash unreadable");
                // The answer stays the same for the whole round. That is why the adopted case
                // still ends with an offer: the home reads again, asks a second time and is told
                // once more that something waits.
                co_return k.ask == Ask::waits;
            };
            deps.resumeAdopt = [&, k](QString) -> QCoro::Task<std::optional<WalletAdoptAnswer>> {
                ++resumes;
                if (k.act == Act::resumeThrows) throw std::runtime_error("vault gone");
                // Nothing at all, as opposed to an answer with an outcome, stands for a prompt the
                // user closed.
                if (k.act == Act::resumeCancelled) co_return std::nullopt;
                co_return WalletAdoptAnswer{false, k.act == Act::resumePending ? AdoptOutcome::pending : AdoptOutcome::adopted};
            };
            deps.abandonAdopt = [&, k](QString) -> QCoro::Task<bool> {
                ++abandons;
                co_return k.act == Act::abandonConfirmed;
            };
        };
        WalletController& c = make();
        // Also waits for the check, as it may end later than the phase. For a device with a wallet
        // the expected count is 0, which holds from the start.
        ASSERT_TRUE(spinUntil([&] { return c.phase().get() != WalletPhase::loading && asks == (k.vault == Vault::noWallet ? 1 : 0); }, 20000));
        if (k.vault == Vault::noWallet) EXPECT_EQ(accounts, QStringList{kSn});
        const bool resume = k.act == Act::resumeCancelled || k.act == Act::resumePending || k.act == Act::resumeAdopted ||
                            k.act == Act::resumeThrows;
        if (resume) {
            bool threw = false;
            // await passes the exception of the task on, so it is caught here and compared with
            // what the row expects.
            try {
                await(c.resumeAdopt());
            } catch (const std::exception&) {
                threw = true;
            }
            EXPECT_EQ(threw, k.act == Act::resumeThrows) << "the failure reaches the caller";
            EXPECT_EQ(resumes, 1);
        } else if (k.act != Act::none) {
            await(c.abandonAdopt());
            EXPECT_EQ(abandons, 1);
        }
        // Only a resume that made the home read again asks twice; the other rows must stay at one,
        // which the exact comparison below checks.
        if (k.asksAfter > 1) ASSERT_TRUE(spinUntil([&] { return asks == k.asksAfter && c.phase().get() == WalletPhase::empty; }, 20000));
        EXPECT_EQ(c.adoptPending().get(), k.pendingAfter);
        EXPECT_EQ(asks, k.asksAfter);
        // The busy mark has to be cleared on each way out, the one with the exception included, or
        // the buttons would stay locked.
        EXPECT_FALSE(c.adoptBusy().get());
    }
    moreDeps = {};
}

TEST_F(WalletControllerTest, ActionsExistOnlyForRoutesWithAPage) {
    vault = Vault::noWallet;
    registerVault();
    // One route is reported as having no page, the others as having one.
    moreDeps = [](WalletHomeDeps& deps) { deps.routeRegistered = [](RouteId id) { return id != RouteId::mainWalletHistory; }; };
    WalletController& c = make();
    // An empty function converts to false, which is what a control tests to decide whether it is
    // enabled.
    EXPECT_FALSE(c.action(RouteId::mainWalletHistory)) << "no page: no action, the control is disabled";
    EXPECT_FALSE(c.actionOr(RouteId::mainWalletHistory, [] {}));
    int built = 0;
    // The second argument is called when the action runs. Taken earlier it would hand over what
    // was on the page when the control was built.
    const std::function<void()> receive = c.action(RouteId::mainWalletReceive, [&] {
        ++built;
        return std::any(QVariantMap{{QStringLiteral("n"), built}});
    });
    ASSERT_TRUE(receive);
    EXPECT_EQ(built, 0) << "the argument is built at tap time";
    receive();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.last(), RouteId::mainWalletReceive);
    EXPECT_EQ(openedArgs.last().value(QStringLiteral("n")).toInt(), 1);
    moreDeps = {};
}

TEST_F(WalletControllerTest, ThePageDimsEntriesAndDisablesNoticeActionsWhoseRouteHasNoPage) {
    recordRegistered();
    // Brings up the backup notice, whose button one of the rows looks for.
    stores->of(kSn).setBackedUp(false);
    struct Case {
        const char* name;
        Vault vault;
        QString tab;           // the chosen chain tab; "" for all networks
        RouteId missing;       // the route without a page
        const char* control;   // what it leaves disabled
        RouteId opens;         // what the control opens once the route has a page
        const char* other;     // a control of another route that stays enabled
    };
    const Case cases[] = {
        {"round entry", Vault::wallet, {}, RouteId::mainWalletHistory, "wallet_act_history", RouteId::mainWalletHistory,
         "wallet_act_receive"},
        {"notice action", Vault::wallet, {}, RouteId::mainWalletBackup, "wallet_backup_now", RouteId::mainWalletBackup,
         "wallet_act_history"},
        {"add-token row", Vault::wallet, QStringLiteral("eth"), RouteId::mainWalletAddToken, "wallet_add_token",
         RouteId::mainWalletAddToken, "wallet_addr_qr"},
        {"address QR", Vault::wallet, QStringLiteral("eth"), RouteId::mainWalletReceive, "wallet_addr_qr", RouteId::mainWalletReceive,
         "wallet_add_token"},
        {"sign request of a device without keys", Vault::none, {}, RouteId::mainWalletRelayCreate, "wallet_relay_create",
         RouteId::mainWalletRelayCreate, "wallet_act_history"},
        {"sign request of the empty page", Vault::noWallet, {}, RouteId::mainWalletRelayCreate, "wallet_relay_create",
         RouteId::mainWalletRelayCreate, "wallet_soft_enable"},
    };
    for (const Case& k : cases) {
        // Each row runs twice, without and with the page. The same control must be dead the first
        // time and open its route the second, which rules out a control that is disabled for some
        // other reason.
        for (const bool paged : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (paged ? ", with its page" : ", without its page"));
            if (controller) controller->onClose();
            controller.reset();
            opened.clear();
            openedArgs.clear();
            vault = k.vault;
            registerVault();
            const RouteId missing = k.missing;
            // Holds copies of both values, so the hook does not depend on the loop's variables.
            moreDeps = [paged, missing](WalletHomeDeps& deps) {
                deps.routeRegistered = [paged, missing](RouteId id) { return paged || id != missing; };
            };
            WalletController& c = make();
            ASSERT_NO_FATAL_FAILURE(settle(c));
            c.selectTab(k.tab);
            auto view = std::make_unique<WalletHomeView>(c);
            view->resize(800, 1400);
            view->show();
            QWidget* control = nullptr;
            // The assignment inside the condition is intended: the wait ends as soon as the
            // control exists, and control then points to it.
            ASSERT_TRUE(spinUntil([&] { return (control = view->findChild<QWidget*>(QString::fromLatin1(k.control))); }, 20000));
            QWidget* other = view->findChild<QWidget*>(QString::fromLatin1(k.other));
            ASSERT_TRUE(other);
            // Shows that the missing page affects its own control and not the whole view.
            EXPECT_TRUE(other->isEnabled());
            EXPECT_EQ(control->isEnabled(), paged);
            // A row has a state of its own besides enabled: it also has to say whether it reacts
            // to a tap. The key press opens it the way a keyboard user would.
            if (auto* row = qobject_cast<AppTapRow*>(control)) {
                EXPECT_EQ(row->tappable(), paged);
                if (paged) QTest::keyClick(row, Qt::Key_Return);
            } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                // Clicked in both runs: a disabled Qt button ignores click(), so the count below
                // stays 0 without the page.
                button->click();
            } else {
                ADD_FAILURE() << "not a control";
            }
            // Qt 6.4 compares lists with memcmp even for an empty one: compare the count, then the route.
            ASSERT_EQ(opened.size(), paged ? 1 : 0);
            if (paged) EXPECT_EQ(opened.first(), k.opens);
            if (paged && k.opens == RouteId::mainWalletRelayCreate) {
                EXPECT_EQ(openedArgs.last().value(QStringLiteral("net")).toString(), QStringLiteral("mainnet"));
                EXPECT_FALSE(openedArgs.last().contains(QStringLiteral("network"))) << "all networks: none preselected";
            }
            // The view refers to the controller, so it goes before the next round replaces that.
            view.reset();
        }
    }
    moreDeps = {};
}

TEST_F(WalletControllerTest, TheEmptyPageStacksItsNoticesBeforeTheIntroductionInItsOrder) {
    vault = Vault::noWallet;
    registerVault();
    // Viewing the testnet, which is unavailable, falls back; a transfer still waits on the testnet.
    stores->of(kSn).setViewNet(WalletNet::testnet);
    testnetUnavailable = true;
    WalletPendingTx tx;
    tx.network = QStringLiteral("eth");
    tx.family = QStringLiteral("evm");
    // The transfer belongs to the testnet while the home ends up on the mainnet, so it counts as
    // waiting on the other net.
    tx.net = QStringLiteral("testnet");
    tx.raw = QStringLiteral("0x01");
    tx.txid = QStringLiteral("0xab");
    tx.amount = QStringLiteral("1");
    tx.symbol = QStringLiteral("ETH");
    tx.decimals = 18;
    tx.savedAt = QDateTime::currentMSecsSinceEpoch();
    // Derived from the time of saving, so the transfer has its full life ahead and is not dropped
    // as expired.
    tx.expiresAt = tx.savedAt + WalletPendingTx::kDefaultLifeMs;
    tx.to = kEvm;
    stores->of(kSn).setPending(tx);
    moreDeps = [](WalletHomeDeps& deps) { deps.adoptPending = [](QString) -> QCoro::Task<bool> { co_return true; }; };
    WalletController& c = make();
    // The offer of the staged wallet is asked for separately and can arrive after the phase, and
    // the page shows its notice only then.
    ASSERT_TRUE(spinUntil([&] { return c.phase().get() == WalletPhase::empty && c.adoptPending().get(); }, 20000));
    ASSERT_TRUE(c.fellBack().get());
    ASSERT_EQ(c.otherNetPending().get(), 1);
    WalletHomeView view(c);
    view.resize(800, 1600);
    view.show();
    const QStringList order{"wallet_soft_notice", "wallet_other_net_pending", "wallet_login_pending",
                            "wallet_login_abandon", "wallet_intro", "wallet_soft_enable", "wallet_relay_create"};
    QList<QWidget*> found;
    ASSERT_TRUE(spinUntil([&] {
        // Started afresh at each try. Missing or hidden widgets are skipped, so found[i] matches
        // order[i] only once both lists have the same length, which is what ends the wait.
        found.clear();
        for (const QString& name : order)
            if (QWidget* w = view.findChild<QWidget*>(name); w && w->isVisible()) found << w;
        return found.size() == order.size();
    }, 20000));
    QCoreApplication::processEvents();
    // The widgets sit in different parents; mapped to the view their heights can be compared.
    const auto top = [&view](QWidget* w) { return w->mapTo(&view, QPoint(0, 0)).y(); };
    // Comparing neighbours is enough: if each one starts below the one before it, the whole column
    // is in order.
    for (int i = 1; i < found.size(); ++i)
        EXPECT_LT(top(found[i - 1]), top(found[i])) << order[i - 1].toStdString() << " above " << order[i].toStdString();
    EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("wallet_net_fell_back"))) << "the fall-back is told on the wallet page only";
    moreDeps = {};
}

TEST_F(WalletControllerTest, TheAddressAndConfigurationErrorsSitUnderTheChainTabs) {
    recordRegistered();
    struct Case {
        const char* name;
        Vault vault;
        bool configFails;
        const char* error;
        QStringList order;  // top down, the error among its neighbours
    };
    const Case cases[] = {
        // The addresses come from this device's record; the tabs and the rail stay.
        {"addresses", Vault::noAddresses, false, "wallet_addr_error",
         {"wallet_soft_notice", "wallet_total", "wallet_chain_tabs", "wallet_addr_error", "wallet_show_zero"}},
        // Without a configuration there are no tabs: the error follows the total card.
        {"configuration", Vault::wallet, true, "wallet_config_error", {"wallet_soft_notice", "wallet_total", "wallet_config_error"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (controller) controller->onClose();
        controller.reset();
        vault = k.vault;
        registerVault();
        // Fails one request only, so the retry further down can succeed.
        if (k.configFails) wallet.failNext.insert(QStringLiteral("config"), QStringLiteral("wallet.busy"));
        WalletController& c = make();
        // Without a configuration settle() returns as soon as the phase is known, so both rows can
        // use it.
        ASSERT_NO_FATAL_FAILURE(settle(c));
        // Neither error takes the page down: it stays ready and shows the message in its place.
        ASSERT_EQ(c.phase().get(), WalletPhase::ready);
        ASSERT_FALSE((k.configFails ? c.configError() : c.addressError()).get().isEmpty());
        WalletHomeView view(c);
        view.resize(800, 1600);
        view.show();
        QList<QWidget*> found;
        ASSERT_TRUE(spinUntil([&] {
            found.clear();
            for (const QString& name : k.order)
                if (QWidget* w = view.findChild<QWidget*>(name); w && w->isVisible()) found << w;
            return found.size() == k.order.size();
        }, 20000));
        QCoreApplication::processEvents();
        const auto top = [&view](QWidget* w) { return w->mapTo(&view, QPoint(0, 0)).y(); };
        for (int i = 1; i < found.size(); ++i)
            EXPECT_LT(top(found[i - 1]), top(found[i])) << k.order[i - 1].toStdString() << " above " << k.order[i].toStdString();
        auto* error = view.findChild<QWidget*>(QString::fromLatin1(k.error));
        // Looked up inside the error and not in the whole view, since the name says nothing about
        // which error the button belongs to.
        auto* retry = error->findChild<QPushButton*>(QStringLiteral("wallet_retry"));
        ASSERT_TRUE(retry);
        // Forgets what the load sent, so that anything counted from here on comes from the click.
        wallet.calls.clear();
        retry->click();
        // Either request will do: which one a retry sends first depends on what had failed.
        ASSERT_TRUE(spinUntil([&] { return count("/wallet/config") + count("/wallet/balance") > 0; }, 20000)) << "the retry reads again";
    }
    vault = Vault::wallet;
}

TEST_F(WalletControllerTest, TheReadyPageTopColumnShowsSoftNoticesAndTheOtherNetNoticeInItsOrder) {
    recordRegistered();
    struct Case {
        const char* name;
        WalletNet view;
        bool mainnetOnly;
        const char* names;  // the other net, as the notice says it
        bool action;        // the notice can switch to the other net
        QStringList order;  // what the top column shows, top down
    };
    const QStringList plain{"wallet_soft_notice", "wallet_other_net_pending", "wallet_total"};
    const Case cases[] = {
        {"mainnet, testnet closed", WalletNet::mainnet, true, "testnet", false, plain},
        {"mainnet, testnet open", WalletNet::mainnet, false, "testnet", true, plain},
        {"testnet", WalletNet::testnet, false, "mainnet", true,
         {"wallet_soft_notice", "wallet_other_net_pending", "wallet_net_testnet_notice", "wallet_total"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (controller) controller->onClose();
        controller.reset();
        mainnetOnly = k.mainnetOnly;
        // Set for each row, because the click at the end of a row leaves the other net stored.
        stores->of(kSn).setViewNet(k.view);
        WalletPendingTx tx;
        tx.network = QStringLiteral("eth");
        tx.family = QStringLiteral("evm");
        // Puts the transfer on the net that is not viewed: the testnet for the first two rows, the
        // mainnet for the third.
        tx.net = walletNetText(k.view == WalletNet::mainnet ? WalletNet::testnet : WalletNet::mainnet);
        tx.raw = QStringLiteral("0x01");
        tx.txid = QStringLiteral("0xab");
        tx.amount = QStringLiteral("1");
        tx.symbol = QStringLiteral("ETH");
        tx.decimals = 18;
        tx.savedAt = QDateTime::currentMSecsSinceEpoch();
        tx.expiresAt = tx.savedAt + WalletPendingTx::kDefaultLifeMs;
        tx.to = kEvm;
        // The second row saves the same transfer again and the count must still be 1, so it takes
        // the place of the first one.
        stores->of(kSn).setPending(tx);
        WalletController& c = make();
        ASSERT_TRUE(spinUntil([&] { return c.phase().get() == WalletPhase::ready && c.otherNetPending().get() == 1; }, 20000));
        ASSERT_TRUE(c.soft().get()) << "this desktop vault keeps keys in software";
        // A net that the configuration does not offer cannot be opened, so the notice informs
        // without a button.
        EXPECT_EQ(c.canOpenOtherNet(), k.action);
        WalletHomeView view(c);
        view.resize(800, 1600);
        view.show();
        QList<QWidget*> found;
        ASSERT_TRUE(spinUntil([&] {
            found.clear();
            for (const QString& name : k.order)
                if (QWidget* w = view.findChild<QWidget*>(name); w && w->isVisible()) found << w;
            return found.size() == k.order.size();
        }, 20000));
        QCoreApplication::processEvents();
        const auto top = [&view](QWidget* w) { return w->mapTo(&view, QPoint(0, 0)).y(); };
        for (int i = 1; i < found.size(); ++i)
            EXPECT_LT(top(found[i - 1]), top(found[i])) << k.order[i - 1].toStdString() << " above " << k.order[i].toStdString();
        // Index 1 is the notice about the other net in all three orders.
        auto* message = found[1]->findChild<QLabel*>(QStringLiteral("app_notice_message"));
        ASSERT_TRUE(message);
        EXPECT_TRUE(message->text().contains(QString::fromLatin1(k.names))) << message->text().toStdString();
        auto* open = found[1]->findChild<QPushButton*>(QStringLiteral("wallet_other_net_view"));
        // The button has to be absent, not just disabled, when there is nowhere to go.
        EXPECT_EQ(open != nullptr, k.action) << "without a way to the other net the notice has no action";
        if (open) {
            open->click();
            // Any net other than the one viewed will do, as there are only two.
            ASSERT_TRUE(spinUntil([&] { return c.viewNet().get() != k.view; }, 20000));
        }
    }
    mainnetOnly = false;
}

TEST_F(WalletControllerTest, TheNetBadgeAsksForTheNetAndSwitchesOnlyToAnotherOne) {
    recordRegistered();
    struct Case {
        const char* name;
        std::optional<WalletNet> answer;
        WalletNet after;
    };
    const Case cases[] = {
        {"dismissed", std::nullopt, WalletNet::mainnet},
        {"the viewed net again", WalletNet::mainnet, WalletNet::mainnet},
        {"the testnet", WalletNet::testnet, WalletNet::testnet},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (controller) controller->onClose();
        controller.reset();
        // The last row switches to the testnet and stores it; setting this for each row keeps them
        // independent of their order.
        stores->of(kSn).setViewNet(WalletNet::mainnet);
        QList<std::pair<WalletNet, std::optional<bool>>> asked;
        const std::optional<WalletNet> answer = k.answer;
        moreDeps = [&asked, answer](WalletHomeDeps& deps) {
            // Stands in for the dialog: notes what it was asked and gives the prepared answer,
            // empty for one that was dismissed.
            deps.askNet = [&asked, answer](WalletNet viewed, std::optional<bool> open) -> QCoro::Task<std::optional<WalletNet>> {
                asked.push_back({viewed, open});
                co_return answer;
            };
        };
        WalletController& c = make();
        ASSERT_NO_FATAL_FAILURE(settle(c));
        WalletHomeView view(c);
        view.resize(800, 1600);
        view.show();
        QAbstractButton* badge = nullptr;
        ASSERT_TRUE(spinUntil([&] {
            // Searched again at each try, and accepted only once the badge inside names the
            // mainnet, so the click does not come before the page is filled.
            badge = view.findChild<QAbstractButton*>(QStringLiteral("wallet_net_badge"));
            return badge && badge->isVisible() && badge->findChild<AppBadge*>(QStringLiteral("wallet_net_badge_mainnet"));
        }, 20000));
        EXPECT_GE(badge->width(), 48);
        EXPECT_GE(badge->height(), 48);
        badge->click();
        // The click only starts the question, so the arguments are read after the hook has been
        // reached.
        ASSERT_TRUE(spinUntil([&] { return !asked.isEmpty(); }, 20000));
        EXPECT_EQ(asked.first().first, WalletNet::mainnet);
        EXPECT_EQ(asked.first().second, std::optional<bool>(true)) << "the loaded configuration offers the testnet";
        ASSERT_TRUE(spinUntil([&] { return c.viewNet().get() == k.after; }, 20000));
        // In the first two rows the wait above is over at once, as the net is already the expected
        // one. One more turn lets an unwanted switch happen before the final check.
        QCoreApplication::processEvents();
        EXPECT_EQ(c.viewNet().get(), k.after);
        EXPECT_EQ(stores->of(kSn).viewNet(), k.after);
    }
    moreDeps = {};
}

TEST_F(WalletControllerTest, TheRatesLinkIsFaintAndStartsAtTheTotalsLeftEdge) {
    recordRegistered();
    // The app's own style sheet, whose link buttons carry padding.
    qApp->setStyleSheet(themeDataOf(Skins::light).styleSheet);
    // Restores the plain style even when an ASSERT leaves the test early; the sheet belongs to the
    // application and would reach the tests that follow.
    const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    WalletController& c = make();
    ASSERT_NO_FATAL_FAILURE(settle(c));
    // The link names the source of the rates, so without one there would be nothing to measure.
    ASSERT_TRUE(c.fxSource().has_value());
    WalletHomeView view(c);
    view.resize(800, 1400);
    view.show();
    QPushButton* link = nullptr;
    QLabel* total = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        link = view.findChild<QPushButton*>(QStringLiteral("wallet_fx_source"));
        total = view.findChild<QLabel*>(QStringLiteral("wallet_total_amount"));
        return link && total && link->isVisible() && total->isVisible();
    }, 20000));
    QCoreApplication::processEvents();
    // Where the link's text starts: its contents box, the text centred inside it.
    QStyleOptionButton option;
    // Fills in the state and the size of the real button, so that the style works out the same box
    // it paints with.
    option.initFrom(link);
    option.text = link->text();
    const QRect contents = link->style()->subElementRect(QStyle::SE_PushButtonContents, &option, link);
    const int textWidth = link->fontMetrics().horizontalAdvance(link->text());
    // Half of the spare width lies left of the text: with a box from 12 that is 100 wide and a
    // text of 80, the text starts at 12 + 10 = 22.
    const int linkText = link->mapTo(&view, QPoint(contents.left() + (contents.width() - textWidth) / 2, 0)).x();
    const int totalText = total->mapTo(&view, total->contentsRect().topLeft()).x();
    // One pixel of play, as halving an odd width rounds.
    EXPECT_LE(std::abs(linkText - totalText), 1) << "link text at " << linkText << ", total at " << totalText;
    // A secondary line: the theme's faint tone, not the link colour.
    const ThemeColor& tc = themeDataOf(Skins::light).color;
    // If the theme used one colour for both tones, the check below would pass without proving
    // anything.
    ASSERT_NE(tc.muted().rgba(), tc.link().rgba());
    EXPECT_EQ(link->palette().color(QPalette::ButtonText).rgba(), tc.muted().rgba());
}

class WalletPagesTest : public WalletControllerTest {
protected:
    // The caller owns the result and has to close it: TearDown looks after controller only.
    std::unique_ptr<WalletHistoryController> history(const QString& network = QStringLiteral("eth")) {
        WalletHistoryDeps deps;
        deps.stores = stores.get();
        deps.repo = repo.get();
        deps.accountSn = [this] { return sn; };
        WalletAccountArg account;
        account.network = network;
        auto c = std::make_unique<WalletHistoryController>(deps, account);
        c->onInit();
        return c;
    }
    std::unique_ptr<WalletReceiveController> receive(const QString& network) {
        // The earlier page must be closed before this runs again, as its channel is replaced here.
        channel = std::make_unique<WalletChannel>(kChannel);
        WalletReceiveDeps deps;
        deps.channel = channel.get();
        deps.stores = stores.get();
        deps.repo = repo.get();
        deps.accountSn = [this] { return sn; };
        deps.say = [this](QString text, MessageType) { said << text; };
        deps.copy = [this](QString text) {
            copied << text;
            // Tells the page that the text was copied.
            return true;
        };
        WalletAccountArg account;
        if (!network.isEmpty()) account.network = network;
        auto c = std::make_unique<WalletReceiveController>(deps, account);
        c->onInit();
        return c;
    }
    void addHistory(int n) {
        // The number becomes a hash of 64 hex digits and is added to the time, so the last one is
        // the newest: with 25 entries that is 1700000024.
        for (int i = 0; i < n; ++i)
            wallet.addHistory(kSn, QStringLiteral("eth"),
                              Json{{"hash", toStd(QStringLiteral("0x%1").arg(i, 64, 16, QLatin1Char('0')))},
                                   {"from", toStd(kEvm)}, {"to", "0x1111111111111111111111111111111111111111"},
                                   {"symbol", "ETH"}, {"contract", ""}, {"amount", "1000000000000000"},
                                   {"decimals", 18}, {"time", 1700000000 + i}, {"direction", "out"}, {"pending", false}});
    }
    // Ready alone is not enough, since the phase stays ready while a further page loads.
    static bool idle(const WalletHistoryController& c) {
        return c.phase().get() == WalletHistoryPhase::ready && !c.loadingMore().get();
    }
    QStringList copied;
};

TEST_F(WalletPagesTest, HistoryPagesThroughCursorsNewestFirst) {
    addHistory(25);
    auto c = history();
    ASSERT_TRUE(spinUntil([&] { return idle(*c) && !c->items().get().isEmpty(); }, 20000));
    // The first page holds 20 of the 25, so 5 are left for the second.
    EXPECT_EQ(c->items().get().size(), 20) << "a page with items waits for scrolling";
    EXPECT_EQ(c->items().get().first().time, 1700000024);
    EXPECT_FALSE(c->reachedEnd().get());
    // true marks a request by the user, as opposed to the page filling itself.
    await(c->loadMore(true));
    EXPECT_EQ(c->items().get().size(), 25);
    EXPECT_TRUE(c->reachedEnd().get());
    EXPECT_EQ(count("/wallet/history"), 2);
    ASSERT_TRUE(c->txUrl(c->items().get().first()));
    EXPECT_TRUE(c->txUrl(c->items().get().first())->startsWith(QLatin1String("https://etherscan.io/tx/0x")));
    c->onClose();
}

TEST_F(WalletPagesTest, HistoryPausesAfterFiveEmptyPagesAndRestartsOnceOnARefusedCursor) {
    addHistory(25);
    wallet.emptyHistoryPages = 7;
    auto c = history();
    ASSERT_TRUE(spinUntil([&] { return idle(*c) && (c->paused().get() || !c->items().get().isEmpty()); }, 20000));
    EXPECT_TRUE(c->paused().get());
    // Empty pages with a cursor are followed at once, but five in a row stop the chain, so a long
    // gap does not send requests without end.
    EXPECT_EQ(count("/wallet/history"), 5);
    // Going on by itself is refused while paused, which the unchanged count shows.
    await(c->loadMore(false));
    EXPECT_EQ(count("/wallet/history"), 5) << "paused: only the user goes on";
    await(c->loadMore(true));
    // 5 before the pause, then the remaining 2 of the 7 empty pages and 1 with rows make 8. The
    // user's request also starts the count of empty pages anew.
    EXPECT_EQ(count("/wallet/history"), 8) << "two more empty pages, then the first real one";
    EXPECT_EQ(c->items().get().size(), 20);

    // The server no longer knows the cursor: one restart from the first page.
    wallet.failNext.insert(QStringLiteral("history"), QStringLiteral("verify.invalid_params"));
    await(c->loadMore(true));
    // The refused request and the restart make two more. The rows of the first page replace the
    // old ones, so there are 20 and not 40, and the user sees no error.
    EXPECT_EQ(count("/wallet/history"), 10);
    EXPECT_EQ(c->items().get().size(), 20);
    EXPECT_TRUE(c->pageError().get().isEmpty());
    // Another failure says nothing about the cursor: no restart, the error is shown and the rows
    // remain.
    wallet.failNext.insert(QStringLiteral("history"), QStringLiteral("wallet.busy"));
    await(c->loadMore(true));
    EXPECT_FALSE(c->pageError().get().isEmpty());
    EXPECT_EQ(c->items().get().size(), 20) << "rows stay after a failed page";
    c->onClose();
}

TEST_F(WalletPagesTest, WalletTimeTextAndSelfTransfers) {
    // Built in local time and printed in local time, so the expected text holds in whatever time
    // zone the test runs.
    const QDateTime local(QDate(2026, 3, 4), QTime(5, 6));
    EXPECT_EQ(walletTimeText(local.toSecsSinceEpoch()), QStringLiteral("2026-03-04 05:06"));
    WalletTransfer t;
    t.direction = QStringLiteral("out");
    t.amount = QStringLiteral("0");
    t.from = QStringLiteral("bc1qabc");
    t.to = QStringLiteral("BC1QABC");
    // A self-transfer needs a zero amount and the same address on both sides. Bech32 has one
    // meaning in either case, so these two texts are one address.
    EXPECT_TRUE(walletSelfTransfer(t)) << "bech32 compares without case";
    t.from = QStringLiteral("0xAbC");
    t.to = QStringLiteral("0xabc");
    EXPECT_FALSE(walletSelfTransfer(t)) << "EVM texts must be identical";
    t.to = t.from;
    EXPECT_TRUE(walletSelfTransfer(t));
    t.amount = QStringLiteral("5");
    EXPECT_FALSE(walletSelfTransfer(t)) << "only a zero amount";
}

TEST_F(WalletPagesTest, ReceiveShowsTheVaultAddressAndWarnsOfAnUnregisteredOne) {
    // No record on this device, but the peer holds the demo addresses, so the address of the vault
    // counts as registered.
    auto c = receive(QStringLiteral("tron"));
    ASSERT_TRUE(spinUntil([&] { return c->phase().get() == WalletReceivePhase::ready; }, 20000));
    EXPECT_EQ(c->selectedKey().get(), QStringLiteral("tron"));
    EXPECT_EQ(c->source(), WalletReceiveSource::local);
    EXPECT_EQ(c->address(), kTron);
    EXPECT_FALSE(c->unregistered());
    // The hint names what may be sent to this address, here the network's coin and its token.
    EXPECT_TRUE(c->onlyText().contains(QLatin1String("TRX / USDT")));
    c->copy();
    EXPECT_EQ(copied, QStringList{kTron});
    // Has to come before receive() is called again, which replaces the channel this page uses.
    c->onClose();

    // The server holds another Tron address, in another letter case only: still a different address.
    wallet.registerAddress(kSn, QStringLiteral("tron"), kTron.toLower(), QStringLiteral("mainnet"));
    auto again = receive(QStringLiteral("tron"));
    ASSERT_TRUE(spinUntil([&] { return again->phase().get() == WalletReceivePhase::ready; }, 20000));
    EXPECT_TRUE(again->unregistered());
    // The choice alone changes the address; no further load is waited for.
    again->select(QStringLiteral("eth"));
    EXPECT_EQ(again->address(), kEvm);
    again->onClose();
}

TEST_F(WalletPagesTest, ReceiveWithoutAVaultShowsTheRegisteredAddress) {
    vault = Vault::none;
    registerVault();
    auto c = receive(QStringLiteral("btc"));
    ASSERT_TRUE(spinUntil([&] { return c->phase().get() == WalletReceivePhase::ready; }, 20000));
    // The source tells the page that this device does not hold the key and the address is only the
    // one the server knows. It is registered by definition, hence no warning below.
    EXPECT_EQ(c->source(), WalletReceiveSource::registered);
    EXPECT_EQ(c->address(), kBtc);
    EXPECT_FALSE(c->unregistered());
    c->onClose();
}

}  // namespace wallet_controller_test
}  // namespace zk::test
