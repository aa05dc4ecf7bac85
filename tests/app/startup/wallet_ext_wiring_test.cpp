// The external wallet detail page as the app composes it against the test
// peer: the service registered after the wallet repository loads the account's
// bound address from "/wallet/ext/list", the page shows it with its wallet and
// networks, receiving on it reaches the peer, and unbinding it through the
// confirmation removes it on the peer.
#include "app/startup/wallet_ext_wc_binding.h"
#include "app/startup/wallet_setup_app_test.h"
#include "features/wallet_ext/ext_detail_controller.h"
#include "routing/navigation.h"
#include "peer/wc_relay_peer.h"
#include "services/wallet_ext/ext_wallet_service.h"
#include "services/wallet_ext/wc/wc_dapp_client.h"
#include "services/wallet_ext/wc/wc_record.h"
#include "services/wallet_ext/wc/wc_vault.h"
#include "widgets/ui/app_switch.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace zk {
namespace wallet_ext_wiring_test {

const QString kAddr = QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");

class WalletExtWiringTest : public test::WalletSetupAppTest {};

TEST_F(WalletExtWiringTest, TheDetailPageShowsABoundAddressAndUnbindsIt) {
    composeSignedIn();
    wallet.bindExternal(sn, kAddr, 1, 1, QStringLiteral("lumen"));
    ExtWalletService& service = find<ExtWalletService>();
    // AuthService runs this step when a session becomes active; the fixture's session is a stand-in.
    test::await(service.onAccountActive(sn));
    EXPECT_TRUE(service.available()) << "the peer's configuration offers external wallets";
    ASSERT_EQ(service.bound().get().size(), 1);
    EXPECT_EQ(service.hostState().get(), ExtHostState::idle) << "no vault record yet: the host starts only when asked";

    openRoute(RouteId::mainWalletExtDetail, {}, kAddr.toLower());
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_ext_detail_head"), 15000));
    ExtDetailController* page = tryFind<ExtDetailController>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->address(), kAddr);
    ASSERT_TRUE(test::spinUntil([&] { return page->curatedReady().get() && page->config().get().has_value(); }, 15000));
    EXPECT_EQ(test::await(service.curatedWallets()).size(), 4);
    EXPECT_EQ(page->walletName(), QStringLiteral("Lumen Wallet"));
    EXPECT_TRUE(shown<QLabel>(QStringLiteral("wallet_ext_net_1")));
    EXPECT_TRUE(shown<QLabel>(QStringLiteral("wallet_ext_net_8453")));
    EXPECT_TRUE(shown<QPushButton>(QStringLiteral("wallet_ext_connect_now")));
    QCoreApplication::processEvents();
    shot(QStringLiteral("wallet_ext_detail"));

    // Receiving on this address goes through the wallet's step-up post; the peer marks the address.
    auto* receive = shown<AppSwitch>(QStringLiteral("wallet_ext_receive_switch"));
    ASSERT_TRUE(receive);
    receive->click();
    ASSERT_TRUE(test::spinUntil([&] { return !wallet.externalOf(sn).isEmpty() && wallet.externalOf(sn)[0]["receive"] == true; }, 15000));
    ASSERT_TRUE(test::spinUntil([&] { return page->receive().get() && !page->savingReceive().get(); }, 15000));
    EXPECT_EQ(wallet.externalOf(sn)[0]["visibility"], 1);

    click(QStringLiteral("wallet_ext_unbind"));
    auto* ok = shown<QPushButton>(QStringLiteral("confirm_dialog_ok"), 15000);
    ASSERT_TRUE(ok);
    ok->click();
    ASSERT_TRUE(test::spinUntil([] { return !tryFind<ExtDetailController>(); }, 15000)) << "the page leaves after unbinding";
    EXPECT_TRUE(wallet.externalOf(sn).isEmpty());
    EXPECT_EQ(wallet.count(QStringLiteral("/wallet/ext/remove")), 1);
    EXPECT_TRUE(service.bound().get().isEmpty());
}


// The service starts the account's WalletConnect host through its ports, over the app's vault,
// against the peer's relay.
TEST_F(WalletExtWiringTest, TheServiceStartsItsHostOnThePeersRelay) {
    composeSignedIn();
    peer::WcRelayPeer relay;
    ASSERT_TRUE(relay.listen());
    WcNetworkHosts hosts;
    hosts.relayUrl = relay.url();
    find<WcExtNetwork>().setHosts(hosts);
    std::shared_ptr<WcVault> vault = find<WcVaultSource>().vault();
    test::await(vault->clear(sn, WcRole::dapp));  // nothing from an earlier run

    ExtWalletService& service = find<ExtWalletService>();
    test::await(service.onAccountActive(sn));
    ASSERT_TRUE(service.available());
    ExtDapp* dapp = test::await(service.ensureStarted(true));
    ASSERT_TRUE(dapp);
    EXPECT_EQ(service.hostState().get(), ExtHostState::running);
    EXPECT_EQ(service.dapp(), dapp);

    auto* bound = qobject_cast<WcExtDapp*>(dapp);
    ASSERT_TRUE(bound && bound->client());
    ASSERT_TRUE(test::spinUntil([&] { return relay.connections() == 1; }, 15000)) << "the host's client reaches the peer's relay";
    EXPECT_TRUE(dapp->topicsOf(QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed"), 0).isEmpty());
    EXPECT_TRUE(test::await(service.ensureStarted(false)) == dapp) << "a running host is reused";

    test::await(service.stopFor(sn));
    test::await(vault->clear(sn, WcRole::dapp));
}

}  // namespace wallet_ext_wiring_test
}  // namespace zk
