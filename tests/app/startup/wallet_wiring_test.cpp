// The wallet's local side as the app composes it: the repository reaches the
// peer's wallet module over the app's transport, the state's handles and the
// clean-up are registered, and the session runs the wallet's steps (the
// clean-up first in an account's removal, the wipe's wallet step, the check
// before the wipe's question).
#include "app/startup/app_extensions.h"
#include "app/startup/app_startup.h"
#include "core/kv_box.h"
#include "core/registry.h"
#include "peer/wallet_peer.h"
#include "repositories/wallet/wallet_repository.h"
#include "services/auth/auth_service.h"
#include "services/auth/session_hooks.h"
#include "services/wallet/wallet_local_cleanup.h"
#include "services/wallet/wallet_store.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

namespace zk {
namespace {

class WalletWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override { wallet.install(peer); }
    peer::WalletPeer wallet;
};

QStringList labelsOf(const std::vector<SessionHooks::Labelled<SessionHooks::AccountStep>>& steps) {
    QStringList out;
    for (const auto& s : steps) out << s.label;
    return out;
}

TEST_F(WalletWiringTest, TheRepositoryTheStateAndTheSessionStepsAreRegistered) {
    test::await(AppStartup::init());
    Registry& reg = Registry::instance();
    ASSERT_TRUE(reg.isRegistered<WalletRepository>());
    ASSERT_TRUE(reg.isRegistered<WalletStores>());
    ASSERT_TRUE(reg.isRegistered<WalletLocalCleanup>());

    const Reply<WalletConfig> config = test::await(find<WalletRepository>().config(WalletNet::testnet));
    ASSERT_TRUE(config.ok()) << config.result.message().toStdString();
    EXPECT_TRUE(config.value->servesNet(WalletNet::testnet));
    EXPECT_EQ(wallet.count(QStringLiteral("/wallet/config")), 1);

    AppExtensions& ext = find<AppExtensions>();
    const QStringList clear = labelsOf(ext.session.clearAccount());
    ASSERT_TRUE(clear.contains(QStringLiteral("wallet")));
    EXPECT_LT(clear.indexOf(QStringLiteral("wallet")), clear.indexOf(QStringLiteral("avatar cache")))
        << "the wallet goes first when an account is removed";
    bool wipes = false;
    for (const auto& step : ext.session.wipeDevice()) wipes = wipes || step.label == QLatin1String("wallet");
    EXPECT_TRUE(wipes);

    // The removal's step clears the account's state (no vault on this build).
    WalletStore store = find<WalletStores>().of(QStringLiteral("1001"));
    store.setFiat(QStringLiteral("eur"));
    AuthService& auth = find<AuthService>();
    EXPECT_TRUE(test::await(auth.uiPorts().confirmWalletWipe({QStringLiteral("1001")})));
    for (const auto& step : ext.session.clearAccount()) {
        if (step.label == QLatin1String("wallet")) test::await(step.run(QStringLiteral("1001")));
    }
    EXPECT_FALSE(KvBox::defaultBox().contains(WalletStore::keyOf(QStringLiteral("1001"))));
    EXPECT_TRUE(test::await(auth.uiPorts().confirmWalletWipe({QStringLiteral("1001")})))
        << "nothing to lose: no question";
}

}  // namespace
}  // namespace zk
