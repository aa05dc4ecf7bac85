// The whole sign-in with a wallet made on the spot, through the composed app
// against the test peer: a person without an account opens the wallet sign-in
// page, creates a wallet there on a staging number, signs the login with it in
// the step-up dialog, agrees to open an account, and the new account adopts
// the wallet with its salt and registers its four addresses, each proof
// checked by the peer.
#include "app/startup/app_extensions.h"
#include "core/registry.h"
#include "features/account/step_up/ui/step_up_dialog.h"
#include "features/account/step_up/ui/validate_view.h"
#include "features/wallet/setup/ui/wallet_prelogin_pages.h"
#include "features/wallet/setup/wallet_create_controller.h"
#include "features/wallet/setup/wallet_prelogin_stash.h"
#include "layout/ui/root_window.h"
#include "peer/wallet_login_peer.h"
#include "peer/wallet_peer.h"
#include "routing/boot_state.h"
#include "routing/navigation.h"
#include "services/account/auth/auth_service.h"
#include "services/wallet/state/wallet_channel.h"
#include "services/wallet/state/wallet_password.h"
#include "services/wallet/state/wallet_store.h"
#include "support/composed_app_test.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace zk {
namespace wallet_login_local_wiring_test {

const QString kPassword = QStringLiteral("Wallet#2026");

class WalletLoginLocalWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        walletLogin.attach();
        // The wallet module answers as whoever the session belongs to.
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
        window->activateWindow();  // the words show only in the active window
        ASSERT_TRUE(test::spinUntil([] { return bootState().bootGateReleased; }, 10000));
        // A fresh device sets its app lock first; the device key of a new account needs it open.
        passTheLockSetUp();
    }
    void windowShot(const QString& name) {
        QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }
    void click(const QString& name, int waitMs = 10000) {
        ASSERT_TRUE(shown<QPushButton>(name, waitMs)) << name.toStdString();
        auto* button = enabled<QPushButton>(name);  // a rebuilt page's own, not the one seen first
        ASSERT_TRUE(button) << name.toStdString() << " stays disabled";
        button->click();
    }
    void typeInto(const QString& name, const QString& text) {
        auto* field = shown<QLineEdit>(name);
        ASSERT_TRUE(field) << name.toStdString();
        field->setText(text);
    }
    WalletCreateController* createAt(WalletCreateStep step) {
        WalletCreateController* found = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            auto* page = shown<WalletPreloginPage>(QStringLiteral("wallet_prelogin_page"), 0);
            found = page ? dynamic_cast<WalletCreateController*>(&page->controller()) : nullptr;
            return found && found->step().get() == step;
        }, 60000));
        return found && found->step().get() == step ? found : nullptr;
    }
    ValidateView* signDialog() {
        ValidateView* v = nullptr;
        const bool up = test::spinUntil([&] {
            auto* d = dynamic_cast<StepUpDialog*>(tryFind<StepUpVerifier>());
            v = d ? d->view() : nullptr;
            if (v) v->flush();
            return v && v->isVisible() && v->findChild<QPushButton*>(QStringLiteral("wallet_sign_local"));
        }, 30000);
        return up ? v : nullptr;
    }

    peer::WalletLoginPeer walletLogin{peer};
    peer::WalletPeer wallet;
    QStringList toasts;
};

TEST_F(WalletLoginLocalWiringTest, AWalletMadeOnTheSignInSignsInIsAdoptedUnderTheNewAccountAndRegistered) {
    ASSERT_NO_FATAL_FAILURE(composeSignedOut());
    test::onToast([this](const QString& text, int) { toasts << text; });
    AuthService& auth = find<AuthService>();
    ASSERT_FALSE(auth.isLoggedIn());
    auto* stash = dynamic_cast<WalletVaultStash*>(find<AppExtensions>().wallet.stash.get());
    ASSERT_TRUE(stash);

    ASSERT_TRUE(openRoute(RouteId::guideWalletLoginLocal));
    ASSERT_TRUE(shown<QPushButton>(QStringLiteral("wallet-login-create")));
    windowShot(QStringLiteral("22-wallet-login-page"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet-login-create")));

    // The create page on a staging number: this software vault asks for the risk first.
    WalletCreateController* page = createAt(WalletCreateStep::risk);
    ASSERT_TRUE(page);
    const QString staging = page->sn();
    EXPECT_TRUE(staging.startsWith(QStringLiteral("pl"))) << staging.toStdString();
    auto* ack = shown<QCheckBox>(QStringLiteral("wallet_risk_ack"));
    ASSERT_TRUE(ack);
    ack->setChecked(true);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_risk_next")));
    ASSERT_TRUE(createAt(WalletCreateStep::password));
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("wallet_create_pw"), kPassword));
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("wallet_create_pw_confirm"), kPassword));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_create")));
    ASSERT_TRUE(createAt(WalletCreateStep::show));
    const QStringList words = page->words();
    ASSERT_EQ(words.size(), 12);
    QStringList typed;  // own copies: the page wipes its words in place
    for (const QString& w : words) typed << QString(w.constData(), w.size());
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_to_verify")));
    ASSERT_TRUE(createAt(WalletCreateStep::verify));
    for (int position : page->positions())
        ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("wallet_verify_%1").arg(position + 1), typed[position]));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_verify_ok")));
    EXPECT_TRUE(test::spinUntil([&] { return !shown<QWidget>(QStringLiteral("wallet_prelogin_page"), 0); }, 60000))
        << "the page hands its wallet back to the sign-in";
    EXPECT_EQ(wallet.calls.size(), 0) << "nothing reaches the wallet module before login";

    // The login is signed by the new wallet in the step-up dialog.
    ValidateView* v = signDialog();
    ASSERT_TRUE(v);
    ASSERT_TRUE(test::enabledIn<QPushButton>(v, QStringLiteral("wallet_sign_local")));
    windowShot(QStringLiteral("23-wallet-login-sign"));
    auto* sign = test::enabledIn<QPushButton>(v, QStringLiteral("wallet_sign_local"));
    ASSERT_TRUE(sign);
    sign->click();

    // No account has this wallet yet: the person agrees to open one.
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_register_confirm_sheet"), 30000)) << toasts.join(QStringLiteral(" | ")).toStdString();
    windowShot(QStringLiteral("24-wallet-login-new-account"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("confirm_dialog_ok")));
    ASSERT_TRUE(test::spinUntil([&] { return auth.isLoggedIn(); }, 30000))
        << "registered " << walletLogin.registered() << " refused " << walletLogin.proofsRefused() << " toasts "
        << toasts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(walletLogin.registered(), 1);
    EXPECT_EQ(walletLogin.proofsRefused(), 0);
    const QString sn = auth.sn();
    ASSERT_FALSE(sn.isEmpty());

    // The registration after adoption reaches the peer under the new account.
    ASSERT_TRUE(test::spinUntil([&] { return wallet.proofsVerified == 4; }, 60000)) << wallet.proofsVerified;
    const QString evm = wallet.addressOf(sn, QStringLiteral("evm"), QStringLiteral("mainnet"));
    EXPECT_EQ(walletLogin.snOf(evm), sn) << "the login wallet is the registered one";
    for (const char* family : {"tron", "btc", "sol"})
        EXPECT_FALSE(wallet.addressOf(sn, QString::fromLatin1(family), QStringLiteral("mainnet")).isEmpty()) << family;
    for (const peer::WalletPeer::Call& call : wallet.calls) EXPECT_EQ(call.sn, sn) << call.path.toStdString();

    // Adopted: the wallet and its salt moved to the account; the staging number is gone.
    WalletChannel& vault = find<WalletChannel>();
    ASSERT_TRUE(test::spinUntil([&] { return stash->registeredSns().isEmpty(); }, 30000));
    EXPECT_FALSE(test::await(vault.walletExists(staging)));
    EXPECT_TRUE(test::await(vault.walletExists(sn)));
    QByteArray key = test::await(find<WalletPassword>().derive(sn, kPassword));
    EXPECT_NO_THROW(test::await(vault.walletVerifyPassword(sn, key)));
    wipeWalletKey(key);
    EXPECT_EQ(find<WalletStores>().of(sn).registeredAddress(QStringLiteral("evm"), WalletNet::mainnet).toLower(), evm.toLower());
    test::await(find<WalletPassword>().deleteWallet(sn));
}

// A new person finds the wallet sign-in where the login page offers it: the
// more-options sheet's own-wallet tile, shown because this host's vault signs.
TEST_F(WalletLoginLocalWiringTest, TheLoginPagesMoreSheetOffersTheOwnWalletAndOpensItsPage) {
    ASSERT_NO_FATAL_FAILURE(composeSignedOut());
    ASSERT_TRUE(find<AppExtensions>().wallet.vault->supportsWalletSigning());
    ASSERT_TRUE(openRoute(RouteId::guideLogin));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("login-more")));
    auto* local = shown<QPushButton>(QStringLiteral("wallet-login-local"), 30000);
    ASSERT_TRUE(local) << "the sheet offers only what the host can do";
    EXPECT_TRUE(shown<QPushButton>(QStringLiteral("wallet-login-external")));
    windowShot(QStringLiteral("21-wallet-login-more"));
    local->click();
    EXPECT_TRUE(shown<QPushButton>(QStringLiteral("wallet-login-create"), 30000));
}

}  // namespace wallet_login_local_wiring_test
}  // namespace zk
