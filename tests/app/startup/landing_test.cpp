// The landing after the splash over a real session, its saved accounts and an
// app lock on a fresh device; the lock screen answers yes and records its request.
#include "app/startup/landing.h"

#include "core/feature_gate/feature_gate.h"
#include "routing/boot_state.h"
#include "services/account/auth/accounts_service.h"
#include "services/account/auth/auth_route_state.h"
#include "services/account/auth/auth_test_device.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

class AuthLandingTest : public ::testing::Test {
protected:
    void SetUp() override {
        dev.open();
        restart();
    }
    void TearDown() override {
        landing.reset();
        accounts.reset();
        auth.reset();
        dev.close();
    }

    // A fresh start over the same device.
    void restart() {
        landing.reset();
        accounts.reset();
        auth = dev.makeSession();
        accounts = std::make_unique<AccountsService>(auth.get(), nullptr, nullptr);
        landing = std::make_unique<AuthLanding>(auth.get(), accounts.get());
    }

    void loginAs(const char* sn) { test::AuthTestDevice::loginAs(*auth, sn); }

    test::AuthTestDevice dev;
    std::unique_ptr<SqliteLocalDatabase>& db = dev.db;
    std::unique_ptr<AppLockService>& lock = dev.lock;
    QStringList& shells = dev.shells;
    QList<UnlockRequestSpec>& unlockRequests = dev.unlockRequests;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<AccountsService> accounts;
    std::unique_ptr<AuthLanding> landing;
};

TEST_F(AuthLandingTest, RestoreSessionAfterRestart) {
    loginAs("S1");
    restart();
    shells.clear();
    test::await(landing->restoreSession());
    EXPECT_TRUE(auth->loggedIn().get());
    EXPECT_EQ(auth->token(), QStringLiteral("tok-S1"));
    EXPECT_EQ(shells, QStringList{QStringLiteral("/home")});

    // A removed or damaged row lands signed out and deletes nothing.
    restart();
    shells.clear();
    db->saveUserSafe(QStringLiteral("S1"), Json{{"name", ""}, {"encrypted", "not sealed"}});
    test::await(landing->restoreSession());
    EXPECT_FALSE(auth->loggedIn().get());
    EXPECT_EQ(shells, QStringList{QStringLiteral("/guide/login")});
    EXPECT_TRUE(db->getUserSafe(QStringLiteral("S1")).has_value());

    restart();
    db->removeUserSafe(QStringLiteral("S1"));
    test::await(landing->restoreSession());
    EXPECT_FALSE(auth->loggedIn().get());
}

TEST_F(AuthLandingTest, PeekAppliesTheSavedSessionWithoutSigningIn) {
    loginAs("S1");
    restart();
    EXPECT_TRUE(test::await(landing->peekActiveSession()));
    EXPECT_EQ(auth->token(), QStringLiteral("tok-S1"));
    EXPECT_FALSE(landing->isLoggedIn());
    EXPECT_EQ(landing->activeSn(), QStringLiteral("S1"));

    // A closed lock peeks at nothing.
    restart();
    lock->lock();
    EXPECT_FALSE(test::await(landing->peekActiveSession()));
    EXPECT_TRUE(auth->token().isEmpty());
}

TEST_F(AuthLandingTest, StartupShowsTheGateForSavedAccounts) {
    loginAs("S1");
    restart();
    test::await(landing->startup());
    EXPECT_TRUE(bootState().bootGateReleased);
    ASSERT_EQ(unlockRequests.size(), 1);
    EXPECT_EQ(unlockRequests[0].mode, UnlockMode::verify);
    EXPECT_EQ(unlockRequests[0].operation, UnlockOperat::read);
    EXPECT_FALSE(auth->unlocking().get());
}

TEST_F(AuthLandingTest, GuestStartDefersTheLockUntilALoginPage) {
    ASSERT_TRUE(FeatureGate::isOn(QStringLiteral("shop_preview")));
    bootState().bootDeepLink = QStringLiteral("/shop/product?id=3");
    test::await(landing->startup());
    EXPECT_TRUE(unlockRequests.isEmpty());
    EXPECT_EQ(shells, QStringList{QStringLiteral("/shop/product?id=3")});
    AuthGuideLoginGate gate(landing.get());
    EXPECT_TRUE(gate.appLockDeferred());

    lock->lock();
    test::await(landing->unlockForLogin(QStringLiteral("/home/my")));
    EXPECT_FALSE(gate.appLockDeferred());
    ASSERT_EQ(unlockRequests.size(), 1);
    EXPECT_EQ(unlockRequests[0].operation, UnlockOperat::read);
    // After the unlock, with no account, the login page continues to the asked page.
    test::await(landing->restoreSession());
    EXPECT_EQ(shells.last(), QStringLiteral("/guide/login?then=%2Fhome%2Fmy"));
}

TEST_F(AuthLandingTest, UnreadableLockStoreFailsStartupAndKeepsDeferral) {
    dev.store->setFailing(true);
    lock = std::make_unique<AppLockService>(dev.store, test::fastAppLockKdf());
    restart();
    db->saveUserSafe(QStringLiteral("S1"), Json{{"name", ""}, {"encrypted", "x"}});
    EXPECT_THROW(test::await(landing->startup()), AppLockStoreUnavailable);

    dev.routes.lockDeferred = true;
    test::await(landing->unlockForLogin(std::nullopt));
    EXPECT_TRUE(dev.routes.lockDeferred);
    EXPECT_EQ(dev.failures.size(), 1);
}

TEST_F(AuthLandingTest, DeletingTheAppLockWipesThenAsksForANewLock) {
    loginAs("S1");
    QStringList asked;
    auth->uiPorts().confirmWalletWipe = [&asked](QStringList sns) -> QCoro::Task<bool> {
        asked = sns;
        co_return false;
    };
    test::await(landing->deleteAppLockByUser());  // refused: nothing changes
    EXPECT_EQ(asked, QStringList{QStringLiteral("S1")});
    EXPECT_TRUE(auth->loggedIn().get());
    EXPECT_TRUE(lock->hasPin());

    test::await(landing->deleteAppLock(false));
    EXPECT_FALSE(auth->loggedIn().get());
    EXPECT_TRUE(db->listUserSafe().empty());
    ASSERT_EQ(unlockRequests.size(), 1);
    EXPECT_EQ(unlockRequests[0].mode, UnlockMode::create);
    EXPECT_EQ(unlockRequests[0].operation, UnlockOperat::save);
}

}  // namespace
}  // namespace zk
