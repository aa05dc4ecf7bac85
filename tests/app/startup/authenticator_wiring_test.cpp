// The authenticator page as the app puts it together: leaving it for the scan
// page (not in this build) and coming back gives a page whose controls reach a
// live controller.
#include "app/startup/ui/app_composition.h"

#include "core/controller/ui/view_scope.h"
#include "core/router/router.h"
#include "features/account/authenticator/authenticator_controller.h"
#include "layout/ui/root_window.h"
#include "routing/app_pages.h"
#include "routing/boot_state.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/account/authenticator/authenticator_store.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk {
namespace {

class AuthenticatorWiringTest : public test::ComposedAppTest {
protected:
    // The secure store keeps its files under the home folder (the tests' data
    // folder): one of this test's own, so keys and lists sealed by another run's
    // app lock are not read.
    void SetUp() override {
        m_home = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(dir.path() + QStringLiteral("/home")));
        test::ComposedAppTest::SetUp();
    }
    void TearDown() override {
        test::ComposedAppTest::TearDown();
        qputenv("HOME", m_home);
    }
    // Clicks the visible button of that name once it shows.
    void click(const QString& name) {
        QPushButton* b = shown<QPushButton>(name);
        ASSERT_NE(b, nullptr) << name.toStdString();
        b->click();
    }

    QByteArray m_home;
};

TEST_F(AuthenticatorWiringTest, AddingByKeyAfterVisitingTheScanPageReachesALiveController) {
    window = test::await(composeApp({}));
    ASSERT_NE(window, nullptr);
    // The authenticator's entries are sealed with the app lock.
    test::await(find<AppLockService>().setPin(QStringLiteral("2580"), UnlockType::gesture));
    window->show();
    ASSERT_TRUE(test::spinUntil([] { return bootState().bootGateReleased; }, 10000));
    Router& router = find<Router>();
    router.open(routePath(RouteId::authenticator));
    ASSERT_NE(shown<QWidget>(QStringLiteral("authenticator_view")), nullptr);

    // Add, then the scan, which this build does not have: its page shows, and back.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("totp_add")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("totp_scan")));
    ASSERT_TRUE(test::spinUntil([&] { return router.currentLocation() == routePath(RouteId::totpScan); }));
    ASSERT_TRUE(router.back());
    ASSERT_TRUE(test::spinUntil([&] { return router.currentLocation() == routePath(RouteId::authenticator); }));
    // The page shown is built over the controller in force.
    auto* live = tryFind<AuthenticatorController>();
    ASSERT_NE(live, nullptr);
    QWidget* page = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        page = shown<QWidget>(QStringLiteral("authenticator_view"), 0);
        auto* scope = page ? page->findChild<ViewScope*>() : nullptr;
        return scope && scope->controller() == live;
    })) << "the page shown still holds the controller that was closed";
    EXPECT_FALSE(live->isClosed());

    // Add, "Enter a setup key", filled in, Add.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("totp_add")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("totp_input")));
    auto* name = shown<QLineEdit>(QStringLiteral("totp_account_name"));
    auto* secret = shown<QLineEdit>(QStringLiteral("totp_secret"));
    ASSERT_TRUE(name && secret);
    name->setText(QStringLiteral("alice"));
    secret->setText(QStringLiteral("JBSWY3DPEHPK3PXP"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("totp_manual_add")));

    AuthenticatorStore& store = find<AuthenticatorStore>();
    ASSERT_TRUE(test::spinUntil([&] { return store.accounts().get().size() == 1; }, 10000));
    EXPECT_EQ(store.accounts().get().front().account, QStringLiteral("alice"));
    // The page shows the account through the controller it has now.
    auto* controller = tryFind<AuthenticatorController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_FALSE(controller->isClosed());
    EXPECT_TRUE(test::spinUntil([&] { return shown<QWidget>(QStringLiteral("totp_row"), 0) != nullptr; }));
}

}  // namespace
}  // namespace zk
