// The account link page against the test peer's identity provider and wallet
// logins: the rows in their fixed order, an identity unlinked after its
// question, and a wallet login that goes only while another way in remains.
#include "app/startup/ui/app_composition.h"

#include "app/startup/register_session.h"

#include "core/registry.h"
#include "core/router/router.h"
#include "features/account_link/account_link_controller.h"
#include "peer/account_peer.h"
#include "peer/account_settings_peer.h"
#include "peer/auth_peer.h"
#include "peer/oauth_peer.h"
#include "peer/wallet_login_peer.h"
#include "routing/app_pages.h"
#include "services/oauth/oauth_login_flow.h"
#include "services/auth/auth_service.h"
#include "support/composed_app_test.h"
#include "support/fake_browser.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"

#include <QDateTime>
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
    click(QStringLiteral("unlink-microsoft"));
    click(QStringLiteral("confirm_dialog_ok"));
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
    click(QStringLiteral("wallet-login-unlink-") + only);
    ASSERT_TRUE(test::spinUntil([&] { return toasts.contains(zk::tr(QStringLiteral("wallet_login_unbind_needs_method"))); }));
    EXPECT_EQ(wallets.loginsOf(sn).size(), 1);

    // With a second wallet login the first may go.
    wallets.addAccount(QStringLiteral("0x2222222222222222222222222222222222222222"), sn, 2);
    test::await(c.loadWallet());
    ASSERT_EQ(c.walletRows().get().size(), 2);
    shot(QStringLiteral("settings-09-wallet-logins"));
    click(QStringLiteral("wallet-login-unlink-") + only);
    click(QStringLiteral("confirm_dialog_ok"));
    ASSERT_TRUE(test::spinUntil([&] { return wallets.loginsOf(sn).size() == 1; }, 10000));
    EXPECT_TRUE(test::spinUntil([&] { return c.walletRows().get().size() == 1 && !c.walletBusy().get(); }, 10000));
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
    click(QStringLiteral("link-btn-google"));
    ASSERT_TRUE(test::spinUntil([&] { return !oauth.linkedTo(sn).isEmpty(); }, 20000));
    EXPECT_TRUE(oauth.linkedTo(sn).first().startsWith(QStringLiteral("google:")));
    EXPECT_TRUE(test::spinUntil([&] { return !c.links().get().isEmpty() && c.links().get().first().linked; }, 10000));
    find<SessionArea>().oauthReceivers = own;
}

}  // namespace
}  // namespace zk
