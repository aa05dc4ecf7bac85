// The wallet's local side as the app composes it: the repository reaches the
// peer's wallet module over the app's transport, the state's handles and the
// clean-up are registered, and the session runs the wallet's steps (the
// clean-up first in an account's removal, the wipe's wallet step, the check
// before the wipe's question), and the vault locks when the app goes to the
// background.
#include "app/startup/app_extensions.h"
#include "app/startup/app_startup.h"
#include "app/startup/register_wallet_vault.h"
#include "app/startup/ui/app_composition.h"
#include "core/net/app_lifecycle.h"
#include "core/controller/dialogs.h"
#include "core/kv_box.h"
#include "core/translator.h"
#include "core/registry.h"
#include "peer/wallet_peer.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/account/auth/auth_service.h"
#include "services/account/auth/session_hooks.h"
#include "services/account/step_up/wallet_proof.h"
#include "services/wallet/state/pay_crypto_assets.h"
#include "services/wallet/state/wallet_auto_lock.h"
#include "services/wallet/state/wallet_channel.h"
#include "services/wallet/state/wallet_cleanup_vault.h"
#include "services/wallet/state/wallet_password.h"
#include "services/wallet/state/wallet_local_cleanup.h"
#include "services/wallet/state/wallet_store.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "layout/ui/root_window.h"

#include "platform/wallet_core/wallet_evm.h"

#include <nlohmann/json.hpp>

namespace zk {
namespace {

class WipeDialogs : public Dialogs {
public:
    QCoro::Task<bool> confirmDialog(ConfirmDialogArgs args) override {
        asked << args;
        co_return answer;
    }
    void closeGetDialog(const QVariant&) override {}
    QList<ConfirmDialogArgs> asked;
    bool answer = false;
};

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
    ASSERT_TRUE(reg.isRegistered<WalletAutoLock>());

    // The pay pages' loader over the app's transport: signed out, no vault
    // wallet, so the payee's families are listed without balances.
    const PayCryptoAssets pay = test::await(find<PayCryptoAssetsLoader>().load(QSet<QString>{QStringLiteral("sol")}, false));
    ASSERT_FALSE(pay.assets.isEmpty());
    for (const WalletAsset& a : pay.assets) {
        EXPECT_EQ(a.network.family, QStringLiteral("sol"));
        EXPECT_FALSE(a.balance);
    }
    EXPECT_EQ(wallet.count(QStringLiteral("/wallet/balance")), 0);
    wallet.calls.clear();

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

    // The removal's step clears the account's state (the vault holds no wallet for it).
    WalletStore store = find<WalletStores>().of(QStringLiteral("1001"));
    store.setFiat(QStringLiteral("eur"));
    AuthService& auth = find<AuthService>();
    // Wallet data on the device: the wipe asks in the window's danger dialog.
    WipeDialogs dialogs;
    Registry::instance().bind<Dialogs>(&dialogs);
    EXPECT_FALSE(test::await(auth.uiPorts().confirmWalletWipe({QStringLiteral("1001")}))) << "declined";
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_TRUE(dialogs.asked[0].danger);
    EXPECT_EQ(dialogs.asked[0].title, zk::tr(QStringLiteral("wallet_remove_title")));
    EXPECT_EQ(dialogs.asked[0].content, zk::tr(QStringLiteral("wallet_wipe_all_warn")));
    dialogs.answer = true;
    EXPECT_TRUE(test::await(auth.uiPorts().confirmWalletWipe({QStringLiteral("1001")})));
    dialogs.asked.clear();
    for (const auto& step : ext.session.clearAccount()) {
        if (step.label == QLatin1String("wallet")) test::await(step.run(QStringLiteral("1001")));
    }
    EXPECT_FALSE(KvBox::defaultBox().contains(WalletStore::keyOf(QStringLiteral("1001"))));
    EXPECT_TRUE(test::await(auth.uiPorts().confirmWalletWipe({QStringLiteral("1001")})))
        << "nothing to lose: no question";
    EXPECT_TRUE(dialogs.asked.isEmpty());
    Registry::instance().remove<Dialogs>();
}

TEST_F(WalletWiringTest, TheStepUpsWalletStepSignsWithTheDevicesVault) {
    test::await(AppStartup::init());
    Registry& reg = Registry::instance();
    ASSERT_TRUE(reg.isRegistered<WalletChannel>());
    ASSERT_TRUE(reg.isRegistered<WalletPassword>());
    AppExtensions& ext = find<AppExtensions>();
    auto* vault = dynamic_cast<WalletStepUpVault*>(ext.wallet.vault.get());
    ASSERT_NE(vault, nullptr) << "the step-up reaches the device's vault, not the unavailable default";
    ASSERT_NE(dynamic_cast<WalletCleanupVault*>(ext.walletCleanup.vault.get()), nullptr);
    EXPECT_TRUE(vault->supportsWalletSigning());

    // The vault's folder is the test-mode data folder every test program
    // shares: an account of this process's own keeps parallel runs apart.
    const QString sn = QString::number(1'000'000 + QCoreApplication::applicationPid());
    WalletChannel& channel = find<WalletChannel>();
    test::await(find<WalletPassword>().deleteWallet(sn));  // a run before may have left one
    const QByteArray key = test::await(find<WalletPassword>().deriveForNewWallet(sn, QStringLiteral("pass word")));
    test::await(channel.walletImport(
        sn, QStringLiteral("abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about"), key));
    const QString address = test::await(vault->evmAddress(sn));
    EXPECT_EQ(address, QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94"));

    // The login proof the wallet step makes, signed in the vault with the password's key.
    const QByteArray unlockKey = test::await(vault->derivePasswordKey(sn, QStringLiteral("pass word")));
    const QString nonce = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QString proof = test::await(wallet_proof::localSign(*vault, sn, address, nonce, WalletUnlock::password(unlockKey)));
    const nlohmann::json json = nlohmann::json::parse(proof.toStdString());
    const QByteArray digest = wallet_proof::loginDigest(wallet_proof::loginMessage(address, nonce));
    const QByteArray signature = QByteArray::fromHex(QByteArray::fromStdString(json["signature"].get<std::string>()).mid(2));
    EXPECT_EQ(wallet::recoverEvmAddress(digest, signature), std::optional<QString>(address));

    // Wrong passwords count in the vault and show as a wait from the fifth.
    for (int i = 0; i < 5; ++i) {
        EXPECT_THROW(test::await(vault->verifyPassword(sn, QByteArray(32, 'x'))), WalletException);
    }
    const WalletVaultStatus status = test::await(vault->status(sn));
    EXPECT_TRUE(status.locked);
    EXPECT_GT(status.waitMs, 0);
    EXPECT_LE(status.waitMs, 30000);

    // Removing the account deletes the vault's wallet.
    for (const auto& step : ext.session.clearAccount()) {
        if (step.label == QLatin1String("wallet")) test::await(step.run(sn));
    }
    EXPECT_FALSE(test::await(channel.walletExists(sn)));
}

TEST_F(WalletWiringTest, TheAppGoingToTheBackgroundLocksTheVault) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    WalletChannel& channel = find<WalletChannel>();
    WalletAutoLock& autoLock = find<WalletAutoLock>();
    AppLifecycle& lifecycle = find<AppLifecycle>();
    window->show();
    ASSERT_TRUE(test::spinUntil([&] { return window->isVisible() && !lifecycle.paused(); }));

    // Losing focus only starts the idle count; focus back stops it.
    lifecycle.applicationStateChanged(Qt::ApplicationActive);
    const quint64 before = channel.lockEpoch();
    lifecycle.applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_TRUE(autoLock.counting());
    lifecycle.applicationStateChanged(Qt::ApplicationActive);
    EXPECT_FALSE(autoLock.counting());
    EXPECT_EQ(channel.lockEpoch(), before);

    // The last window leaving the screen pauses the app, which locks at once.
    window->hide();
    ASSERT_TRUE(test::spinUntil([&] { return lifecycle.paused(); }));
    EXPECT_EQ(channel.lockEpoch(), before + 1);
    EXPECT_FALSE(autoLock.counting());
}

}  // namespace
}  // namespace zk
