// Sign-in with an identity provider as the app puts it together: a flow with
// the app's hooks (the session area's, or those a flow built without any
// takes) reaches what the composition root built (the repository, the waiting
// overlay, the step-up dialog, the key store and the session). The overlay shows while the (fake) browser is out, a forged
// redirect is refused, and the real dialog answers the registration's plan
// with the e-mail code the peer printed.
#include "app/startup/ui/app_composition.h"
#include "app/startup/register_session.h"
#include "app/startup/ui/register_session_ui.h"

#include "core/kv_box.h"
#include "core/net/app_build.h"
#include "core/net/constants.h"
#include "core/net/network_util.h"
#include "core/registry.h"
#include "features/account/step_up/ui/step_up_dialog.h"
#include "features/account/step_up/ui/validate_view.h"
#include "layout/ui/root_window.h"
#include "peer/account_peer.h"
#include "peer/auth_peer.h"
#include "peer/default_endpoints.h"
#include "peer/kex_peer.h"
#include "peer/oauth_peer.h"
#include "peer/test_peer.h"
#include "core/translator.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/account/auth/auth_service.h"
#include "services/account/oauth/oauth_login_flow.h"
#include "services/account/sign_keys/sign_key_store.h"
#include "support/fake_browser.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/ui/verify_code_widget.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk {
namespace {

class OAuthWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        plans.attachSealed(peer);
        accounts.install(peer);
        oauth.install();
        oauth.setCodeSink([](const QString&) {});
    }

    peer::AuthPeer plans{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AccountPeer accounts{plans};
    peer::OAuthPeer oauth{peer, accounts, plans};
    test::FakeBrowser browser;
};

TEST_F(OAuthWiringTest, AFlowWithTheSystemsHooksRegistersANewAccountThroughTheBrowser) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    // The device's app lock, which the new account's key is sealed with.
    test::await(find<AppLockService>().setPin(QStringLiteral("2580"), UnlockType::gesture));
    browser.forgeFirst = true;
    SessionArea& session = find<SessionArea>();
    OAuthReceivers receivers{browser.launcher()};  // the app's, over the test's browser
    session.oauthReceivers = &receivers;
    session.oauthReceivers->prime(QStringLiteral("google"));  // as the sheet does on a pick
    OAuthLoginFlow flow(oauthLoginHooks(session));
    auto running = flow.run(QStringLiteral("google"));

    // The real dialog asks for the code of the registration's plan.
    ValidateView* view = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        auto* d = dynamic_cast<StepUpDialog*>(tryFind<StepUpVerifier>());
        view = d ? d->view() : nullptr;
        return view && view->isVisible() && view->findChild<VerifyCodeWidget*>() != nullptr;
    }, 20000));
    // The flow can end before the browser has read the receiver's last answer.
    ASSERT_TRUE(test::spinUntil([&] { return browser.loopback.size() >= 2; }));
    EXPECT_EQ(browser.loopback, (QList<int>{404, 200}));
    EXPECT_EQ(shown<QLabel>(QStringLiteral("busy_dialog_message"), 0), nullptr) << "the waiting overlay is gone";
    view->flush();
    view->findChild<VerifyCodeWidget*>()->field()->lineEdit()->setText(oauth.lastCode(QStringLiteral("/auth/oauth/register")));
    ASSERT_TRUE(test::spinUntil([&] {
        auto* b = view->findChild<QPushButton*>(QStringLiteral("step_up_submit"));
        return b && b->isEnabled();
    }));
    view->findChild<QPushButton*>(QStringLiteral("step_up_submit"))->click();
    test::await(std::move(running));

    auto& auth = find<AuthService>();
    ASSERT_TRUE(auth.loggedIn().get());
    EXPECT_FALSE(oauth.lastPublicKey().isEmpty());
    EXPECT_FALSE(oauth.lastDeviceInfo().isEmpty()) << "the host's device description goes with the callback";
    EXPECT_EQ(peer.sessions().find(auth.token())->sn, auth.sn());
    EXPECT_EQ(test::await(find<SignKeyStore>().state(QString(), auth.sn())), SignKeyState::software);
    // Nothing of the sign-in stays on the window (the lock's set-up, never drawn here, does).
    auto& overlay = find<OverlayHost>();
    const auto ours = [&] {
        QStringList open;
        for (OverlayEntry* e : overlay.entries())
            if (e->content() && !e->content()->inherits("zk::UnlockView")) open << e->content()->metaObject()->className();
        return open;
    };
    EXPECT_TRUE(test::spinUntil([&] { return ours().isEmpty(); }, 3000)) << ours().join(QLatin1Char(' ')).toStdString();
}

TEST_F(OAuthWiringTest, TheWaitingOverlaysCancelEndsTheSignIn) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    browser.comesBack = false;
    SessionArea& session = find<SessionArea>();
    OAuthReceivers receivers{browser.launcher()};  // the app's, over the test's browser
    session.oauthReceivers = &receivers;
    OAuthLoginFlow flow(oauthLoginHooks(session));  // the system's hooks
    auto running = flow.run(QStringLiteral("apple"));
    auto* message = shown<QLabel>(QStringLiteral("busy_dialog_message"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), zk::tr(QStringLiteral("oauth_waiting")));
    auto* cancel = shown<QPushButton>(QStringLiteral("busy_dialog_cancel"));
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    test::await(std::move(running));
    EXPECT_FALSE(flow.running());
    EXPECT_EQ(peer.countFor(QStringLiteral("/api/v1/auth/oauth/callback")), 0);
    EXPECT_FALSE(find<AuthService>().loggedIn().get());
}

}  // namespace
}  // namespace zk
