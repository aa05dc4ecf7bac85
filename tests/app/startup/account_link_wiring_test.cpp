// The account link page against the test peer's identity provider and wallet
// logins: the rows in their fixed order, an identity unlinked after its
// question, a wallet login that goes only while another way in remains (one of
// a curated wallet app with that app's logo), and
// one added by signing the peer's challenge with this device's wallet.
#include "app/startup/ui/app_composition.h"

#include "app/startup/register_session.h"

#include "core/registry.h"
#include "core/router/router.h"
#include "features/account/link/account_link_controller.h"
#include "peer/account_peer.h"
#include "peer/account_settings_peer.h"
#include "peer/auth_peer.h"
#include "peer/oauth_peer.h"
#include "peer/wallet_login_peer.h"
#include "routing/app_pages.h"
#include "services/account/oauth/oauth_login_flow.h"
#include "services/account/auth/auth_service.h"
#include "services/wallet/state/wallet_channel.h"
#include "services/wallet/state/wallet_password.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "support/composed_app_test.h"
#include "support/fake_browser.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

class AccountLinkWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        const QString verifier = test::await(peer::AccountPeer::verifierOf(QStringLiteral("Secret#123")));
        sn = accounts.addAccount(QStringLiteral("meitan"), verifier);
        kex.setSessionSn(sn);
        accounts.install(peer);
        settings.install(peer);
        settings.hasWalletLogin = [this](const QString& who) { return !wallets.loginsOf(who).isEmpty(); };
        oauth.install();
        wallets.attach();
    }

    AccountLinkController& openPage() {
        find<Router>().open(routePath(RouteId::mainAccountLink));
        EXPECT_TRUE(test::spinUntil([] { return tryFind<AccountLinkController>() != nullptr; }, 10000));
        AccountLinkController& c = find<AccountLinkController>();
        EXPECT_TRUE(test::spinUntil([&] { return c.loaded().get(); }, 10000));
        return c;
    }

    void click(const QString& name) {
        auto* b = enabled<QPushButton>(name, 10000);
        ASSERT_NE(b, nullptr) << name.toStdString();
        b->click();
    }

    void shot(const QString& name) {
        if (qEnvironmentVariable("ZK_TEST_SHOTS").isEmpty()) return;
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        window->grab().save(test::shotPath(name));
    }

    // This device's wallet for sn, from the well-known test words, under password.
    QString importWallet(const QString& password) {
        test::await(find<WalletPassword>().deleteWallet(sn));  // a run before may have left one
        const QByteArray key = test::await(find<WalletPassword>().deriveForNewWallet(sn, password));
        test::await(find<WalletChannel>().walletImport(
            sn, QStringLiteral("abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon abandon about"),
            key));
        return QStringLiteral("0x9858effd232b4033e47d90003d41ec34ecaeda94");
    }
    // The add button, then the sheet's tile of kind.
    void pickAdd(const QString& kind) {
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet-login-add")));
        auto* tile = enabled<QAbstractButton>(QStringLiteral("wallet-login-add-") + kind, 10000);
        ASSERT_NE(tile, nullptr) << kind.toStdString();
        tile->click();
    }

    peer::AuthPeer plans{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AccountPeer accounts{plans};
    peer::AccountSettingsPeer settings{accounts, plans, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::OAuthPeer oauth{peer, accounts, plans};
    peer::WalletLoginPeer wallets{peer};
    test::FakeBrowser browser;
    QString sn;
};

TEST_F(AccountLinkWiringTest, RowsInTheirOrderAndAnIdentityUnlinkedAfterItsQuestion) {
    oauth.providers = Json{{"providers", Json::array({"github", "microsoft", "google"})}, {"native", Json::array()}};
    oauth.seedLink(sn, QStringLiteral("microsoft:m-1"));
    composeSignedIn(sn);
    if (HasFatalFailure()) return;
    AccountLinkController& c = openPage();
    QStringList order;
    for (const LinkRow& r : c.links().get()) order << r.provider + (r.linked ? QStringLiteral("+") : QString());
    EXPECT_EQ(order, (QStringList{QStringLiteral("google"), QStringLiteral("microsoft+")}));
    ASSERT_NE(shown<QWidget>(QStringLiteral("link-microsoft"), 5000), nullptr);
    shot(QStringLiteral("settings-08-account-link"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("unlink-microsoft")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("confirm_dialog_ok")));
    ASSERT_TRUE(test::spinUntil([&] { return oauth.linkedTo(sn).isEmpty(); }, 10000));
    ASSERT_TRUE(test::spinUntil([&] {
        for (const LinkRow& r : c.links().get())
            if (r.linked) return false;
        return true;
    }, 10000));
}

TEST_F(AccountLinkWiringTest, AWalletLoginGoesOnlyWhileAnotherWayInRemains) {
    wallets.addAccount(QStringLiteral("0x1111111111111111111111111111111111111111"), sn, 2);
    composeSignedIn(sn);
    if (HasFatalFailure()) return;
    QStringList toasts;
    test::onToast([&toasts](const QString& text, int) { toasts << text; });
    ASSERT_TRUE(test::await(find<AuthService>().refreshMy()));
    AccountLinkController& c = openPage();
    ASSERT_TRUE(test::spinUntil([&] { return c.walletRows().get().size() == 1; }, 10000));
    // The only way in: refused by the rule before any question, nothing posted.
    const QString only = c.walletRows().get().first().address;
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet-login-unlink-") + only));
    ASSERT_TRUE(test::spinUntil([&] { return toasts.contains(zk::tr(QStringLiteral("wallet_login_unbind_needs_method"))); }));
    EXPECT_EQ(wallets.loginsOf(sn).size(), 1);

    // With a second wallet login the first may go; the second came from a curated wallet app, whose logo it shows.
    const QString curated = QStringLiteral("0x2222222222222222222222222222222222222222");
    wallets.addAccount(curated, sn, 2, QStringLiteral("Lumen Wallet"));
    test::await(c.loadWallet());
    ASSERT_EQ(c.walletRows().get().size(), 2);
    EXPECT_EQ(c.walletLogo(c.walletRows().get().at(0)), QString()) << "no app name: the WalletConnect icon";
    EXPECT_EQ(c.walletLogo(c.walletRows().get().at(1)), QStringLiteral("assets/wallets/lumen.png"));
    auto* name = shown<QLabel>(QStringLiteral("wallet-login-name-") + curated, 5000);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("Lumen Wallet"));
    shot(QStringLiteral("settings-09-wallet-logins"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet-login-unlink-") + only));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("confirm_dialog_ok")));
    ASSERT_TRUE(test::spinUntil([&] { return wallets.loginsOf(sn).size() == 1; }, 10000));
    EXPECT_TRUE(test::spinUntil([&] { return c.walletRows().get().size() == 1 && !c.walletBusy().get(); }, 10000));
}

TEST_F(AccountLinkWiringTest, ThisDevicesWalletSignsTheChallengeAndBecomesAWalletLogin) {
    composeSignedIn(sn);
    if (HasFatalFailure()) return;
    const QString password = QStringLiteral("Wallet#2026");
    const QString address = importWallet(password);
    QStringList toasts;
    test::onToast([&toasts](const QString& text, int) { toasts << text; });
    AccountLinkController& c = openPage();
    ASSERT_TRUE(test::spinUntil([&] { return c.localAddable().get(); }, 10000)) << "the device's wallet may be added";
    EXPECT_EQ(c.localAddress(), address);

    // Cancelled at the wallet's password: nothing proven, no toast, the button back.
    pickAdd(QStringLiteral("local"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("wallet_password_prompt"), 30000), nullptr);
    for (OverlayEntry* e : find<OverlayHost>().entries())
        if (e->content() && e->content()->findChild<QWidget*>(QStringLiteral("wallet_password_prompt"))) e->finish(false);
    ASSERT_NE(enabled<QPushButton>(QStringLiteral("wallet-login-add"), 10000), nullptr);
    EXPECT_EQ(peer.countFor(QStringLiteral("/api/v1/wallet-login/prove")), 0);
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(QLatin1Char('|')).toStdString();

    // Signed with the password: the peer checks the proof and links the address.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet-login-add")));
    QWidget* sheet = shown<QWidget>(QStringLiteral("wallet_login_add_sheet"), 10000);
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("wallet-login-add-external"), 0), nullptr) << "external wallets are allowed";
    shot(QStringLiteral("settings-10-wallet-login-add"));
    auto* tile = enabled<QAbstractButton>(QStringLiteral("wallet-login-add-local"), 10000);
    ASSERT_NE(tile, nullptr);
    tile->click();
    auto* field = shown<QLineEdit>(QStringLiteral("wallet_pw_input"), 30000);
    ASSERT_NE(field, nullptr);
    field->setText(password);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_pw_ok")));
    ASSERT_TRUE(test::spinUntil([&] { return wallets.loginsOf(sn).contains(address); }, 30000))
        << toasts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(wallets.proofsRefused(), 0);
    ASSERT_TRUE(test::spinUntil([&] {
        return c.walletRows().get().size() == 1 && !c.localAddable().get() && !c.walletBusy().get();
    }, 10000));
    EXPECT_EQ(c.walletRows().get().first().address, address);
    ASSERT_NE(shown<QWidget>(QStringLiteral("wallet-login-") + address, 5000), nullptr);
    shot(QStringLiteral("settings-11-wallet-login-added"));
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(QLatin1Char('|')).toStdString();

    // On a narrow window the address wraps: the row's action stays in sight.
    window->resize(360, window->height());
    EXPECT_TRUE(test::spinUntil([&] {
        auto* button = shown<QWidget>(QStringLiteral("wallet-login-unlink-") + address, 0);
        return window->width() <= 400 && button &&
               button->mapTo(window, QPoint(button->width(), 0)).x() <= window->width();
    }, 5000));
    shot(QStringLiteral("settings-12-wallet-login-narrow"));
}

TEST_F(AccountLinkWiringTest, LinkingAnIdentityGoesThroughTheBrowserAndReloads) {
    composeSignedIn(sn);
    if (HasFatalFailure()) return;
    // The session's receivers, over the test's browser.
    OAuthReceivers receivers{browser.launcher()};
    OAuthReceivers* const own = find<SessionArea>().oauthReceivers;
    find<SessionArea>().oauthReceivers = &receivers;
    AccountLinkController& c = openPage();
    ASSERT_FALSE(c.links().get().isEmpty());
    EXPECT_FALSE(c.links().get().first().linked);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("link-btn-google")));
    ASSERT_TRUE(test::spinUntil([&] { return !oauth.linkedTo(sn).isEmpty(); }, 20000));
    EXPECT_TRUE(oauth.linkedTo(sn).first().startsWith(QStringLiteral("google:")));
    EXPECT_TRUE(test::spinUntil([&] { return !c.links().get().isEmpty() && c.links().get().first().linked; }, 10000));
    find<SessionArea>().oauthReceivers = own;
}

}  // namespace
}  // namespace zk
