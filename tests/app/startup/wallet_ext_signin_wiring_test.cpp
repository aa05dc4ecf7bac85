// Signing in with an external wallet before any account exists, through the
// composed app against the test peer's sign-in, relay and fake wallet: the
// login page's external entry, the step-up dialog's external signer, the
// sign-in page's pairing code scanned by the wallet, whose one-click answer
// becomes the proof the peer checks; the session ends signed in, and nothing
// of the sign-in stays in the placeholder account's records.
#include "app/startup/app_extensions.h"
#include "app/startup/wallet_ext_wc_binding.h"
#include "features/account/step_up/ui/step_up_dialog.h"
#include "features/account/step_up/ui/validate_view.h"
#include "features/wallet/ext/ext_signers.h"
#include "layout/ui/root_window.h"
#include "peer/wallet_login_peer.h"
#include "peer/wallet_peer.h"
#include "peer/wc_fake_wallet.h"
#include "peer/wc_relay_peer.h"
#include "routing/boot_state.h"
#include "routing/navigation.h"
#include "services/account/auth/auth_service.h"
#include "services/wallet/ext/prelogin_ext.h"
#include "services/wallet/ext/wc/wc_record.h"
#include "services/wallet/ext/wc/wc_vault.h"
#include "support/composed_app_test.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"
#include "widgets/ui/app_qr_image.h"

#include <QPushButton>

namespace zk {
namespace wallet_ext_signin_wiring_test {

const QByteArray kKey = QByteArray::fromHex("4c0883a69102937d6231471b5dbb6204fe5129617082792ae468d01a3f362318");
const QString kSn = QStringLiteral("70999");

class WalletExtSigninWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        walletLogin.attach();
        for (const QString& path : peer::WalletPeer::paths())
            peer.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const peer::SealedCall& call) {
                return wallet.answer(path, call.body.is_object() ? call.body : Json::object(), call.session.sn);
            });
    }
    void composeSignedOut() {
        window = test::await(composeApp({}));
        ASSERT_NE(window, nullptr);
        window->resize(1000, 760);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(test::spinUntil([] { return bootState().bootGateReleased; }, 10000));
        ASSERT_NO_FATAL_FAILURE(passTheLockSetUp());
        ASSERT_TRUE(relay.listen());
        WcNetworkHosts hosts;
        hosts.relayUrl = relay.url();
        find<WcExtNetwork>().setHosts(hosts);
        vault = find<WcVaultSource>().vault();
        fake = std::make_unique<peer::WcFakeWallet>(relay.url(), kKey);
        // The sign-in's external part carries the WalletConnect configuration of the main net.
        walletLogin.external = Json{
            {"net", "mainnet"},
            {"networks", Json::array({Json{{"key", "eth"}, {"family", "evm"}, {"chain_id", 1}, {"name", "Ethereum"}}})},
            {"walletconnect", Json{{"project_id", "5e1f0c2a9b3d4e6f8a7b6c5d4e3f2a1b"},
                                   {"networks", Json::array({"eth"})},
                                   {"metadata", Json{{"name", "Zemko"}, {"url", "https://zemko.test"}}},
                                   {"external", Json::object()}}}};
        walletLogin.addAccount(fake->address(), kSn, 2);
    }
    void TearDown() override {
        if (vault) test::await(vault->clear(preloginExtSn(), WcRole::dapp));
        fake.reset();
        ComposedAppTest::TearDown();
    }
    void click(const QString& name, int waitMs = 15000) {
        ASSERT_TRUE(shown<QPushButton>(name, waitMs)) << name.toStdString();
        auto* button = enabled<QPushButton>(name);  // a rebuilt page's own, not the one seen first
        ASSERT_TRUE(button) << name.toStdString() << " stays disabled";
        button->click();
    }
    ValidateView* signDialog() {
        ValidateView* v = nullptr;
        const bool up = test::spinUntil([&] {
            auto* d = dynamic_cast<StepUpDialog*>(tryFind<StepUpVerifier>());
            v = d ? d->view() : nullptr;
            if (v) v->flush();
            return v && v->isVisible() && v->findChild<QPushButton*>(QStringLiteral("wallet_sign_external"));
        }, 30000);
        return up ? v : nullptr;
    }

    peer::WalletLoginPeer walletLogin{peer};
    peer::WalletPeer wallet;
    peer::WcRelayPeer relay;
    std::shared_ptr<WcVault> vault;
    std::unique_ptr<peer::WcFakeWallet> fake;
    QStringList toasts;
};

TEST_F(WalletExtSigninWiringTest, AnExternalWalletSignsInBeforeLoginAndTheSessionEndsSignedIn) {
    ASSERT_NO_FATAL_FAILURE(composeSignedOut());
    test::onToast([this](const QString& text, int) { toasts << text; });
    AuthService& auth = find<AuthService>();
    ASSERT_FALSE(auth.isLoggedIn());

    ASSERT_TRUE(openRoute(RouteId::guideLogin));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("login-more")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet-login-external"), 30000));
    ValidateView* v = signDialog();
    ASSERT_TRUE(v) << toasts.join(QStringLiteral(" | ")).toStdString();
    auto* sign = test::enabledIn<QPushButton>(v, QStringLiteral("wallet_sign_external"));
    ASSERT_TRUE(sign);
    sign->click();

    // The sign-in page shows its own pairing code; the wallet scans it and answers one-click.
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_sign_connect_desc"), 30000)) << toasts.join(QStringLiteral(" | ")).toStdString();
    auto* qr = shown<AppQrImage>(QStringLiteral("wallet_ext_qr"), 30000);
    ASSERT_TRUE(qr);
    EXPECT_TRUE(find<ExtSigners>().live().contains(preloginExtSn()));
    window->grab().save(test::shotPath(QStringLiteral("wallet_ext_signin_prelogin_qr")));
    fake->pair(qr->data());

    ASSERT_TRUE(test::spinUntil([&] { return auth.isLoggedIn(); }, 60000))
        << "refused " << walletLogin.proofsRefused() << " auth " << fake->requests(QStringLiteral("personal_sign"))
        << " toasts " << toasts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(auth.sn(), kSn);
    EXPECT_EQ(walletLogin.proofsRefused(), 0);
    EXPECT_EQ(fake->requests(QStringLiteral("personal_sign")), 0) << "the one-click message is the proof";
    // Nothing of the sign-in reaches the wallet module: what calls it is the signed-in account's own
    // external-wallet service, loading its configuration once the account is active.
    for (const peer::WalletPeer::Call& call : wallet.calls) {
        EXPECT_EQ(call.sn, kSn) << call.path.toStdString();
        EXPECT_EQ(call.path, QStringLiteral("/wallet/config")) << call.sn.toStdString();
    }
    ASSERT_TRUE(test::spinUntil([this] { return find<ExtSigners>().live().isEmpty(); }, 30000));
    EXPECT_FALSE(test::await(vault->exists(preloginExtSn(), WcRole::dapp))) << "the placeholder's records are wiped";
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("ext_login_page"), 0));
}

}  // namespace wallet_ext_signin_wiring_test
}  // namespace zk
