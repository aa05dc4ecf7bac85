// The wallet home's payer sources as the app composes them: the external-wallet
// service registered after the wallet repository lists the account's bound
// address from the peer's "/wallet/ext/list", the home offers it beside the
// local wallet, picking it in the sheet shows its own balances and stores the
// pick, and the Pay tab's copy opens on it; without a local wallet the
// external one is shown at once.
#include "app/startup/wallet_setup_app_test.h"
#include "features/wallet/home/wallet_controller.h"
#include "features/wallet/home/wallet_history_controller.h"
#include "features/wallet/home/wallet_receive_controller.h"
#include "page_parts/wallet/parts/ui/wallet_address_text.h"
#include "page_parts/wallet/parts/ui/wallet_choice_tile.h"
#include "page_parts/wallet/parts/ui/wallet_source_tile.h"
#include "routing/navigation.h"
#include "services/wallet/state/wallet_channel.h"
#include "services/wallet/state/wallet_password.h"
#include "services/wallet/state/wallet_store.h"
#include "services/wallet/ext/ext_pending_store.h"
#include "services/wallet/ext/ext_wallet_service.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QLabel>

namespace zk {
namespace wallet_payer_wiring_test {

// The well-known BIP-39 test phrase: twelve words whose last one, "about", carries the checksum.
// Replacing a single word would generally make the phrase invalid for import.
const QString kPhrase = QStringLiteral("abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about");
// The mixed case matters: source keys, widget names and the shown address are compared with this
// exact spelling, so a lower-case copy would not match.
const QString kAddr = QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");

// Fixture for the payer-source tests. A test composes the signed-in app, puts a local wallet, a
// bound external address or both in place, and only then opens a route, because the home picks its
// source from what it finds. Pages load asynchronously, so the helpers wait on controller state
// and do not assume that an opened route is ready.
class WalletPayerWiringTest : public test::WalletSetupAppTest {
protected:
    // Gives the account a local wallet on both sides: the vault holds the imported phrase, and the
    // peer and the local store name the same addresses. The import takes the derived key, so the
    // key comes first.
    void holdWallet() {
        WalletPassword& password = find<WalletPassword>();
        const QByteArray key = test::await(password.deriveForNewWallet(sn, QStringLiteral("pass word")));
        test::await(find<WalletChannel>().walletImport(sn, kPhrase, key));
        wallet.registerDemoAddresses(sn);
        WalletStore store = find<WalletStores>().of(sn);
        store.setFiat(QStringLiteral("usd"));
        store.setBackedUp(true);
        // Copies the peer's addresses into the store, one for each family. It reads what
        // registerDemoAddresses set up, so it has to follow that call.
        for (const char* family : {"evm", "tron", "btc", "sol"})
            store.setRegistered(QString::fromLatin1(family), wallet.addressOf(sn, QString::fromLatin1(family), QStringLiteral("mainnet")),
                                WalletNet::mainnet);
    }
    // The account's bound address, as a session's activation loads it.
    ExtWalletService& bindAndActivate() {
        // The binding and its balance must be at the peer before the activation below, which loads
        // the list from there.
        wallet.bindExternal(sn, kAddr, 1, 1, QStringLiteral("lumen"));
        // The amount is in the smallest unit: 2000000000000000000 at 18 decimals is 2 ETH. It
        // belongs to this address alone, which lets a test tell it from the local wallet's
        // balance.
        wallet.setAddressBalance(sn, kAddr, QStringLiteral("eth"), {}, QStringLiteral("2000000000000000000"));
        ExtWalletService& service = find<ExtWalletService>();
        // Waiting here means the bound list is filled on return, so callers can check its size
        // without polling.
        test::await(service.onAccountActive(sn));
        return service;
    }
    // Waits until the controller under this tag shows the wanted source and has balances. The
    // lookup is repeated on each pass because the controller may not exist yet. An empty tag finds
    // the home's own copy and "pay" the Pay tab's. A timeout marks the test as failed, and the
    // result is null unless the source at least matches.
    WalletController* homeShowing(const QString& tag, const QString& sourceKey) {
        WalletController* found = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            found = tryFind<WalletController>(tag);
            return found && found->source().get().key() == sourceKey && !found->balances().get().isEmpty();
        }, 30000));
        return found && found->source().get().key() == sourceKey ? found : nullptr;
    }
    // Picks the row without a contract, which is the native coin; token rows on the same network
    // carry one. The result stays in the smallest unit.
    QString ethBalanceOf(WalletController* home) const {
        for (const WalletBalance& b : home->balances().get().value(QStringLiteral("eth")))
            if (b.contract.isEmpty()) return b.amount;
        // With no native row the result is an empty string, so a comparison with an amount fails
        // cleanly.
        return {};
    }
    void sheetShot(const QString& name) {
        // An unlock prompt would cover the sheet in the picture, so it is finished with false, as
        // if declined, before the grab.
        for (OverlayEntry* e : find<OverlayHost>().entries())
            if (e->content() && e->content()->inherits("zk::UnlockView")) e->finish(false);
        // Handling one event can post others, such as a layout followed by a repaint, hence
        // several rounds before the grab.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }
};

// With both wallets present the home starts on the local one, so the external source can only
// appear through the tap made here.
TEST_F(WalletPayerWiringTest, TheHomeOffersABoundExternalWalletAndTheChoiceSticks) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    holdWallet();
    ExtWalletService& service = bindAndActivate();
    ASSERT_EQ(service.bound().get().size(), 1);

    ASSERT_TRUE(openRoute(RouteId::mainWallet));
    WalletController* home = homeShowing({}, QStringLiteral("local"));
    ASSERT_TRUE(home);
    // The external source joins the list on its own schedule, so the count is awaited. The local
    // wallet comes first, which is why index 1 is the external one.
    ASSERT_TRUE(test::spinUntil([&] { return home->sources().size() == 2; }, 15000));
    EXPECT_EQ(home->sources()[1].key(), QStringLiteral("ext:") + kAddr);
    EXPECT_EQ(home->sources()[1].label, QStringLiteral("Lumen Wallet")) << "named after its curated wallet";
    EXPECT_TRUE(home->sourceTappable());
    EXPECT_EQ(home->extNetworks(home->sources()[1]).isEmpty(), false);
    auto* tile = shown<WalletSourceTile>(QStringLiteral("wallet_source"), 15000);
    ASSERT_TRUE(tile);
    EXPECT_TRUE(tile->source().isLocal());
    shot(QStringLiteral("wallet-home-20-payer-local"));

    tile->click();
    // Tiles in the sheet are named "wallet_src_" plus the source key, giving "wallet_src_local"
    // for the local wallet and "wallet_src_ext:" with the address for this one.
    auto* entry = shown<WalletChoiceTile>(QStringLiteral("wallet_src_ext:") + kAddr, 15000);
    ASSERT_TRUE(entry);
    EXPECT_TRUE(shown<WalletChoiceTile>(QStringLiteral("wallet_src_local"))->selected());
    EXPECT_FALSE(entry->selected());
    sheetShot(QStringLiteral("wallet-home-21-payer-sheet"));
    // Taken before the click, since the home has already asked for balances; only a higher count
    // afterwards proves that the pick caused a new request.
    const int before = wallet.count(QStringLiteral("/wallet/balance"));
    entry->click();

    home = homeShowing({}, QStringLiteral("ext:") + kAddr);
    ASSERT_TRUE(home);
    EXPECT_GT(wallet.count(QStringLiteral("/wallet/balance")), before);
    EXPECT_EQ(ethBalanceOf(home), QStringLiteral("2000000000000000000")) << "the external address's own balance";
    EXPECT_EQ(find<WalletStores>().of(sn).viewSrc(), QStringLiteral("ext:") + kAddr);
    // The tile is looked up afresh on each pass, because the page may rebuild it when the source
    // changes and an older pointer could be stale.
    ASSERT_TRUE(test::spinUntil([&] {
        auto* t = shown<WalletSourceTile>(QStringLiteral("wallet_source"), 0);
        return t && t->source().isExternal();
    }, 15000));
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("wallet_act_receive"), 0)) << "its own address and history";
    shot(QStringLiteral("wallet-home-22-payer-external"));

    // The stored pick holds for the Pay tab's own copy and after a reload.
    ASSERT_TRUE(openRoute(RouteId::payWallet));
    ASSERT_TRUE(homeShowing(QStringLiteral("pay"), QStringLiteral("ext:") + kAddr));
    home->reload();
    ASSERT_TRUE(homeShowing({}, QStringLiteral("ext:") + kAddr));
    // Removes the local wallet that holdWallet imported; the tests that never call it have nothing
    // to delete.
    test::await(find<WalletPassword>().deleteWallet(sn));
}

TEST_F(WalletPayerWiringTest, WithoutALocalWalletTheBoundExternalWalletIsShown) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    bindAndActivate();
    ASSERT_TRUE(openRoute(RouteId::mainWallet));
    WalletController* home = homeShowing({}, QStringLiteral("ext:") + kAddr);
    ASSERT_TRUE(home);
    // The phase speaks of the local wallet, so it is empty even while the external one is on show.
    // That is why showsWallet is checked separately, and why creating a local wallet is still
    // offered.
    EXPECT_EQ(home->phase().get(), WalletPhase::empty);
    EXPECT_TRUE(home->showsWallet());
    EXPECT_TRUE(home->canCreateLocal());
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("wallet_ready"), 15000)) << "the holdings, not the empty page";

    // External wallets live on the mainnet only: the testnet view lists none and shows the empty page.
    home->pickNet(WalletNet::testnet);
    // The phase was already empty before the switch, so the network is the half of this condition
    // that proves the switch happened.
    ASSERT_TRUE(test::spinUntil([&] {
        return home->viewNet().get() == WalletNet::testnet && home->phase().get() == WalletPhase::empty;
    }, 15000));
    EXPECT_TRUE(home->sources().isEmpty());
    EXPECT_FALSE(home->extAvailable());
    // With no sources left, the current one falls back to local although no local wallet exists.
    EXPECT_TRUE(home->source().get().isLocal());
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("wallet_empty"), 15000));
}

TEST_F(WalletPayerWiringTest, ReceiveAndHistoryOfAnExternalSourceShowItsOwnAddress) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    holdWallet();
    bindAndActivate();
    const QString local = wallet.addressOf(sn, QStringLiteral("evm"), QStringLiteral("mainnet"));
    // Builds an incoming transfer of 0.25 ETH (250000000000000000 at 18 decimals). The number sets
    // both hash and time: 1 gives a hash of 63 zeros and a 1, and the time 1760000001, so
    // transfers stay distinct and ordered.
    const auto transfer = [](int i, const QString& to) {
        return Json{{"hash", toStd(QStringLiteral("0x%1").arg(i, 64, 16, QLatin1Char('0')))},
                    {"from", "0x1111111111111111111111111111111111111111"}, {"to", toStd(to)}, {"symbol", "ETH"},
                    {"contract", ""}, {"amount", "250000000000000000"}, {"decimals", 18}, {"time", 1760000000 + i},
                    {"direction", "in"}, {"pending", false}};
    };
    // One transfer for the local address and two for the external one: a history of 2 is the
    // external address's own, while 1 would be the local wallet's and 3 a mixture.
    wallet.addHistory(sn, QStringLiteral("eth"), transfer(1, local));
    wallet.addAddressHistory(sn, kAddr, QStringLiteral("eth"), transfer(2, kAddr));
    wallet.addAddressHistory(sn, kAddr, QStringLiteral("eth"), transfer(3, kAddr));
    // Storing the pick before the route opens makes the home start on the external source,
    // although a local wallet exists, without going through the sheet.
    find<WalletStores>().of(sn).setViewSrc(QStringLiteral("ext:") + kAddr);
    ASSERT_TRUE(openRoute(RouteId::mainWallet));
    WalletController* home = homeShowing({}, QStringLiteral("ext:") + kAddr);
    ASSERT_TRUE(home);
    // The receive page is expected to open on the network of the selected tab, which is checked
    // below through its selected key.
    home->selectTab(QStringLiteral("eth"));

    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("wallet_act_receive")));
    WalletReceiveController* receive = nullptr;
    // Any phase but loading ends the wait, so a failed load is reported at once with its error
    // text and does not run into the timeout.
    ASSERT_TRUE(test::spinUntil([&] {
        receive = tryFind<WalletReceiveController>();
        return receive && receive->phase().get() != WalletReceivePhase::loading;
    }, 20000));
    ASSERT_EQ(receive->phase().get(), WalletReceivePhase::ready) << receive->error().get().toStdString();
    EXPECT_EQ(receive->source(), WalletReceiveSource::external);
    EXPECT_EQ(receive->selectedKey().get(), QStringLiteral("eth"));
    for (const WalletNetwork& n : receive->networks()) EXPECT_EQ(n.family, QStringLiteral("evm")) << "only what the address can use";
    auto* address = shown<WalletAddressText>(QStringLiteral("wallet_receive_address"), 10000);
    ASSERT_TRUE(address);
    EXPECT_EQ(address->value(), kAddr) << "the external address, not the local one";
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("wallet_receive_only")));
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("wallet_receive_unregistered"), 0)) << "the local wallet's check does not apply";
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("wallet_receive_testnet_notice"), 0));
    shot(QStringLiteral("wallet-home-23-receive-external"));

    // The history button sits on the home, so the test has to be back there before it can tap it.
    safeBack(routePath(RouteId::mainWallet));
    ASSERT_TRUE(test::spinUntil([] { return currentRouteName() == routePath(RouteId::mainWallet); }, 10000));
    ASSERT_NO_FATAL_FAILURE(tap(QStringLiteral("wallet_act_history")));
    WalletHistoryController* history = nullptr;
    // The item count is final only once the end is reached; an error also stops the wait, because
    // the end might then never come.
    ASSERT_TRUE(test::spinUntil([&] {
        history = tryFind<WalletHistoryController>();
        return history && (history->phase().get() == WalletHistoryPhase::error || history->reachedEnd().get());
    }, 20000));
    ASSERT_EQ(history->phase().get(), WalletHistoryPhase::ready) << history->error().get().toStdString();
    EXPECT_EQ(history->net(), WalletNet::mainnet);
    ASSERT_EQ(history->items().get().size(), 2) << "the address's own transfers, not the local wallet's";
    EXPECT_EQ(history->items().get().first().to, kAddr);
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_history_end"), 10000));
    shot(QStringLiteral("wallet-home-24-history-external"));

    // An address no longer bound has nothing to show.
    safeBack(routePath(RouteId::mainWallet));
    ASSERT_TRUE(test::spinUntil([] { return currentRouteName() == routePath(RouteId::mainWallet); }, 10000));
    WalletAccountArg gone;
    gone.key = QStringLiteral("ext:0x8617E340B3D01FA5F11F306F4090FD50E238070D");
    ASSERT_TRUE(openRoute(RouteId::mainWalletReceive, {}, gone));
    ASSERT_TRUE(test::spinUntil([&] {
        // The account key is compared as well, because the lookup could still find the receive
        // controller opened earlier for the bound address.
        receive = tryFind<WalletReceiveController>();
        return receive && receive->account().key == gone.key && receive->phase().get() == WalletReceivePhase::error;
    }, 20000));
    EXPECT_EQ(receive->error().get(), zk::tr(QStringLiteral("wallet_ext_gone")));
    test::await(find<WalletPassword>().deleteWallet(sn));
}

// Makes an open payment that differs only by its sender, so one helper serves both the bound
// address and the unbound one.
ExtPendingTx pendingFrom(const QString& from) {
    ExtPendingTx r;
    r.net = QStringLiteral("mainnet");
    r.network = QStringLiteral("eth");
    r.from = from;
    // The key is derived from network and sender, so those fields must be set first. Two senders
    // get two keys, which lets both records lie in the store side by side.
    r.key = ExtPendingTx::keyOf(r.net, r.network, r.from);
    r.chainId = 1;
    r.kind = 1;
    r.to = QStringLiteral("0xfB6916095ca1df60bB79Ce92cE3Ea74c37c5d359");
    r.amount = QStringLiteral("100");
    r.symbol = QStringLiteral("ETH");
    r.decimals = 18;
    r.txTo = r.to;
    // The same amount as above in hexadecimal: 0x64 is 6 * 16 + 4 = 100. The two must be changed
    // together.
    r.value = QStringLiteral("0x64");
    r.via = QStringLiteral("wc:topic:7");
    r.sentAt = 1000;
    r.source = QStringLiteral("wallet");
    return r;
}

TEST_F(WalletPayerWiringTest, OpenPaymentsAndTheWalletsAccountSwitchesShowTheirNotices) {
    ASSERT_NO_FATAL_FAILURE(composeSignedIn());
    ExtWalletService& service = bindAndActivate();
    ASSERT_TRUE(openRoute(RouteId::mainWallet));
    WalletController* home = homeShowing({}, QStringLiteral("ext:") + kAddr);
    ASSERT_TRUE(home);
    ExtPendingStore store = service.pendingStore(sn);
    // Starts from an empty store, as a leftover record could raise a notice before the test puts
    // its own.
    test::await(store.clear());

    // An open payment of the shown address; one of an address no longer bound.
    test::await(store.put(pendingFrom(kAddr)));
    ASSERT_TRUE(test::spinUntil([&] { return home->extPending().get(); }, 15000));
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("wallet_ext_pending_home"), 15000));
    const QString other = QStringLiteral("0x8617E340B3D01FA5F11F306F4090FD50E238070D");
    // Kept in a variable because the home reports an orphan by its record key, which is compared
    // below.
    const ExtPendingTx orphan = pendingFrom(other);
    test::await(store.put(orphan));
    ASSERT_TRUE(test::spinUntil([&] { return home->extOrphan().get() == orphan.key; }, 15000));
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("wallet_ext_pending_unbound"), 15000));

    // The wallet app switched to an address the account has not bound; then back to the bound one.
    Q_EMIT service.accountChanged(other, false);
    // Read straight after the emit without waiting, so the controller has to handle the signal
    // within the same call. The flag says whether the address is bound; false leads to the notice
    // and leaves the choice to the person.
    EXPECT_EQ(home->extChangedAddress().get(), other);
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("wallet_ext_account_changed"), 15000));
    Q_EMIT service.accountChanged(kAddr, true);
    // No earlier line of this test stores a pick, so the value awaited here comes from following
    // the switch.
    ASSERT_TRUE(test::spinUntil([&] { return find<WalletStores>().of(sn).viewSrc() == QStringLiteral("ext:") + kAddr; }, 15000))
        << "a bound, listed address is selected";
    test::await(store.clear());
    // Clearing the store must take back both notices while the page stays open, which shows that
    // the home follows the store and does not read it only once.
    ASSERT_TRUE(test::spinUntil([&] { return !home->extPending().get() && home->extOrphan().get().isEmpty(); }, 15000));
}

}  // namespace wallet_payer_wiring_test
}  // namespace zk
