// The wallet home as the app composes it, against the device's real vault and
// the test peer's wallet module: without a wallet the page offers the
// software-wallet notice and create; with one it shows the assets and the
// fiat total, refreshes on the manual clock only while shown, and the Pay
// tab's copy runs its own timers; an unavailable testnet falls back.
#include "app/startup/app_extensions.h"
#include "app/startup/wallet_setup_app_test.h"
#include "core/clock.h"
#include "core/keep_captures.h"
#include "features/account/step_up/ui/step_up_dialog.h"
#include "features/account/step_up/ui/validate_view.h"
#include "features/wallet/home/wallet_add_token_controller.h"
#include "features/wallet/home/wallet_controller.h"
#include "features/wallet/home/wallet_history_controller.h"
#include "features/wallet/home/wallet_receive_controller.h"
#include "features/wallet/home/wallet_settings_controller.h"
#include "features/wallet/send/wallet_relay_create_controller.h"
#include "features/wallet/setup/ui/wallet_change_password_sheet.h"
#include "features/wallet/setup/wallet_prelogin_stash.h"
#include "core/kv_box.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "platform/image/qr_image_decoder.h"
#include "page_parts/wallet/parts/ui/wallet_address_text.h"
#include "page_parts/wallet/parts/ui/wallet_asset_rail.h"
#include "page_parts/wallet/parts/ui/wallet_choice_tile.h"
#include "page_parts/wallet/parts/ui/wallet_settings_sheets.h"
#include "page_parts/wallet/parts/wallet_labels.h"
#include "core/uncaught_error.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "routing/navigation.h"
#include "services/wallet/state/wallet_channel.h"
#include "services/wallet/state/wallet_homes.h"
#include "services/wallet/state/wallet_store.h"
#include "support/manual_time.h"
#include "peer/auth_peer.h"
#include "peer/sys_chain_peer.h"
#include "widgets/kit_animation.h"
#include "widgets/ui/pull_refresh.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/app_country_field.h"
#include "widgets/ui/verify_code_widget.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>

namespace zk {
namespace wallet_home_wiring_test {

// The hard-coded address 0x9858EfFD… checked by the receive and damaged-vault tests comes from
// this phrase, so another phrase here needs that literal changed in both places.
const QString kPhrase = QStringLiteral("abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about");

// Room between the bottom of one shown widget and the top of the one below it.
int gapBelow(const QWidget* above, const QWidget* below) {
    // Both tops are mapped to window coordinates first, since the two widgets may have different
    // parents. With the upper one at y 100 and 40 high and the lower one at y 152, the result is
    // 152 - 140 = 12; a negative result means they overlap.
    const QWidget* top = above->window();
    return below->mapTo(top, QPoint(0, 0)).y() - (above->mapTo(top, QPoint(0, 0)).y() + above->height());
}

// Fixture for the page tests. A test composes the signed-in app, puts a wallet in place with
// holdWallet or stageAdoption, opens a route and gets the live controller from homeAt. It then
// compares what the widgets show with the controller's state and with the requests the wallet peer
// has counted.
class WalletHomeWiringTest : public test::WalletSetupAppTest {
protected:
    // A wallet of the published test phrase, its addresses registered and recorded.
    void holdWallet() {
        // Three places have to agree before a page opens: the vault holds the keys, the peer knows
        // the account's addresses, and the local store records them as registered. The account
        // must be signed in already, because sn names the wallet in all three.
        WalletPassword& password = find<WalletPassword>();
        // The vault is given a key derived from the password, not the password itself. Tests that
        // type "pass word" into a sheet later rely on this exact text.
        const QByteArray key = test::await(password.deriveForNewWallet(sn, QStringLiteral("pass word")));
        test::await(find<WalletChannel>().walletImport(sn, kPhrase, key));
        // This has to run before the loop below, which copies its addresses from the peer:
        // addressOf gives an empty string for an account whose addresses were removed.
        wallet.registerDemoAddresses(sn);
        WalletStore store = find<WalletStores>().of(sn);
        // The expected total of 4363.37 is in dollars, so the currency is set here and not left to
        // a default.
        store.setFiat(QStringLiteral("usd"));
        store.setBackedUp(true);
        // One mainnet address is recorded per family. Networks that share a family, such as
        // Ethereum and Base, share the evm address too.
        for (const char* family : {"evm", "tron", "btc", "sol"})
            store.setRegistered(QString::fromLatin1(family), wallet.addressOf(sn, QString::fromLatin1(family), QStringLiteral("mainnet")),
                                WalletNet::mainnet);
        // Bitcoin has a testnet address of its own, which makes this the fifth registration. The
        // deletion test counts on it when it expects five removal requests.
        store.setRegistered(QStringLiteral("btc"), wallet.addressOf(sn, QStringLiteral("btc"), QStringLiteral("testnet")),
                            WalletNet::testnet);
    }
    // An empty tag finds the wallet page's controller, and "pay" finds the one of the Pay tab. The
    // lookup is repeated on each turn because the controller may not exist until the route has
    // built its page.
    WalletController* homeAt(const QString& tag, WalletPhase phase) {
        WalletController* found = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            found = tryFind<WalletController>(tag);
            // Being in the ready phase is not enough for callers that read totals or move the
            // manual clock, so for that phase the wait also asks for loaded balances and running
            // timers. The empty phase has neither, hence the two conditions that let it pass.
            return found && found->phase().get() == phase && (phase != WalletPhase::ready || !found->balances().get().isEmpty()) &&
                   (phase != WalletPhase::ready || found->timersRunning());
        }, 30000));
        // The phase is looked at again after the wait, so a caller's ASSERT_TRUE on the pointer
        // stops the test when the home never got there.
        return found && found->phase().get() == phase ? found : nullptr;
    }
    // The peer's count only means something as a difference: tests take it before an action and
    // compare it afterwards, once earlier requests have finished.
    int count(const char* path) const { return wallet.count(QString::fromLatin1(path)); }
    // A wallet the sign-in page made, staged in the vault for this account; the empty home that
    // then offers to adopt it, or null.
    WalletController* stageAdoption(const QString& staging) {
        // The key is derived for the staging name, not for sn, because that is the name the wallet
        // is stored under until the account adopts it.
        const QByteArray key = test::await(find<WalletPassword>().deriveForNewWallet(staging, QStringLiteral("pass word")));
        test::await(find<WalletChannel>().walletImport(staging, kPhrase, key));
        // The stash entry ties the staged wallet to this account and stamps it with the app
        // clock's present time. It is written before the route opens, so the home can find it
        // while starting up.
        KvBox::defaultBox().put(WalletVaultStash::kBoxKey,
                                walletStashJson({WalletStashEntry{staging, Clock::registered().nowMs(), sn, 0}}));
        // Failures are reported as null because gtest's ASSERT macros cannot be used in a function
        // that returns a value. Callers assert on the pointer instead.
        if (!openRoute(RouteId::mainWallet)) return nullptr;
        WalletController* home = homeAt({}, WalletPhase::empty);
        // The empty phase can be reached before the stash has been looked at, so the offer to
        // adopt gets a wait of its own.
        if (!home || !test::spinUntil([&] { return home->adoptPending().get(); }, 20000)) return nullptr;
        return home;
    }
    // The whole window, with the sheet or dialog over the page.
    void shotWithOverlay(const QString& name) {
        // The fresh profile's lock set-up screen is left aside, as the page shots leave it out.
        for (OverlayEntry* e : find<OverlayHost>().entries())
            if (e->content() && e->content()->inherits("zk::UnlockView")) e->finish(false);
        // Finishing the lock screen's entry takes effect through the event loop, so a few turns
        // are run before the picture is taken.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }
    // It starts at the real present time but drives nothing until a test assigns manual.source()
    // to the app's TimeSource. Tests that don't do so run on real time, and their timers fire by
    // themselves.
    test::ManualTime manual{QDateTime::currentMSecsSinceEpoch()};
};

// Nothing is put in the vault or the stash here, so the home has to settle in the empty phase. The
// balance count of 0 shows that a home without a wallet asks the server for no balances.
TEST_F(WalletHomeWiringTest, WithoutAWalletTheHomeOffersTheSoftwareWalletNoticeAndCreate) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    ASSERT_TRUE(openRoute(RouteId::mainWallet));
    WalletController* home = homeAt({}, WalletPhase::empty);
    ASSERT_TRUE(home);
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_empty"), 10000));
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("wallet_soft_notice"))) << "this desktop vault keeps keys in software";
    EXPECT_EQ(count("/wallet/balance"), 0);
    shot(QStringLiteral("wallet-home-01-empty"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_soft_enable")));
    ASSERT_TRUE(test::spinUntil([] { return currentRouteName() == routePath(RouteId::mainWalletSoftIntro); }));
}

// The same question is answered twice, first with cancel and then with OK, so the first half
// proves that a refusal leaves both the offer and the staged wallet as they were.
TEST_F(WalletHomeWiringTest, AWalletMadeAtSignInWaitsOnTheEmptyHomeUntilItIsGivenUp) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    const QString staging = QStringLiteral("pl0123456789abcdef0123456789abcdef");
    WalletController* home = stageAdoption(staging);
    ASSERT_TRUE(home);
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_login_pending"), 10000));
    auto* resume = shown<QPushButton>(QStringLiteral("wallet_login_resume"));
    ASSERT_TRUE(resume);
    EXPECT_TRUE(resume->isEnabled());
    shot(QStringLiteral("wallet-home-17-adopt-pending"));

    // Declined: nothing changes.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_login_abandon")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("confirm_dialog_cancel")));
    // The dialog's answer is handled asynchronously. Waiting for adoptBusy to clear means the
    // checks below see the outcome and not a state halfway through.
    ASSERT_TRUE(test::spinUntil([&] { return !home->adoptBusy().get(); }, 10000));
    EXPECT_TRUE(home->adoptPending().get());
    EXPECT_TRUE(test::await(find<WalletChannel>().walletExists(staging)));

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_login_abandon")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("confirm_dialog_ok")));
    // Both flags are awaited: the offer must be gone and the work behind it finished before the
    // vault and the stash are inspected.
    ASSERT_TRUE(test::spinUntil([&] { return !home->adoptPending().get() && !home->adoptBusy().get(); }, 20000));
    // A wait of 0 makes shown() look without lingering, which suits a condition that spinUntil
    // repeats. A longer wait inside it would hold up each round while the widget is rightly
    // absent.
    EXPECT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("wallet_login_pending"), 0); }, 10000));
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("wallet_login_abandon"), 0));
    EXPECT_FALSE(test::await(find<WalletChannel>().walletExists(staging))) << "the staged wallet left the vault";
    // A stash key that is missing and one that holds an empty list both count as empty here,
    // through the value_or fallback.
    EXPECT_TRUE(walletStashEntries(KvBox::defaultBox().get(WalletVaultStash::kBoxKey).value_or(Json::array())).isEmpty());
}

TEST_F(WalletHomeWiringTest, AWalletMadeAtSignInJoinsTheAccountOnceItsPasswordIsGivenInTheSheet) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    // holdWallet is not used, since the account must have no wallet of its own for the adoption to
    // be offered. The peer still needs the account's addresses, which the adopted wallet is
    // compared with at the end.
    wallet.registerDemoAddresses(sn);
    const QString staging = QStringLiteral("pl00112233445566778899aabbccddeeff");
    WalletController* home = stageAdoption(staging);
    ASSERT_TRUE(home);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_login_resume")));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_password_prompt"), 30000));
    // A wrong password keeps the sheet and the staged wallet.
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("wallet_pw_input"), QStringLiteral("not it")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_pw_ok")));
    // The OK button being enabled again with the prompt still up is the sign that the refused
    // attempt is over and another can be typed. The button is looked up on each turn, so a rebuilt
    // sheet does no harm.
    ASSERT_TRUE(test::spinUntil([&] {
        auto* ok = shown<QPushButton>(QStringLiteral("wallet_pw_ok"), 0);
        return ok && ok->isEnabled() && shown<QWidget>(QStringLiteral("wallet_password_prompt"), 0);
    }, 30000));
    EXPECT_TRUE(test::await(find<WalletChannel>().walletExists(staging)));
    // Together with the check above, this shows that a wrong password moves nothing: the wallet is
    // still under the staging name and not yet under the account.
    EXPECT_FALSE(test::await(find<WalletChannel>().walletExists(sn)));

    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("wallet_pw_input"), QStringLiteral("pass word")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_pw_ok")));
    ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("wallet_password_prompt"), 0); }, 30000));
    // The controller is fetched again and must now be ready, which also means that balances were
    // loaded for the adopted wallet.
    home = homeAt({}, WalletPhase::ready);
    ASSERT_TRUE(home) << "the adopted wallet is this account's now";
    EXPECT_FALSE(home->adoptPending().get());
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_ready"), 20000));
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("wallet_login_pending"), 0));
    EXPECT_TRUE(test::await(find<WalletChannel>().walletExists(sn)));
    EXPECT_FALSE(test::await(find<WalletChannel>().walletExists(staging))) << "the staged copy left the vault";
    // The staged wallet and the peer's demo addresses come from the same phrase, so an equal
    // address proves that the keys themselves came across and not just a record of them.
    EXPECT_EQ(home->addresses().get().value(QStringLiteral("evm")), wallet.addressOf(sn, QStringLiteral("evm"), QStringLiteral("mainnet")));
    EXPECT_TRUE(walletStashEntries(KvBox::defaultBox().get(WalletVaultStash::kBoxKey).value_or(Json::array())).isEmpty());
}

TEST_F(WalletHomeWiringTest, OnlyRoutesWithAPageOfTheirOwnCountAsRegistered) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    ASSERT_TRUE(openRoute(RouteId::mainWallet));
    WalletController* home = homeAt({}, WalletPhase::empty);
    ASSERT_TRUE(home);
    // These are the places the wallet home leads to. A page that loses its registration is named
    // in the failure through its route path.
    for (RouteId id : {RouteId::mainWalletReceive, RouteId::mainWalletHistory, RouteId::mainWalletSettings, RouteId::mainWalletSend,
                       RouteId::mainWalletRelayList, RouteId::mainWalletBackup, RouteId::mainWalletRelayCreate,
                       RouteId::mainWalletAddToken})
        EXPECT_TRUE(home->routeRegistered(id)) << routePath(id).toStdString();
    // A route of the tree that only has the "not available yet" page, while any is left (once every
    // route has its own page there is none to ask about).
    const std::vector<RouteId> paged = AppPages::pagedRoutes();
    // It stays empty when each route has a page, and the block that uses it is then skipped and
    // not failed.
    std::optional<RouteId> bare;
    // The ids are walked as plain integers from 0 to kRouteIdCount, and the search stops at the
    // first one that is absent from the paged list.
    for (int i = 0; i < kRouteIdCount && !bare; ++i)
        if (std::find(paged.begin(), paged.end(), static_cast<RouteId>(i)) == paged.end()) bare = static_cast<RouteId>(i);
    if (bare) {
        EXPECT_FALSE(home->routeRegistered(*bare)) << routePath(*bare).toStdString();
        // For such a route the home hands out an empty action, so a button cannot be wired to a
        // page that isn't there.
        EXPECT_FALSE(home->action(*bare));
    }

    // The empty home asks the key-holding device through the sign-request page.
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_relay_create"), 10000));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_relay_create")));
    ASSERT_TRUE(test::spinUntil([] { return currentRouteName() == routePath(RouteId::mainWalletRelayCreate); }, 10000));
    // The route name alone could match a placeholder page. Finding the controller shows that the
    // real page was built.
    EXPECT_TRUE(test::spinUntil([] { return tryFind<WalletRelayCreateController>() != nullptr; }, 10000));
}

// Two homes are compared on one clock: first the wallet page polls while shown, then the Pay tab
// takes over and the wallet page has to fall silent.
TEST_F(WalletHomeWiringTest, AWalletShowsItsAssetsAndTotalAndRefreshesOnTheClockOnlyWhileShown) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    holdWallet();
    // The clock is swapped before the route opens, so that the timers the home starts run on
    // manual time. From here on the polling moves only through manual.advance.
    find<TimeSource>() = manual.source();
    ASSERT_TRUE(openRoute(RouteId::mainWallet));
    WalletController* home = homeAt({}, WalletPhase::ready);
    ASSERT_TRUE(home);
    // Prices come separately from the balances that homeAt waited for, and the fiat total needs
    // both.
    ASSERT_TRUE(test::spinUntil([&] { return home->prices().get().has_value(); }, 20000));
    // The page is built anew on every change: look the total up each time.
    QString total;
    // The total includes 1.25 ETH at 3012.50, which is 3765.625 and shows as 3765.63. The last
    // text seen is kept in total so that a timeout can print it.
    ASSERT_TRUE(test::spinUntil([&] {
        auto* label = shown<QLabel>(QStringLiteral("wallet_total_amount"), 0);
        total = label ? label->text() : QString();
        return total == QStringLiteral("4363.37");
    }, 10000)) << total.toStdString();
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_asset_eth_ETH"), 10000));
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("wallet_asset_btc_BTC")));
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("wallet_asset_eth_USDC"), 0)) << "zero balances stay hidden";
    // Only the wallet page has been opened so far, so its controller must be the single entry. A
    // second one would mean that the Pay tab's copy was started too early.
    EXPECT_EQ(find<WalletHomes>().live(), QList<WalletHomeHandle*>{home});
    shot(QStringLiteral("wallet-home-02-ready"));

    // The all-networks rail: a tap on Bitcoin jumps there on the app's clock and keeps it lit.
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_all_rail")));
    auto* cell = shown<QAbstractButton>(QStringLiteral("wallet_rail_btc"));
    ASSERT_TRUE(cell);
    cell->click();
    // One frame more than the jump's length is needed, so that a tick falls after the end and the
    // animation can finish. Advancing by kJumpMs alone could leave it just short of its last
    // frame.
    manual.advance(WalletAssetRail::kJumpMs + KitAnimation::kFrameMs);
    WalletAssetRail* rail = nullptr;
    // Rebuilt pages can leave more than one rail in the window's widget tree, so the visible one
    // is picked.
    for (auto* r : window->findChildren<WalletAssetRail*>())
        if (r->isVisible()) rail = r;
    ASSERT_TRUE(rail);
    EXPECT_EQ(rail->currentKey(), QStringLiteral("btc"));
    EXPECT_TRUE(rail->locked());
    EXPECT_FALSE(rail->animating());
    shot(QStringLiteral("wallet-home-12-rail-jump"));

    // Reads still under way would add to the count after it was taken, so the base is read only
    // once the home is idle.
    ASSERT_TRUE(test::spinUntil([&] { return !home->balancesBusy(); }, 20000));
    int before = count("/wallet/balance");
    manual.advance(WalletController::kBalancePeriodMs);
    // One refresh makes five balance requests. Waiting for exactly five more and an idle home
    // shows that one period brings one refresh.
    ASSERT_TRUE(test::spinUntil([&] { return count("/wallet/balance") == before + 5 && !home->balancesBusy(); }, 20000));

    // The Pay tab's copy: its own controller and timers; the home page's stop polling.
    ASSERT_TRUE(openRoute(RouteId::payWallet));
    WalletController* pay = homeAt(QStringLiteral("pay"), WalletPhase::ready);
    ASSERT_TRUE(pay);
    // The lookup without a tag gives the wallet page's controller, so this shows that the Pay tab
    // did not simply borrow it.
    EXPECT_NE(pay, tryFind<WalletController>());
    shot(QStringLiteral("wallet-home-03-pay"));
    ASSERT_TRUE(test::spinUntil([&] { return !pay->balancesBusy(); }, 20000));
    QCoreApplication::processEvents();
    before = count("/wallet/balance");
    manual.advance(WalletController::kBalancePeriodMs);
    // The wait accepts more than five requests so that extra polling does not end as a plain
    // timeout. The exact check follows after some more turns: with both homes polling, the count
    // would rise by ten.
    ASSERT_TRUE(test::spinUntil([&] { return count("/wallet/balance") >= before + 5 && !pay->balancesBusy(); }, 20000));
    // These turns give a refresh of the hidden home time to reach the peer before the count is
    // checked.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(count("/wallet/balance"), before + 5) << "one shown home polls";
    // The vault keeps its record in a file, so a test that made a wallet takes it out again at its
    // end.
    test::await(find<WalletPassword>().deleteWallet(sn));
}

// What staff change in the chain catalogue reaches the home when it next reads
// the configuration: a token turned off leaves the list, one turned on joins it.
TEST_F(WalletHomeWiringTest, TheHomeFollowsTheChainCatalogueWhenItReadsTheConfigurationAgain) {
    // The catalogue runs on a clock fixed at 0, as nothing in this test depends on its time.
    peer::ChainCatalogPeer chain(nullptr, nullptr, [] { return qint64(0); });
    chain.seed();
    // The peer hands over its list of networks and the catalogue rewrites it in place, so an edit
    // to chain shows up in the next configuration the app reads. It is set before the app is
    // composed, so that the first read follows the catalogue as well.
    wallet.followCatalogue = [&chain](const QString& net, Json& networks) { chain.applyToWallet(net, networks); };
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    holdWallet();
    ASSERT_TRUE(openRoute(RouteId::mainWallet));
    WalletController* home = homeAt({}, WalletPhase::ready);
    ASSERT_TRUE(home);
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_asset_eth_USDT"), 10000));
    // Zero balances are brought in so that the missing LINK row can only mean that the token is
    // not in the configuration, not that it was hidden for being empty.
    home->setShowZero(true);
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("wallet_asset_eth_LINK"), 0));

    for (Json& n : chain.networks) {
        // value() with a fallback copes with an entry that has no such key, where reading the key
        // directly on a missing entry would not give a usable string.
        if (n.value("netkey", std::string()) != "ethereum") continue;
        for (Json& t : n["tokens"])
            if (t.value("symbol", std::string()) == "USDT") t["state"] = 0;
        // An existing token is copied so that the fields not named below keep valid values. It has
        // to be a copy: appending to the array may move its elements, which would break a
        // reference into it.
        Json link = n["tokens"].at(0);
        link["tokenid"] = "99";
        link["symbol"] = "LINK";
        link["name"] = "LINK";
        link["contract"] = "0x514910771AF9Ca656af840dff83E8264EcF986CA";
        link["decimals"] = 18;
        link["state"] = 1;
        n["tokens"].push_back(link);
    }
    // A refresh keeps the configuration it read; the home opened again reads it anew.
    find<Router>().replaceAll(routePath(RouteId::home));
    ASSERT_TRUE(openRoute(RouteId::mainWallet));
    // The controller is looked up again because the earlier page was replaced with its route. The
    // old pointer must not be used from here on.
    home = homeAt({}, WalletPhase::ready);
    ASSERT_TRUE(home);
    // The setting is applied to the controller just found, so that a zero balance cannot hide the
    // new LINK row.
    home->setShowZero(true);
    // Both changes are checked in the same look, so the test passes only on a list that has gained
    // the one token and lost the other.
    EXPECT_TRUE(test::spinUntil([&] {
        return shown<QWidget>(QStringLiteral("wallet_asset_eth_LINK"), 0) && !shown<QWidget>(QStringLiteral("wallet_asset_eth_USDT"), 0);
    }, 20000));
    test::await(find<WalletPassword>().deleteWallet(sn));
}

TEST_F(WalletHomeWiringTest, AnUnavailableTestnetFallsBackToTheMainnetWithItsNotice) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    holdWallet();
    // The choice is written to the store before the page opens, so the home starts out wanting the
    // testnet and its first configuration read is for that net.
    find<WalletStores>().of(sn).setViewNet(WalletNet::testnet);
    // The refusal is set up last, just before the route opens, so that it is the home's own
    // configuration read that meets it and not an earlier one.
    wallet.failNext.insert(QStringLiteral("config"), QStringLiteral("wallet.net_unavailable"));
    ASSERT_TRUE(openRoute(RouteId::mainWallet));
    WalletController* home = homeAt({}, WalletPhase::ready);
    ASSERT_TRUE(home);
    EXPECT_TRUE(home->fellBack().get());
    EXPECT_EQ(home->viewNet().get(), WalletNet::mainnet);
    // The store is checked as well as the controller: the fallback is saved, so the next opening
    // starts on the mainnet and doesn't try the testnet again.
    EXPECT_EQ(find<WalletStores>().of(sn).viewNet(), WalletNet::mainnet);
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("wallet_net_fell_back"), 10000));
    shot(QStringLiteral("wallet-home-04-fell-back"));
    test::await(find<WalletPassword>().deleteWallet(sn));
}

TEST_F(WalletHomeWiringTest, ReceiveShowsAQrCodeOfTheShownAddressAndHistoryPagesFromTheHome) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    holdWallet();
    // Three incoming transfers are made, an hour apart. The hash is i + 1 in hex, padded to 64
    // digits, so each is distinct (the first ends in 1). The amount is 250000000000000000 at 18
    // decimals, which is 0.25 ETH, and only the last one is pending.
    for (int i = 0; i < 3; ++i)
        wallet.addHistory(sn, QStringLiteral("eth"),
                          Json{{"hash", toStd(QStringLiteral("0x%1").arg(i + 1, 64, 16, QLatin1Char('0')))},
                               {"from", "0x1111111111111111111111111111111111111111"},
                               {"to", toStd(wallet.addressOf(sn, QStringLiteral("evm"), QStringLiteral("mainnet")))},
                               {"symbol", "ETH"}, {"contract", ""}, {"amount", "250000000000000000"}, {"decimals", 18},
                               {"time", 1760000000 + i * 3600}, {"direction", "in"}, {"pending", i == 2}});
    ASSERT_TRUE(openRoute(RouteId::mainWallet));
    ASSERT_TRUE(homeAt({}, WalletPhase::ready));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("wallet_act_receive")));
    WalletReceiveController* receive = nullptr;
    // The controller is made together with its page, so it is looked up until it exists and has
    // settled.
    ASSERT_TRUE(test::spinUntil([&] {
        receive = tryFind<WalletReceiveController>();
        return receive && receive->phase().get() == WalletReceivePhase::ready;
    }, 20000));
    auto* address = shown<WalletAddressText>(QStringLiteral("wallet_receive_address"), 10000);
    auto* qr = shown<QWidget>(QStringLiteral("wallet_receive_qr"), 10000);
    ASSERT_TRUE(address && qr);
    // The address is compared with a literal and not with the peer's answer, which ties the page
    // to the keys of the test phrase.
    EXPECT_EQ(address->value(), QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94"));
    EXPECT_EQ(address->marks(), (QList<int>{2, 8, 19, 24, 37, 42}));
    // The widget is grabbed as painted and decoded again, so this covers the drawn size and
    // contrast as well as the text given to the code.
    EXPECT_EQ(decodeQrImage(qr->grab().toImage()), address->value()) << "the code holds the address shown";
    auto* copy = shown<QPushButton>(QStringLiteral("wallet_receive_copy"));
    ASSERT_TRUE(copy);
    EXPECT_GE(gapBelow(address, copy), 8) << "the address keeps clear of its copy button";
    // The network's tokens (one not yet reviewed) stand centred under its name.
    auto* tokens = shown<QWidget>(QStringLiteral("wallet_receive_tokens"), 10000);
    ASSERT_TRUE(tokens);
    QRect firstRun;  // the items beside the first one (a taller one stands in their middle)
    // The first visible child starts the run, and later ones join when their vertical span
    // overlaps it. Children that wrapped onto the next line don't overlap and are left out. Only
    // direct children count, as a nested label would have coordinates of another parent.
    for (QWidget* item : tokens->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (item->isVisible() && (firstRun.isNull() || (item->y() <= firstRun.bottom() && item->geometry().bottom() >= firstRun.top())))
            firstRun |= item->geometry();
    ASSERT_FALSE(firstRun.isNull());
    // QRect::right() is the last pixel inside, hence the -1. In a box 300 wide, a run from 50 to
    // 249 leaves 50 on the left and 300 - 1 - 249 = 50 on the right. Two pixels of difference are
    // let through for rounding.
    EXPECT_LE(std::abs(firstRun.left() - (tokens->width() - 1 - firstRun.right())), 2)
        << firstRun.left() << " left of the run, " << tokens->width() - 1 - firstRun.right() << " right of it";
    // Waits no more than a turn, which may rebuild the page: the widgets above are not used after it.
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("wallet_receive_unregistered"), 0));
    shot(QStringLiteral("wallet-home-05-receive"));

    safeBack(routePath(RouteId::mainWallet));
    // The history button is on the wallet page, so the way back has to be complete before it is
    // tapped.
    ASSERT_TRUE(test::spinUntil([] { return currentRouteName() == routePath(RouteId::mainWallet); }, 10000));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("wallet_act_history")));
    WalletHistoryController* history = nullptr;
    // All three entries and the end mark are awaited together, so the checks run on the complete
    // list and not on a first page of it.
    ASSERT_TRUE(test::spinUntil([&] {
        history = tryFind<WalletHistoryController>();
        return history && history->reachedEnd().get() && history->items().get().size() == 3;
    }, 20000));
    EXPECT_TRUE(history->items().get().first().pending) << "pending first";
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_history_end"), 10000));
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("wallet_history_pending_badge")));
    shot(QStringLiteral("wallet-home-06-history"));
    test::await(find<WalletPassword>().deleteWallet(sn));
}

TEST_F(WalletHomeWiringTest, TheSettingsPageShowsEachRegisteredAddressWithWhoMaySeeIt) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    holdWallet();
    // Tron is registered again with visibility 2, while the other families keep what holdWallet
    // gave them. One row therefore differs from the rest, which shows that each row reads its own
    // value.
    wallet.registerAddress(sn, QStringLiteral("tron"), wallet.addressOf(sn, QStringLiteral("tron"), QStringLiteral("mainnet")),
                           QStringLiteral("mainnet"), 2);
    ASSERT_TRUE(openRoute(RouteId::mainWallet));
    ASSERT_TRUE(homeAt({}, WalletPhase::ready));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("wallet_act_settings")));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_set_vis_eth"), 20000));
    // The row is looked up on each call because a change rebuilds the page. The result is 0 while
    // there is no row, which cannot be mistaken for the values 1 to 3 that this test works with.
    const auto valueOf = [&](const char* key) {
        auto* row = shown<QWidget>(QStringLiteral("wallet_set_vis_") + QLatin1String(key), 0);
        return row ? row->property("visibilityValue").toInt() : 0;
    };
    // The rows can be there before the server's values have arrived, so the value itself is
    // awaited.
    ASSERT_TRUE(test::spinUntil([&] { return valueOf("tron") == 2; }, 10000));
    EXPECT_EQ(shown<QLabel>(QStringLiteral("wallet_set_vis_value_tron"))->text(), zk::tr(QStringLiteral("wallet_visibility_friends")));
    EXPECT_EQ(valueOf("eth"), 1) << "anything else reads as only me";
    for (const char* key : {"eth", "tron", "btc", "sol"}) EXPECT_TRUE(shown<QWidget>(QStringLiteral("wallet_set_vis_") + QLatin1String(key), 0)) << key;
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("wallet_set_vis_base"), 0)) << "Base sits under Ethereum: no row of its own";
    for (const char* key : {"wallet_set_backup", "wallet_set_password", "wallet_set_fiat", "wallet_set_delete"})
        EXPECT_TRUE(shown<QWidget>(QString::fromLatin1(key))) << key;
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("wallet_set_bio"), 0)) << "no biometric row over a software vault";
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("wallet_soft_notice")));
    shot(QStringLiteral("wallet-home-07-settings"));
    auto* body = shown<QScrollArea>(QStringLiteral("wallet_settings_body"));
    ASSERT_TRUE(body);
    body->verticalScrollBar()->setValue(body->verticalScrollBar()->maximum());
    shot(QStringLiteral("wallet-home-16-settings-end"));
    // The page is scrolled back so that the visibility rows are in view again for the clicks
    // below.
    body->verticalScrollBar()->setValue(0);

    // The picker marks the present choice; another one is saved on the server.
    const auto tap = [&](const char* key) {
        auto* row = shown<QWidget>(QStringLiteral("wallet_set_vis_") + QLatin1String(key));
        // ASSERT_TRUE leaves only this lambda, so callers wrap the call in ASSERT_NO_FATAL_FAILURE
        // to stop the test as well. Inside this test the lambda hides the fixture's tap() and
        // takes a network key, not an object name.
        ASSERT_TRUE(row) << key;
        QTest::mouseClick(row, Qt::LeftButton);
    };
    ASSERT_NO_FATAL_FAILURE(tap("tron"));
    auto* friends = shown<WalletChoiceTile>(QStringLiteral("wallet_vis_2"), 10000);
    ASSERT_TRUE(friends);
    EXPECT_TRUE(friends->selected());
    // The other tile is checked too, because marking each tile as selected would satisfy the check
    // above.
    EXPECT_FALSE(shown<WalletChoiceTile>(QStringLiteral("wallet_vis_3"))->selected());
    shotWithOverlay(QStringLiteral("wallet-home-08-visibility"));
    const int saves = count("/wallet/address/visibility");
    shown<WalletChoiceTile>(QStringLiteral("wallet_vis_3"))->click();
    // The row changes to 3 once the save has gone through, so the request count and the last body
    // can be read straight after it.
    ASSERT_TRUE(test::spinUntil([&] { return valueOf("tron") == 3; }, 20000));
    EXPECT_EQ(count("/wallet/address/visibility"), saves + 1);
    EXPECT_EQ(wallet.calls.last().body["visibility"], 3);
    // The present choice again saves nothing.
    ASSERT_NO_FATAL_FAILURE(tap("tron"));
    ASSERT_TRUE(shown<WalletChoiceTile>(QStringLiteral("wallet_vis_3"), 10000));
    shown<WalletChoiceTile>(QStringLiteral("wallet_vis_3"))->click();
    // The picker closing is the only sign that this choice was handled, since no request is
    // expected. The count is compared after that.
    ASSERT_TRUE(test::spinUntil([&] { return !shown<WalletChoiceTile>(QStringLiteral("wallet_vis_3"), 0); }, 10000));
    EXPECT_EQ(count("/wallet/address/visibility"), saves + 1);
    test::await(find<WalletPassword>().deleteWallet(sn));
}

TEST_F(WalletHomeWiringTest, APickedFiatClosesThePickAndTheSettingsAndHomeCountInIt) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    // The fresh profile's lock set-up covers the window until it is passed, as
    // a user passes it; under it a pick page's close would reach that screen.
    ASSERT_NO_FATAL_FAILURE(passTheLockSetUp());
    // A screen left over the window would take the pick page's close, so the test stops here if
    // one is still up.
    ASSERT_FALSE(find<OverlayHost>().hasOverlay());
    holdWallet();
    ASSERT_TRUE(openRoute(RouteId::mainWallet));
    WalletController* home = homeAt({}, WalletPhase::ready);
    ASSERT_TRUE(home);
    // The dollar total is awaited first, so that the euro figures further down can only come from
    // the change made in between.
    ASSERT_TRUE(test::spinUntil([&] {
        auto* label = shown<QLabel>(QStringLiteral("wallet_total_amount"), 0);
        return label && label->text() == QStringLiteral("4363.37");
    }, 20000));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("wallet_act_settings")));
    auto* row = shown<AppFiatField>(QStringLiteral("wallet_set_fiat"), 20000);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(), QStringLiteral("USD"));
    QTest::mouseClick(row, Qt::LeftButton);
    auto* euro = shown<QWidget>(QStringLiteral("fiat-EUR"), 10000);
    ASSERT_TRUE(euro);
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("fiat-USD"))) << "the present choice is listed too";
    QTest::mouseClick(euro, Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("fiat_pick_page"), 0); }, 10000))
        << "a choice closes the pick";
    // The settings page is built anew on the change: look the row up again.
    ASSERT_TRUE(test::spinUntil([&] {
        auto* fresh = shown<AppFiatField>(QStringLiteral("wallet_set_fiat"), 0);
        return fresh && fresh->text() == QStringLiteral("EUR");
    }, 10000));
    // The store and the controller are both checked: the first makes the choice last, the second
    // drives the page shown now.
    EXPECT_EQ(find<WalletStores>().of(sn).fiat(), QStringLiteral("eur"));
    EXPECT_EQ(find<WalletSettingsController>().fiat().get(), QStringLiteral("eur"));

    // The home reloads in the new currency: the title names it, the total and rows count in it.
    ASSERT_TRUE(openRoute(RouteId::mainWallet));
    // This is the pointer taken before the settings were opened, so the test relies on the home's
    // controller living on beneath that page and noticing the new currency by itself.
    ASSERT_TRUE(test::spinUntil([&] { return home->fiat().get() == QStringLiteral("eur") && !home->balancesBusy(); }, 20000));
    QString total;
    // The expected sum shows that rows are converted and rounded before they are added. ETH gives
    // 3464.38 and the other rows 549.93, together 4014.31. Converting the dollar total instead
    // would give 4363.37 x 0.92 = 4014.3004, shown as 4014.30.
    ASSERT_TRUE(test::spinUntil([&] {
        auto* label = shown<QLabel>(QStringLiteral("wallet_total_amount"), 0);
        total = label ? label->text() : QString();
        return total == QStringLiteral("4014.31");  // rows to the cent, half away from zero (ETH 3464.375), summed
    }, 20000)) << total.toStdString();
    EXPECT_EQ(shown<QLabel>(QStringLiteral("wallet_total_title"))->text(),
              zk::tr(QStringLiteral("wallet_total"), {{QStringLiteral("fiat"), QStringLiteral("EUR")}}));
    auto* ethPrice = shown<QLabel>(QStringLiteral("wallet_asset_price_eth_ETH"));
    ASSERT_TRUE(ethPrice);
    EXPECT_EQ(ethPrice->text(), QStringLiteral("2771.50 EUR")) << "3012.50 at the peer's 0.92";
    test::await(find<WalletPassword>().deleteWallet(sn));
}

TEST_F(WalletHomeWiringTest, ANetworkTabShowsItsAddressAndAddsTokensWhereTheFamilyHasThem) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    holdWallet();
    ASSERT_TRUE(openRoute(RouteId::mainWallet));
    WalletController* home = homeAt({}, WalletPhase::ready);
    ASSERT_TRUE(home);
    // The all-networks switch brings the zero balances in.
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_asset_eth_ETH"), 10000));
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("wallet_asset_eth_USDC"), 0));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("wallet_show_zero")));
    EXPECT_TRUE(home->showZero().get());
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("wallet_asset_eth_USDC"), 10000));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("wallet_show_zero")));
    // The switch is turned back and the row's absence awaited, so the tabs below start from the
    // list without zero balances.
    ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("wallet_asset_eth_USDC"), 0); }, 10000));
    // A tab is named by network and its address by family, which differ for Ethereum (eth and
    // evm). addToken says whether that tab should have the row for adding tokens.
    struct Case {
        const char* tab;
        const char* family;
        bool addToken;
    };
    // Tron has to stay last: after the loop its tab is still selected, and the copy button and the
    // token library are checked against it.
    for (const Case& k : {Case{"eth", "evm", true}, Case{"btc", "btc", false}, Case{"tron", "tron", true}}) {
        SCOPED_TRACE(k.tab);
        home->selectTab(QString::fromLatin1(k.tab));
        const QString family = QString::fromLatin1(k.family);
        auto* address = shown<WalletAddressText>(QStringLiteral("wallet_addr_") + family, 10000);
        ASSERT_TRUE(address);
        EXPECT_EQ(address->value(), wallet.addressOf(sn, family, QStringLiteral("mainnet")));
        auto* copy = shown<QAbstractButton>(QStringLiteral("wallet_addr_copy"));
        ASSERT_TRUE(copy);
        EXPECT_TRUE(copy->isEnabled());
        EXPECT_TRUE(shown<QWidget>(QStringLiteral("wallet_addr_qr")));
        // Comparing presence with an expected bool tests both directions, so the note must be
        // there for evm and must be missing for the other families.
        EXPECT_EQ(shown<QWidget>(QStringLiteral("wallet_evm_addr_note"), 0) != nullptr, family == QLatin1String("evm"));
        EXPECT_EQ(shown<QWidget>(QStringLiteral("wallet_add_token"), 0) != nullptr, k.addToken);
        EXPECT_FALSE(shown<QWidget>(QStringLiteral("wallet_all_rail"), 0)) << "one network, no rail";
        if (family == QLatin1String("evm")) {
            // Scrolled down to the tab's own "Add token" row.
            for (auto* scroll : window->findChildren<QScrollArea*>(QStringLiteral("wallet_ready")))
                if (scroll->isVisible()) scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            shot(QStringLiteral("wallet-home-13-network-tab"));
        }
    }
    // Pulling the page down reads the balances again.
    ASSERT_TRUE(test::spinUntil([&] { return !home->balancesBusy(); }, 20000));
    const int reads = count("/wallet/balance");
    // Other pages in the window may have a pull area under the same name. The right one is told by
    // the visibility of the area it belongs to, not by its own.
    PullRefresh* pull = nullptr;
    for (auto* p : window->findChildren<PullRefresh*>(QStringLiteral("wallet_pull")))
        if (auto* area = qobject_cast<QWidget*>(p->parent()); area && area->isVisible()) pull = p;
    ASSERT_TRUE(pull);
    pull->trigger();
    ASSERT_TRUE(test::spinUntil([&] { return count("/wallet/balance") > reads && !home->balancesBusy(); }, 20000));

    // The loop ended on the Tron tab, so the clipboard must hold the Tron address.
    shown<QAbstractButton>(QStringLiteral("wallet_addr_copy"))->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), wallet.addressOf(sn, QStringLiteral("tron"), QStringLiteral("mainnet")));

    // The tab's own row opens its network's token library.
    auto* addRow = shown<QWidget>(QStringLiteral("wallet_add_token"));
    ASSERT_TRUE(addRow);
    QTest::mouseClick(addRow, Qt::LeftButton);
    WalletAddTokenController* add = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        add = tryFind<WalletAddTokenController>();
        return add != nullptr;
    }, 20000));
    // The library opens for the tab it was called from and not for the first network in the list.
    EXPECT_EQ(add->networkKey(), QStringLiteral("tron"));
    test::await(find<WalletPassword>().deleteWallet(sn));
}

TEST_F(WalletHomeWiringTest, ThePasswordSheetReKeysTheVaultAndRefusesAWrongPresentPassword) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    holdWallet();
    ASSERT_TRUE(openRoute(RouteId::mainWallet));
    ASSERT_TRUE(homeAt({}, WalletPhase::ready));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("wallet_act_settings")));
    auto* row = shown<QWidget>(QStringLiteral("wallet_set_password"), 20000);
    ASSERT_TRUE(row);
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(shown<QLineEdit>(QStringLiteral("wallet_pw_old"), 10000));
    // The lambda stops at the first field that cannot be typed into. The last typeInto needs no
    // wrapper, as the caller's ASSERT_NO_FATAL_FAILURE sees its failure.
    const auto fill = [&](const QString& old, const QString& fresh) {
        ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("wallet_pw_old"), old));
        ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("wallet_pw_new"), fresh));
        typeInto(QStringLiteral("wallet_pw_new_confirm"), fresh);
    };
    ASSERT_NO_FATAL_FAILURE(fill(QStringLiteral("not it"), QStringLiteral("Wallet#2027")));
    shotWithOverlay(QStringLiteral("wallet-home-14-password-sheet"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_pw_submit")));
    // The three conditions belong together: the sheet is still open, its check has ended, and it
    // names the wrong password as the reason. Looking at the error alone could catch the sheet
    // while it is still busy.
    ASSERT_TRUE(test::spinUntil([&] {
        auto* sheet = shown<WalletChangePasswordSheet>(QStringLiteral("wallet_change_password"), 0);
        return sheet && !sheet->busy() && sheet->error() == zk::tr(QStringLiteral("wallet_password_wrong"));
    }, 20000));
    EXPECT_TRUE(shown<QLineEdit>(QStringLiteral("wallet_pw_old"))->text().isEmpty()) << "the typed password left its field";
    shotWithOverlay(QStringLiteral("wallet-home-15-password-wrong"));

    // Everything is typed anew, since the refused attempt cleared the present password.
    ASSERT_NO_FATAL_FAILURE(fill(QStringLiteral("pass word"), QStringLiteral("Wallet#2027")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_pw_submit")));
    ASSERT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("wallet_change_password"), 0); }, 20000));
    // The key is derived from the wallet as it now stands, with derive and not deriveForNewWallet,
    // because the wallet already exists. Closing the sheet proves little by itself; the vault
    // accepting this key does.
    const QByteArray key = test::await(find<WalletPassword>().derive(sn, QStringLiteral("Wallet#2027")));
    test::await(find<WalletChannel>().walletVerifyPassword(sn, key));  // throws unless the vault holds the new key
    // The old password must stop working as well. Without this check, a vault that accepted both
    // keys would pass.
    const QByteArray oldKey = test::await(find<WalletPassword>().derive(sn, QStringLiteral("pass word")));
    EXPECT_THROW(test::await(find<WalletChannel>().walletVerifyPassword(sn, oldKey)), WalletException);
    test::await(find<WalletPassword>().deleteWallet(sn));
}

TEST_F(WalletHomeWiringTest, AddTokenSearchesSwitchesAndPreviewsAPastedContract) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    holdWallet();
    // The clock is replaced before the page opens, so the search delay runs on manual time and the
    // test decides when it is over.
    find<TimeSource>() = manual.source();
    ASSERT_TRUE(openRoute(RouteId::mainWallet));
    WalletController* home = homeAt({}, WalletPhase::ready);
    ASSERT_TRUE(home);
    home->selectTab(QStringLiteral("eth"));
    auto* addRow = shown<QWidget>(QStringLiteral("wallet_add_token"), 10000);
    ASSERT_TRUE(addRow);
    QTest::mouseClick(addRow, Qt::LeftButton);
    WalletAddTokenController* c = nullptr;
    // The page's own first search has to be finished, or its request would be counted with the
    // typed one below.
    ASSERT_TRUE(test::spinUntil([&] {
        c = tryFind<WalletAddTokenController>();
        return c && c->phase().get() == WalletAddTokenPhase::ready && !c->searching().get();
    }, 20000));
    EXPECT_EQ(c->networkKey(), QStringLiteral("eth"));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_lib_14"), 10000));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_pasted_0x1111111111111111111111111111111111111111")));
    shot(QStringLiteral("wallet-home-10-add-token"));

    // The search waits 300 ms on the app's clock after the last edit.
    auto* search = shown<QLineEdit>(QStringLiteral("wallet_add_token_search"));
    ASSERT_TRUE(search);
    const int searches = count("/wallet/token/search");
    QTest::keyClicks(search, QStringLiteral("dai"));
    // A few turns without moving the clock show that typing alone sends nothing.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(count("/wallet/token/search"), searches);
    manual.advance(WalletAddTokenController::kDebounceMs);
    // Three keystrokes give one request, because each edit starts the delay again. The single item
    // shows that the result was applied too.
    ASSERT_TRUE(test::spinUntil([&] { return count("/wallet/token/search") == searches + 1 && c->items().get().size() == 1; }, 10000));

    // Switched on from the page: the server adds it and the home reloads its configuration.
    AppSwitch* daiSwitch = nullptr;
    // The results rebuild the list, so the switch is looked up until it is there and off. A
    // pointer from before the search could belong to a removed row.
    ASSERT_TRUE(test::spinUntil([&] {
        daiSwitch = shown<AppSwitch>(QStringLiteral("wallet_lib_switch_14"), 0);
        return daiSwitch && !daiSwitch->isChecked();
    }, 10000));
    const int configs = count("/wallet/config");
    daiSwitch->click();
    ASSERT_TRUE(test::spinUntil([&] { return c->reloadsDone() == 1; }, 20000));
    EXPECT_GT(count("/wallet/config"), configs);
    // The configuration is read from the home's controller, not from this page's, to show that the
    // reload reached the page that lists the assets.
    const std::optional<WalletConfig> config = home->cachedConfig(WalletNet::mainnet);
    ASSERT_TRUE(config);
    const std::optional<WalletNetwork> eth = config->byKey(QStringLiteral("eth"));
    ASSERT_TRUE(eth);
    bool dai = false;
    // Token 14 is the entry whose switch was clicked. It has to be in the network's list after the
    // reload.
    for (const WalletToken& t : eth->tokens) dai = dai || t.tokenId == 14;
    EXPECT_TRUE(dai);

    // A pasted contract the server flags as an imitation: both danger notices.
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("wallet_add_token_contract"),
                                     QStringLiteral("0x5555555555555555555555555555555555555555")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_add_token_lookup")));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_add_token_spoof"), 10000));
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("wallet_add_token_risk")));
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("wallet_add_token_listed"), 0));
    shot(QStringLiteral("wallet-home-11-add-token-preview"));
    test::await(find<WalletPassword>().deleteWallet(sn));
}

// The server asks an authenticator code before a visibility change.
class WalletVisibilityPlanTest : public WalletHomeWiringTest {
protected:
    // The base goes first, because it sets up the peer that the authenticator side is then
    // attached to. The wallet peer keeps a plain pointer to auth, which works because both live in
    // the fixture for the whole test.
    void installPeer() override {
        WalletHomeWiringTest::installPeer();
        auth.attachSealed(peer);
        wallet.auth = &auth;
        wallet.visibilityPlans = true;
    }
    // Codes are checked against real time, apart from the fixture's manual clock, which this test
    // does not install.
    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
};

TEST_F(WalletVisibilityPlanTest, AVisibilityChangeIsSavedAfterTheStepUpsCode) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    holdWallet();
    ASSERT_TRUE(openRoute(RouteId::mainWallet));
    ASSERT_TRUE(homeAt({}, WalletPhase::ready));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("wallet_act_settings")));
    const auto valueOf = [&](const char* key) {
        auto* row = shown<QWidget>(QStringLiteral("wallet_set_vis_") + QLatin1String(key), 0);
        return row ? row->property("visibilityValue").toInt() : 0;
    };
    // The starting value is awaited so that the later change to 2 cannot be mistaken for a late
    // first load.
    ASSERT_TRUE(test::spinUntil([&] { return valueOf("eth") == 1; }, 20000));
    QTest::mouseClick(shown<QWidget>(QStringLiteral("wallet_set_vis_eth")), Qt::LeftButton);
    ASSERT_TRUE(shown<WalletChoiceTile>(QStringLiteral("wallet_vis_2"), 10000));
    shown<WalletChoiceTile>(QStringLiteral("wallet_vis_2"))->click();
    ValidateView* v = nullptr;
    // The dialog is registered under its StepUpVerifier interface, so it is found by that and
    // cast. The cast gives null while nothing is registered, and the wait goes on until the view
    // is visible and has built its code field.
    ASSERT_TRUE(test::spinUntil([&] {
        auto* d = dynamic_cast<StepUpDialog*>(tryFind<StepUpVerifier>());
        v = d ? d->view() : nullptr;
        if (v) v->flush();
        return v && v->isVisible() && v->findChild<VerifyCodeWidget*>() != nullptr;
    }, 10000));
    // The choice has been made and the code asked for, yet the row still shows the old value, so
    // the page does not run ahead of the server.
    EXPECT_EQ(valueOf("eth"), 1) << "nothing saved before the code";
    v->findChild<VerifyCodeWidget*>()->field()->lineEdit()->setText(QString::fromLatin1(peer::AuthPeer::kDemoCode));
    // The submit button becomes enabled only after the code has been taken in, and a click on a
    // disabled button would do nothing.
    ASSERT_TRUE(test::spinUntil([&] {
        auto* b = v->findChild<QPushButton*>(QStringLiteral("step_up_submit"));
        return b && b->isEnabled();
    }));
    v->findChild<QPushButton*>(QStringLiteral("step_up_submit"))->click();
    ASSERT_TRUE(test::spinUntil([&] { return valueOf("eth") == 2; }, 20000));
    EXPECT_GE(count("/wallet/address/visibility"), 2) << "the plan, then the change with its step";
    test::await(find<WalletPassword>().deleteWallet(sn));
}

// Fixture for the settings controller without its page. The vault, password, stores and repository
// are the composed app's own, while the questions, the password sheet and the messages are
// replaced by scripted answers and recorded, so a test can check the order of the questions as
// well as the result.
class WalletSettingsWiringTest : public WalletHomeWiringTest {
protected:
    // The settings over the composed app's vault, password and repository; the questions answered by script.
    std::unique_ptr<WalletSettingsController> settings() { return settingsWith({}); }
    // The app must be composed first, because the dependencies are pointers into it. The caller
    // owns the controller, calls onClose when done with it, and must not keep it beyond the app.
    std::unique_ptr<WalletSettingsController> settingsWith(std::function<QCoro::Task<bool>(QString)> typedConfirm) {
        WalletSettingsDeps deps;
        deps.typedConfirm = std::move(typedConfirm);
        deps.channel = &find<WalletChannel>();
        deps.password = &find<WalletPassword>();
        deps.stores = &find<WalletStores>();
        deps.repo = &find<WalletRepository>();
        deps.accountSn = [this] { return sn; };
        deps.say = [this](QString text, MessageType) { said << text; };
        deps.confirm = [this](ConfirmDialogArgs args) -> QCoro::Task<bool> {
            // Titles are recorded in the order asked, and answers are used up from the front. When
            // they run out the answer is no, so an unexpected extra question stops the flow and
            // doesn't let it go on.
            asked << args.title;
            co_return answers.isEmpty() ? false : answers.takeFirst();
        };
        deps.ask = keepCaptures([this](QString, QString, QString, bool, WalletSettingsDeps::Check check) -> QCoro::Task<bool> {
            // The check is the controller's own password test, run on the text in typed. This
            // lambda suspends while it waits, and a coroutine lambda's captures live in the
            // closure and not in its frame, which is why it is wrapped in keepCaptures.
            auto checking = check(typed);
            const std::optional<QString> refusal = co_await checking;
            // A refusal is kept as the sheet's message and reported as false, like a sheet that
            // was closed after a wrong password. An accepted password leaves sheetText empty.
            sheetText = refusal.value_or(QString());
            co_return !refusal;
        });
        deps.homes = &find<WalletHomes>();
        deps.leave = [this] { ++left; };
        auto c = std::make_unique<WalletSettingsController>(deps);
        // The controller is made by hand here, so its start-up call has to be made by hand too.
        // Loading goes on afterwards, and tests wait for the ready phase.
        c->onInit();
        return c;
    }
    // The messages shown and the titles of the questions asked, each in order. They add up over
    // several runs, so a test that loops clears them.
    QStringList said, asked;
    // The replies for the coming questions, first one first. A test sets them anew before each
    // run.
    QList<bool> answers;
    // What the scripted password sheet enters. It starts as the password that holdWallet uses.
    QString typed = QStringLiteral("pass word");
    QString sheetText;
    // How often the controller asked to leave the page; a finished deletion does so once.
    int left = 0;
};

TEST_F(WalletSettingsWiringTest, PasswordChangeRefusesInOrderThenReKeysTheVault) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    holdWallet();
    auto c = settings();
    ASSERT_TRUE(test::spinUntil([&] { return c->phase().get() == WalletSettingsPhase::ready; }, 20000));
    ASSERT_TRUE(c->keyItems());
    // holdWallet recorded five registrations, but only the four mainnet ones are listed while the
    // mainnet is shown.
    EXPECT_EQ(c->addresses().get().size(), 4);
    const auto change = [&](const char* oldPw, const char* newPw) {
        return test::await(c->changePassword(QString::fromUtf8(oldPw), QString::fromUtf8(newPw)));
    };
    // Each call breaks one rule fewer than the one before, so the message tells which check came
    // first. An empty old password together with a weak new one is answered for the new one, and
    // once that is strong the empty old one is named.
    EXPECT_TRUE(change("", "weak").has_value()) << "the new password's rule comes first";
    EXPECT_NE(change("", "weak"), zk::tr(QStringLiteral("wallet_password_old_empty")));
    EXPECT_EQ(change("", "Wallet#2027"), zk::tr(QStringLiteral("wallet_password_old_empty")));
    // Both fields hold the same text, which is not the wallet's password either. The answer is
    // still "same", so this comparison comes before the vault is asked.
    EXPECT_EQ(change("Wallet#2027", "Wallet#2027"), zk::tr(QStringLiteral("wallet_password_same")));
    EXPECT_EQ(change("not it", "Wallet#2027"), zk::tr(QStringLiteral("wallet_password_wrong")));
    // An empty result means success; a text is the reason for a refusal.
    EXPECT_EQ(change("pass word", "Wallet#2027"), std::nullopt);
    EXPECT_TRUE(said.contains(zk::tr(QStringLiteral("wallet_password_changed"))));
    const QByteArray key = test::await(find<WalletPassword>().derive(sn, QStringLiteral("Wallet#2027")));
    test::await(find<WalletChannel>().walletVerifyPassword(sn, key));  // throws unless the vault holds the new key
    c->onClose();
    test::await(find<WalletPassword>().deleteWallet(sn));
}

TEST_F(WalletSettingsWiringTest, DeletionAsksWarnsChecksThePasswordAndUnregistersOnlyWhenAsked) {
    struct Case {
        const char* name;
        bool unregister;
    };
    // Both ways of answering the last question run in one app, so each round has to put back
    // whatever the other relies on.
    for (const Case k : {Case{"keep the addresses", false}, Case{"unregister", true}}) {
        SCOPED_TRACE(k.name);
        // The app is composed in the first round only. The wallet, by contrast, is made again in
        // both, as the round before deleted it.
        if (!window) ASSERT_NO_FATAL_FAILURE(composeSignedIn());
        holdWallet();
        auto c = settings();
        ASSERT_TRUE(test::spinUntil([&] { return c->phase().get() == WalletSettingsPhase::ready && c->keyItems(); }, 20000));
        // A wrong password keeps the sheet open: nothing is deleted.
        typed = QStringLiteral("wrong");
        // Two answers are enough: with a wrong password the flow ends at the sheet and never comes
        // to the question about the addresses.
        answers = {true, true};
        asked.clear();
        test::await(c->deleteWallet());
        EXPECT_EQ(sheetText, zk::tr(QStringLiteral("wallet_password_wrong")));
        EXPECT_TRUE(test::await(find<WalletChannel>().walletExists(sn)));
        // Exactly two questions show that the addresses are not brought up before the password has
        // been accepted.
        EXPECT_EQ(asked.size(), 2);

        typed = QStringLiteral("pass word");
        // The third answer decides about the addresses on the server. The wallet itself is deleted
        // in either case.
        answers = {true, true, k.unregister};
        asked.clear();
        const int removals = count("/wallet/address/remove");
        test::await(c->deleteWallet());
        EXPECT_EQ(asked.size(), 3) << "warning, confirmation, the unregister question";
        EXPECT_FALSE(test::await(find<WalletChannel>().walletExists(sn)));
        EXPECT_TRUE(said.contains(zk::tr(QStringLiteral("wallet_deleted"))));
        EXPECT_EQ(left, 1);
        if (k.unregister) {
            EXPECT_EQ(count("/wallet/address/remove"), removals + 5) << "four families and the other net's Bitcoin";
            EXPECT_TRUE(wallet.addressOf(sn, QStringLiteral("evm"), QStringLiteral("mainnet")).isEmpty());
        } else {
            // The peer still knows the addresses after the local wallet is gone, which is what
            // declining the third question means.
            EXPECT_EQ(count("/wallet/address/remove"), removals);
            EXPECT_FALSE(wallet.addressOf(sn, QStringLiteral("evm"), QStringLiteral("mainnet")).isEmpty());
        }
        c->onClose();
        // These two are cleared for the next round, where left must be 1 again and the "deleted"
        // message must come from that round's own deletion.
        left = 0;
        said.clear();
    }
}

TEST_F(WalletSettingsWiringTest, AnUnreadableStoreIsDeletedOnlyAfterTheTypedWord) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    holdWallet();
    // The vault's record loses its salt: the password check meets a broken store.
    const QDir folder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/wallet"));
    // Records changed. It must end at exactly 1, which shows that the salt was really removed and
    // from no other wallet's file.
    int dropped = 0;
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files)) {
        QFile f(file.filePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        Json record = parseJsonOrThrow(f.readAll());
        // The file is closed before it is opened again for writing, as the same QFile object
        // serves for both.
        f.close();
        if (!record.is_object() || !record.contains("salt")) continue;
        record.erase("salt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray::fromStdString(record.dump()));
        ++dropped;
    }
    ASSERT_EQ(dropped, 1) << folder.path().toStdString();
    QStringList words;
    // The dialog's script reads this through a reference, so setting it at the start of a round
    // decides how that round's word is answered.
    bool typedRight = false;
    // The refusal has to come first: it leaves the wallet in place, and the second round needs it
    // there to delete.
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed" : "not typed");
        typedRight = typed;
        auto d = settingsWith([&](QString word) -> QCoro::Task<bool> {
            words << word;
            co_return typedRight;
        });
        ASSERT_TRUE(test::spinUntil([&] { return d->phase().get() == WalletSettingsPhase::ready && d->keyItems(); }, 20000));
        // The first two answers go to the usual warning and confirmation, the next two to the
        // questions about the broken store, and the last declines to unregister the addresses. The
        // password entered is the right one, so only the damaged record can lead to the
        // broken-store questions.
        answers = {true, true, true, true, false};
        asked.clear();
        test::await(d->deleteWallet());
        // This stops the test before the titles below are read by index from a list that is too
        // short.
        ASSERT_GE(asked.size(), 4);
        EXPECT_EQ(asked[2], zk::tr(QStringLiteral("wallet_broken_title")));
        EXPECT_EQ(asked[3], zk::tr(QStringLiteral("wallet_broken_confirm_title")));
        EXPECT_EQ(words.last(), zk::tr(QStringLiteral("wallet_delete_word")));
        // The wallet survives when the word was not typed and is gone when it was. The four yes
        // answers before it make no difference to that.
        EXPECT_EQ(test::await(find<WalletChannel>().walletExists(sn)), !typed);
        d->onClose();
    }
    EXPECT_EQ(words.size(), 2);
}

// A vault record overwritten with what the vault cannot read: the settings
// still offer the wallet's deletion, the broken-vault way out deletes it and a
// new wallet can be made; removing the account deletes it too.
TEST_F(WalletSettingsWiringTest, ADamagedVaultFileIsDeletedThroughTheBrokenWayOutAndMadeAnew) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    // A wallet's file is named after the account, with the bytes of sn written in hex: an sn of
    // "ab" would give 6162.wallet.
    const QString file = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/wallet"))
                             .filePath(QString::fromLatin1(sn.toUtf8().toHex()) + QStringLiteral(".wallet"));
    // Truncating removes the old record completely, so nothing of the valid text is left behind
    // the damage.
    const auto overwrite = [&](const QByteArray& text) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
        f.write(text);
    };
    struct Case {
        const char* name;
        QByteArray text;
    };
    holdWallet();
    // The two texts fail in different ways: the first is not JSON at all, while the second parses
    // but has another version number and none of the wallet's data.
    for (const Case& k : {Case{"garbage", QByteArrayLiteral("\x7f\x01 not a record")}, Case{"another version", QByteArrayLiteral("{\"version\":9}")}}) {
        SCOPED_TRACE(k.name);
        ASSERT_NO_FATAL_FAILURE(overwrite(k.text));
        auto c = settingsWith([](QString) -> QCoro::Task<bool> { co_return true; });
        ASSERT_TRUE(test::spinUntil([&] { return c->phase().get() == WalletSettingsPhase::ready; }, 20000));
        // A record that cannot be read must still count as a wallet. Otherwise the settings would
        // offer no way to delete it.
        ASSERT_TRUE(c->keyItems()) << "the damaged wallet is still there to delete";
        answers = {true, true, true, true, false};
        asked.clear();
        said.clear();
        test::await(c->deleteWallet());
        ASSERT_GE(asked.size(), 4);
        EXPECT_EQ(asked[2], zk::tr(QStringLiteral("wallet_broken_title")));
        EXPECT_TRUE(said.contains(zk::tr(QStringLiteral("wallet_deleted"))));
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_FALSE(test::await(find<WalletChannel>().walletExists(sn)));
        c->onClose();

        holdWallet();  // made anew; the next case damages this one
        // The same phrase gives the same address, so the new record can be read and nothing of the
        // damaged one has got in its way.
        EXPECT_EQ(test::await(find<WalletChannel>().walletAddresses(sn)).evm, QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94"));
    }

    ASSERT_NO_FATAL_FAILURE(overwrite(QByteArrayLiteral("garbage")));
    // Only the wallet's step of the account removal is run, picked out by its label; the steps for
    // the rest of the account are left alone.
    for (const auto& step : find<AppExtensions>().session.clearAccount()) {
        if (step.label == QLatin1String("wallet")) test::await(step.run(sn));
    }
    EXPECT_FALSE(QFile::exists(file)) << "removing the account deletes the damaged wallet";
}

TEST_F(WalletSettingsWiringTest, TheTypedConfirmationOpensDeleteOnlyForTheWord) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    std::optional<bool> answer;
    // The question is wrapped so that it can be asked twice. Its captures refer to the local
    // answer, which must stay in place until the coroutine has finished.
    const auto ask = keepCaptures([&]() -> QCoro::Task<> {
        auto asking = walletTypedConfirmDefault(QStringLiteral("DELETE"));
        answer = co_await asking;
    });
    // The question runs detached because the test itself has to type and click while it is open;
    // waiting for it here would never end.
    runDetached(ask(), "typed confirmation test");
    auto* input = shown<QLineEdit>(QStringLiteral("wallet_typed_input"), 10000);
    ASSERT_TRUE(input);
    auto* ok = shown<QPushButton>(QStringLiteral("wallet_typed_ok"));
    ASSERT_TRUE(ok);
    ASSERT_TRUE(shown<QPushButton>(QStringLiteral("wallet_typed_cancel")));
    EXPECT_FALSE(ok->isEnabled());
    // The button is compared with the app's own matching function, so the two cannot drift apart.
    // The last text has to be one that matches, since the enabled button is needed for the click
    // below.
    for (const char* text : {"delet", "deletee", "DE LETE", "  delete  ", " DELETE"}) {
        input->setText(QString::fromLatin1(text));
        EXPECT_EQ(ok->isEnabled(), walletTypedWordMatches(input->text(), QStringLiteral("DELETE"))) << text;
    }
    EXPECT_TRUE(ok->isEnabled()) << "blanks and case aside";
    shotWithOverlay(QStringLiteral("wallet-home-09-typed-confirm"));
    ok->click();
    ASSERT_TRUE(test::spinUntil([&] { return answer.has_value(); }, 10000));
    EXPECT_TRUE(*answer);

    // Dismissed without a button: no.
    answer.reset();
    runDetached(ask(), "typed confirmation test");
    ASSERT_TRUE(shown<QLineEdit>(QStringLiteral("wallet_typed_input"), 10000));
    // The top overlay is finished with an empty result, as when it is closed without either
    // button. That has to come back as a definite false and not leave the question open.
    find<OverlayHost>().top()->finish({});
    ASSERT_TRUE(test::spinUntil([&] { return answer.has_value(); }, 10000));
    EXPECT_FALSE(*answer);
}

}  // namespace wallet_home_wiring_test
}  // namespace zk
