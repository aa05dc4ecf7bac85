// A start over a saved sign-in the server no longer knows, in the composed app
// against the test peer: the lock screen opens the saved session, the server
// refuses its token, and the sign-in page says why the user must sign in
// again. A sign-out the user asked for leaves the page without that line.
#include "app/startup/ui/app_composition.h"

#include "core/translator.h"
#include "features/account/screen_unlock/screen_unlock.h"
#include "routing/app_pages.h"
#include "services/account/auth/auth_service.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace zk {
namespace {

constexpr const char* kSn = "1001";

class RefusedSessionWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override { kex.setSessionSn(QString::fromLatin1(kSn)); }

    // The app ends as when it is closed and starts again over the same data;
    // the lock screen is answered with the PIN until the start has landed on
    // the sign-in page.
    void restartUntilSignIn() {
        window->close();
        QCoreApplication::processEvents();
        closeComposition();
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        Constants::overrideServer(peer.baseUrl());
        WcExtNetwork::overrideRelay(relay.url());
        NetworkUtil::setProbe([] { return QList<NetworkUtil::ConnKind>{NetworkUtil::ConnKind::ethernet}; });
        AppBuild::setBuild(217);
        window = test::await(composeApp({}));
        ASSERT_NE(window, nullptr);
        window->show();
        ASSERT_TRUE(test::spinUntil([] {
            if (UnlockController* lock = tryFind<UnlockController>()) {
                const std::shared_ptr<ScreenUnlock> request = lock->current().get();
                const bool idle = !lock->entryBusy().get() && request && !request->busy();
                if (idle && lock->entryOutcome().get().kind != UnlockController::EntryOutcome::Kind::right)
                    lock->verifySecret(QStringLiteral("2580"));
            }
            return !bootState().shellSwitching && currentRouteName() == routePath(RouteId::guideLogin) &&
                   !find<AuthService>().loggedIn().get();
        }, 30000)) << currentRouteName().toStdString();
    }

    // The line the sign-in page shows about the last session ("" when none shows).
    QString signInNotice() {
        QWidget* notice = shown<QWidget>(QStringLiteral("login_signed_out_why"), 0);
        if (!notice) return {};
        auto* message = notice->findChild<QLabel*>(QStringLiteral("app_notice_message"));
        return message && message->isVisible() ? message->text() : QString();
    }
};

TEST_F(RefusedSessionWiringTest, ASavedSessionTheServerRefusesLeadsToASignInPageThatSaysWhy) {
    const QString sn = QString::fromLatin1(kSn);
    ASSERT_NO_FATAL_FAILURE(composeSignedInWithRoles(sn, {}));
    ASSERT_FALSE(HasFatalFailure());
    // The server forgets the session while the app is closed.
    ASSERT_TRUE(peer.sessions().forget(find<AuthService>().token()));
    ASSERT_NO_FATAL_FAILURE(restartUntilSignIn());
    ASSERT_FALSE(HasFatalFailure());
    const QString why = zk::tr(QStringLiteral("login_session_invalid"));
    ASSERT_NE(why, QStringLiteral("login_session_invalid"));
    EXPECT_TRUE(test::spinUntil([&] { return signInNotice() == why; })) << signInNotice().toStdString();

    // Signed in again and out by the user's own wish: the page has nothing to explain.
    ASSERT_NO_FATAL_FAILURE(signIn(sn));
    ASSERT_TRUE(test::spinUntil([] { return find<AuthService>().loggedIn().get() && !bootState().shellSwitching; }));
    test::await(find<AuthService>().logout(std::nullopt));
    ASSERT_TRUE(test::spinUntil([] { return currentRouteName() == routePath(RouteId::guideLogin); }, 15000))
        << currentRouteName().toStdString();
    ASSERT_NE(shown<QWidget>(QStringLiteral("login_button")), nullptr);
    EXPECT_EQ(signInNotice(), QString());
}

}  // namespace
}  // namespace zk
