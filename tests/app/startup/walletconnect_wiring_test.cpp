// The WalletConnect vault as the app puts it together: the composition root
// registers the process's one vault over the app's secure store, and an
// account's host runs on it against the peer's relay and fake wallet; the
// pairing it keeps opens again at the next start.
#include "app/startup/ui/app_composition.h"

#include "core/registry.h"
#include "peer/wc_fake_wallet.h"
#include "peer/wc_relay_peer.h"
#include "services/wallet/ext/wc/wc_dapp_client.h"
#include "services/wallet/ext/wc/wc_host.h"
#include "services/wallet/ext/wc/wc_vault.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

class WalletConnectWiringTest : public test::ComposedAppTest {};

TEST_F(WalletConnectWiringTest, TheAppsVaultKeepsAPairingAcrossHosts) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    auto* source = Registry::instance().tryFind<WcVaultSource>();
    ASSERT_TRUE(source && source->vault());
    std::shared_ptr<WcVault> vault = source->vault();
    EXPECT_EQ(vault.get(), Registry::instance().tryFind<WcVaultSource>()->vault().get());  // one per process

    peer::WcRelayPeer relay;
    ASSERT_TRUE(relay.listen());
    peer::WcFakeWallet wallet(relay.url(),
                              QByteArray::fromHex("8da4ef21b864d2cc526dbdb2a120bd2874c36c9d0a1fb7f8c63d7f7a8b41de8f"));
    WcHostConfig config;
    config.metadata.name = QStringLiteral("Zem Ko");
    config.projectId = QStringLiteral("p1");
    config.hosts.relayUrl = relay.url();
    config.reconnectDelay = std::chrono::milliseconds(0);
    const QString sn = QStringLiteral("WCW1");
    test::await(vault->clear(sn, WcRole::dapp));  // nothing from an earlier run

    auto host = std::make_unique<WcHost>(config, sn, vault);
    WcDappClient* dapp = test::await(host->start(true));
    ASSERT_TRUE(test::spinUntil([&] { return host->core()->relayOpen(); }));
    WcPairing pairing = test::await(dapp->connect({1}));
    wallet.pair(pairing.uri);
    const WcSessionView session = test::await(std::move(pairing.session));
    test::await(host->dispose());

    host = std::make_unique<WcHost>(config, sn, vault);
    dapp = test::await(host->start(false));
    ASSERT_EQ(dapp->sessions().size(), 1);
    EXPECT_EQ(dapp->sessions()[0].topic, session.topic);
    test::await(host->dispose());
    test::await(vault->clear(sn, WcRole::dapp));
    EXPECT_FALSE(test::await(vault->exists(sn, WcRole::dapp)));
}

}  // namespace
}  // namespace zk
