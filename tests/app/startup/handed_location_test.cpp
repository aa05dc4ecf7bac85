// Locations handed to the running app (a later start, the app-link handler)
// as the app puts them together: the rule of a start-up link holds for them
// too. Transfers and payments never open by themselves, and nothing opens
// past the lock screen: an allowed page waits for the lock to open.
#include "app/startup/ui/app_composition.h"

#include "core/net/app_lifecycle.h"
#include "core/router/router.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "layout/ui/root_window.h"
#include "routing/boot_state.h"
#include "routing/routes.h"
#include "services/account/app_lock/app_lock_service.h"
#include "services/account/auth/auth_service.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

namespace zk {
namespace {

class HandedLocationTest : public test::ComposedAppTest {
protected:
    // The app lock's secrets and the secure store live under these folders:
    // ones of this test's own, so a lock left by another run is not read.
    void SetUp() override {
        m_home = qgetenv("HOME");
        m_config = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(dir.path() + QStringLiteral("/home")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + QStringLiteral("/config")));
        test::ComposedAppTest::SetUp();
    }
    void TearDown() override {
        test::ComposedAppTest::TearDown();
        qputenv("HOME", m_home);
        qputenv("XDG_CONFIG_HOME", m_config);
    }

    // The app up on a fresh device: its start asks for a new app lock first.
    void startToLockScreen() {
        window = test::await(composeApp({}));
        ASSERT_NE(window, nullptr);
        window->show();
        ASSERT_TRUE(test::spinUntil([] { return tryFind<UnlockController>() != nullptr; }, 15000));
        Router& router = find<Router>();
        QObject::connect(&router, &Router::changed, window, [this, &router] { visited << router.currentLocation(); });
    }
    // Hands the location over, then a marker after it; once the marker is on
    // top every earlier hand-over has had its turn.
    void handThenMark(const QString& location, int n) {
        openLocation(location);
        const QString marker = QStringLiteral("/apps_public?mark=%1").arg(n);
        openLocation(marker);
        ASSERT_TRUE(test::spinUntil([&] { return find<Router>().currentLocation() == marker; }))
            << find<Router>().currentLocation().toStdString();
    }
    // A visited location that shows a page that must not open by itself
    // (also as the return target of a login).
    std::string effectful() const {
        for (const QString& l : visited)
            if (l.contains(QLatin1String("balance_transfer")) || l.contains(QLatin1String("wallet_send")))
                return l.toStdString();
        return {};
    }

    QStringList visited;
    QByteArray m_home;
    QByteArray m_config;
};

TEST_F(HandedLocationTest, TheStartUpLockHoldsAnAllowedPageAndNoTransferPageEverOpens) {
    ASSERT_NO_FATAL_FAILURE(startToLockScreen());
    openLocation(QStringLiteral("zemko://balance_transfer?to=1001&amount=5"));
    openLocation(QStringLiteral("/main/wallet_send"));
    openLocation(QStringLiteral("zemko://home/services"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(visited.isEmpty()) << "opened under the lock screen: " << visited.join(QLatin1Char(' ')).toStdString();

    // The new lock is set: the landing that follows takes the held page as a
    // start-up link, here through the login, which returns to it.
    find<UnlockController>().saveSecret(QStringLiteral("2580"), UnlockType::password);
    Router& router = find<Router>();
    const QString landing = Routes::loginThen(QStringLiteral("/home/services"));
    ASSERT_TRUE(test::spinUntil([&] { return router.currentLocation() == landing; }, 20000))
        << visited.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(effectful(), "");
}

TEST_F(HandedLocationTest, OnAnOpenAppOnlyPagesWithoutEffectOpenAndTheAutoLockHoldsThemUntilItOpens) {
    ASSERT_NO_FATAL_FAILURE(startToLockScreen());
    find<UnlockController>().saveSecret(QStringLiteral("2580"), UnlockType::password);
    ASSERT_TRUE(test::spinUntil([] { return find<AppLockService>().isKeyOpen() && !tryFind<UnlockController>(); }, 20000));
    ASSERT_TRUE(test::spinUntil([] { return !find<AuthService>().unlocking().get(); }));

    const struct {
        const char* location;
        bool opens;
    } cases[] = {
        {"/balance_transfer", false},
        {"zemko://balance_transfer?to=1001&amount=5", false},
        {"/main/wallet_send", false},
        {"zemko://main/wallet_send?to=0x52908400098527886E0F7030069857D2E4169EE7&amount=1", false},
        {"/main/wallet_send#x", false},
        {"zemko://news_author?id=3", true},
        {"/apps_public?q=pay", true},
    };
    int n = 0;
    for (const auto& c : cases) {
        visited.clear();
        ASSERT_NO_FATAL_FAILURE(handThenMark(QString::fromLatin1(c.location), ++n));
        EXPECT_EQ(effectful(), "") << c.location;
        const QString route = routeOfLocation(QString::fromLatin1(c.location));
        EXPECT_EQ(visited.contains(route), c.opens) << c.location << " " << visited.join(QLatin1Char(' ')).toStdString();
    }

    // The auto-lock closes the app; an allowed page handed over meanwhile
    // opens once the secret is right, not before.
    find<AppLifecycle>().hooks().showScreenUnlock(AppLifecycle::UnlockKind::password);
    ASSERT_TRUE(test::spinUntil([] { return tryFind<UnlockController>() != nullptr; }, 15000));
    visited.clear();
    openLocation(QStringLiteral("/apps_public?after=unlock"));
    openLocation(QStringLiteral("/balance_transfer"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(visited.isEmpty()) << visited.join(QLatin1Char(' ')).toStdString();
    find<UnlockController>().verifySecret(QStringLiteral("2580"));
    Router& router = find<Router>();
    ASSERT_TRUE(test::spinUntil([&] { return router.currentLocation() == QStringLiteral("/apps_public?after=unlock"); }, 20000))
        << visited.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(effectful(), "");
}

}  // namespace
}  // namespace zk
