// A returning staff member: the app is ended and started again over the same
// data, the lock screen opens the saved session, and the staff consoles follow
// the roles the server gives the account, not a guess made before it answered.
#include "app/startup/ui/app_composition.h"

#include "core/router/router.h"
#include "features/account/screen_unlock/screen_unlock.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/im_keys_peer.h"
#include "peer/sys_config_peer.h"
#include "routing/app_pages.h"
#include "routing/routes.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace zk {
namespace {

constexpr const char* kStaffSn = "10001";

class StaffRestoreWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override {
        kex.setSessionSn(QString::fromLatin1(kStaffSn));
        auth.attachSealed(peer);
        admin.install(peer);
        config.seed();
        config.install(peer);
        keys.install(peer);
    }

    // The app ends as when it is closed and starts again over the same data
    // (with deepLink on its command line); the saved session is opened with
    // the PIN on the lock screen.
    void restartAndUnlock(const QString& deepLink = {}) {
        window->close();
        QCoreApplication::processEvents();
        closeComposition();
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        Constants::overrideServer(peer.baseUrl());
        WcExtNetwork::overrideRelay(relay.url());
        NetworkUtil::setProbe([] { return QList<NetworkUtil::ConnKind>{NetworkUtil::ConnKind::ethernet}; });
        AppBuild::setBuild(217);
        CompositionOptions options;
        options.deepLink = deepLink;
        window = test::await(composeApp(options));
        ASSERT_NE(window, nullptr);
        window->show();
        // An entry made while the screen is still busy is dropped by it: the PIN
        // goes in whenever the open screen is idle and not yet unlocked.
        ASSERT_TRUE(test::spinUntil([] {
            if (UnlockController* lock = tryFind<UnlockController>()) {
                const std::shared_ptr<ScreenUnlock> request = lock->current().get();
                const bool idle = !lock->entryBusy().get() && request && !request->busy();
                if (idle && lock->entryOutcome().get().kind != UnlockController::EntryOutcome::Kind::right)
                    lock->verifySecret(QStringLiteral("2580"));
            }
            const QString at = currentRouteName();
            return find<AuthService>().loggedIn().get() && !bootState().shellSwitching &&
                   (at.startsWith(QStringLiteral("/home")) || at == routePath(RouteId::featureOff));
        }, 20000)) << currentRouteName().toStdString();
    }

    peer::AuthPeer auth{[] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::AdminPeer admin;
    peer::SysConfigPeer config{&admin, &auth, [] { return QDateTime::currentMSecsSinceEpoch(); }};
    peer::ImKeysPeer keys;
};

TEST_F(StaffRestoreWiringTest, ARestoredSessionFollowsTheServersRoles) {
    const QString sn = QString::fromLatin1(kStaffSn);
    const QList<int> roles{peer::AdminPeer::kStaffRole, peer::SysConfigPeer::kSysRole};
    admin.setStaff(sn, {}, roles);
    ASSERT_NO_FATAL_FAILURE(composeSignedInWithRoles(sn, roles));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(restartAndUnlock());
    ASSERT_FALSE(HasFatalFailure());

    // Asked for at once, before "/user/my" may have answered: the console opens
    // once the roles land, and the record of the device is not taken for them.
    const QString console = routePath(RouteId::adminSysConfig);
    find<Router>().open(console);
    ASSERT_TRUE(test::spinUntil([&] { return find<Router>().currentLocation() == console; }, 15000))
        << find<Router>().currentLocation().toStdString();
    ASSERT_NE(shown<QWidget>(QStringLiteral("config_item_GatewayConfig"), 10000), nullptr);

    // The roles taken away on the server: the next "/user/my" closes the consoles.
    ASSERT_TRUE(admin.setRoles(sn, {}));
    ASSERT_TRUE(test::await(find<AuthService>().refreshMy()));
    find<Router>().open(console);
    EXPECT_EQ(find<Router>().currentLocation(), Routes::staffOnly);
}

TEST_F(StaffRestoreWiringTest, ARestoredPlainAccountNeverReachesAConsole) {
    const QString sn = QString::fromLatin1(kStaffSn);
    ASSERT_NO_FATAL_FAILURE(composeSignedInWithRoles(sn, {}));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(restartAndUnlock());
    ASSERT_FALSE(HasFatalFailure());

    // Every stack the router shows meanwhile: the console is never on it.
    Router& router = find<Router>();
    QStringList seen;
    QObject frame;  // the lambda's locals die with this frame, so does the connection
    QObject::connect(&router, &Router::changed, &frame, [&] { seen << router.currentLocation(); });
    router.open(routePath(RouteId::adminSysConfig));
    ASSERT_TRUE(test::spinUntil([] { return find<AuthService>().staffRolesKnown(); }, 15000));
    QCoreApplication::processEvents();
    EXPECT_EQ(router.currentLocation(), Routes::staffOnly);
    EXPECT_FALSE(seen.contains(routePath(RouteId::adminSysConfig))) << seen.join(QLatin1Char(' ')).toStdString();
}

// Started by a link to a console: the restored account holds no staff role,
// so the console stays shut and the refusal page says why once the roles land.
TEST_F(StaffRestoreWiringTest, AStartUpLinkToAConsoleTellsAPlainAccountWhyItStaysShut) {
    const QString sn = QString::fromLatin1(kStaffSn);
    ASSERT_NO_FATAL_FAILURE(composeSignedInWithRoles(sn, {}));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(restartAndUnlock(QStringLiteral("zemko://admin/sys/config")));
    ASSERT_FALSE(HasFatalFailure());
    Router& router = find<Router>();
    ASSERT_TRUE(test::spinUntil([&] { return router.currentLocation() == Routes::staffOnly; }, 15000))
        << router.currentLocation().toStdString();
    EXPECT_TRUE(find<AuthService>().staffRolesKnown());
    EXPECT_NE(shown<QWidget>(QStringLiteral("feature_off_panel")), nullptr);
    // Over the landing, so back leads home.
    EXPECT_EQ(router.depth(), 2);
}

// A link handed to the running app: the console never opens by itself; an
// account without a staff role gets the refusal page, staff get nothing.
TEST_F(StaffRestoreWiringTest, AHandedOverLinkToAConsoleTellsOnlyAPlainAccountWhyItStaysShut) {
    const QString sn = QString::fromLatin1(kStaffSn);
    ASSERT_NO_FATAL_FAILURE(composeSignedInWithRoles(sn, {}));
    ASSERT_FALSE(HasFatalFailure());
    Router& router = find<Router>();
    QStringList seen;
    QObject frame;  // the lambda's locals die with this frame, so does the connection
    QObject::connect(&router, &Router::changed, &frame, [&] { seen << router.currentLocation(); });
    const QString home = router.currentLocation();
    const QString link = QStringLiteral("zemko://admin/sys/config");

    openLocation(link);
    ASSERT_TRUE(test::spinUntil([&] { return router.currentLocation() == Routes::staffOnly; }, 15000))
        << router.currentLocation().toStdString();
    EXPECT_NE(shown<QWidget>(QStringLiteral("feature_off_panel")), nullptr);

    // Made staff on the server: the same link now leaves the page as it is.
    admin.setStaff(sn, {}, {peer::AdminPeer::kStaffRole, peer::SysConfigPeer::kSysRole});
    ASSERT_TRUE(test::await(find<AuthService>().refreshMy()));
    router.replaceAll(home);
    openLocation(link);
    const QString marker = QStringLiteral("/apps_public?mark=1");
    openLocation(marker);
    ASSERT_TRUE(test::spinUntil([&] { return router.currentLocation() == marker; }, 15000));
    EXPECT_EQ(seen.count(Routes::staffOnly), 1) << seen.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(seen.contains(routePath(RouteId::adminSysConfig))) << seen.join(QLatin1Char(' ')).toStdString();
}

}  // namespace
}  // namespace zk
