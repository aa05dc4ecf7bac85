// The wallet's address registration as the app composes it: the wallet login's
// registrar is the real one, and registering a wallet imported from the
// standard test phrase into the device's vault leaves the peer with the four
// addresses of that phrase, each proof verified by the peer.
#include "app/startup/app_extensions.h"
#include "app/startup/app_startup.h"
#include "core/registry.h"
#include "peer/wallet_peer.h"
#include "services/account/step_up/wallet_ports.h"
#include "services/wallet/state/wallet_channel.h"
#include "services/wallet/state/wallet_password.h"
#include "services/wallet/state/wallet_registration.h"
#include "services/wallet/state/wallet_store.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

namespace zk {
namespace wallet_setup_wiring_test {

class WalletSetupWiringTest : public test::ComposedAppTest {
protected:
    // The wallet module answers as the signed-in account sn.
    void installPeer() override {
        for (const QString& path : peer::WalletPeer::paths())
            peer.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const peer::SealedCall& call) {
                return wallet.answer(path, call.body.is_object() ? call.body : Json::object(), sn);
            });
    }
    peer::WalletPeer wallet;
    // The vault's folder is shared by every test program: an account of this process's own.
    const QString sn = QString::number(2'000'000 + QCoreApplication::applicationPid());
};

TEST_F(WalletSetupWiringTest, AnImportedWalletRegistersItsFourAddressesThroughTheLoginsRegistrar) {
    test::await(AppStartup::init());
    AppExtensions& ext = find<AppExtensions>();
    ASSERT_TRUE(Registry::instance().isRegistered<WalletRegistrar>());
    WalletPassword& password = find<WalletPassword>();
    test::await(password.deleteWallet(sn));
    const QByteArray key = test::await(password.deriveForNewWallet(sn, QStringLiteral("pass word")));
    test::await(find<WalletChannel>().walletImport(
        sn, QStringLiteral("abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about"), key));

    ASSERT_TRUE(ext.wallet.registrar);
    test::await(ext.wallet.registrar->registerAddresses(sn, WalletUnlock::password(key)));

    const QMap<QString, QString> expected{
        {"evm", "0x9858EfFD232B4033E47d90003D41EC34EcaEda94"},
        {"tron", "TUEZSdKsoDHQMeZwihtdoBiN46zxhGWYdH"},
        {"btc", "bc1qcr8te4kr609gcawutmrza0j4xv80jy8z306fyu"},
        {"sol", "HAgk14JpMQLgt6rVgv7cBQFJWFto5Dqxi472uT3DKpqk"},
    };
    EXPECT_EQ(wallet.proofsVerified, 4);
    const WalletStore store = find<WalletStores>().of(sn);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        EXPECT_EQ(wallet.addressOf(sn, it.key(), QStringLiteral("mainnet")), it.value()) << it.key().toStdString();
        EXPECT_EQ(store.registeredAddress(it.key(), WalletNet::mainnet), it.value()) << it.key().toStdString();
    }
    test::await(password.deleteWallet(sn));
}

}  // namespace wallet_setup_wiring_test
}  // namespace zk
