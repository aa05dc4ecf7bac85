/*
 * Runs a real AuthService and AccountsService over one simulated device and checks how sessions
 * start, change and end. SetUp opens the device, registers hooks that note the sn they were called
 * with, and builds both services through restart(). A test then logs in with loginAs, calls login,
 * logout, switchTo, removeAccount or wipeLocalData, and compares the noted lists, the saved rows
 * and the recorded navigation. The lists grow across calls, so tests clear them before a step
 * whose own effect they check. AccountsService works on the AuthService it is given, so the two
 * are created and destroyed in a fixed order.
 */
#include "services/account/auth/accounts_service.h"
#include "services/account/auth/auth_service.h"

#include "routing/boot_state.h"
#include "core/feature_gate/feature_gate.h"
#include "core/kv_box.h"
#include "core/net/app_lifecycle.h"

#include <QCoreApplication>
#include "core/keep_captures.h"
#include "core/registry.h"
#include "platform/channels/app_lock_bio.h"
#include "platform/db/sqlite_local_database.h"
#include "platform/secure_store/secure_store.h"
#include "services/account/authenticator/authenticator_store.h"
#include "services/account/auth/session_hooks.h"
#include "services/account/sign_keys/device_key_store.h"
#include "services/account/sign_keys/sign_key_store.h"
#include "auth_test_device.h"
#include "support/test_util.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk {
namespace {

// A null sn leaves the key out altogether, while "" stores an empty one, so the two kinds of
// unusable row can be told apart.
Json row(const char* sn, const char* name, qint64 at) {
    Json r = {{"name", name}, {"updatedAt", at}};
    if (sn) r["sn"] = sn;
    return r;
}

TEST(AccountsFromTest, OneEntryPerSnNewestFirst) {
    // The row without sn (99) and the one with an empty sn (98) are the newest, yet both are
    // dropped. A appears at 5 and 9 and keeps 9, so the result is A 9, B 7, C 3.
    const std::vector<Json> rows = {row("A", "a-old", 5), row("B", "b", 7), row("A", "a-new", 9),
                                    row(nullptr, "no sn", 99), row("", "empty", 98), row("C", "c1", 3),
                                    row("C", "c2", 3)};
    const QList<AccountBrief> out = accountsFrom(rows, QStringLiteral("B"));
    ASSERT_EQ(out.size(), 3);
    EXPECT_EQ(out[0], (AccountBrief{QStringLiteral("A"), QStringLiteral("a-new"), 9, false}));
    EXPECT_EQ(out[1], (AccountBrief{QStringLiteral("B"), QStringLiteral("b"), 7, true}));
    EXPECT_EQ(out[2].name, QStringLiteral("c2"));  // equal times: the later row wins
}

class AuthServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        dev.open();
        // A coroutine lambda keeps its captures in the closure and not in the coroutine frame, so
        // the stored closure has to outlive each run. sn is taken by value, so the frame owns its
        // own copy across suspensions.
        dev.hooks.addSessionActive(QStringLiteral("probe"), [this](QString sn) -> QCoro::Task<> {
            activated.append(sn);
            co_return;
        });
        // The trailing true sets this step apart from "im stop": a logout with invalidToken skips
        // it, as LogoutRulesByCode checks. Registration order matters too, since tests expect push
        // before im.
        dev.hooks.addSessionStop(
            QStringLiteral("push unregister"),
            [this](QString sn) -> QCoro::Task<> {
                stopped.append(QStringLiteral("push:") + sn);
                co_return;
            },
            true);
        dev.hooks.addSessionStop(QStringLiteral("im stop"), [this](QString sn) -> QCoro::Task<> {
            stopped.append(QStringLiteral("im:") + sn);
            co_return;
        });
        dev.hooks.addClearAccount(QStringLiteral("probe"), [this](QString sn) -> QCoro::Task<> {
            cleared.append(sn);
            co_return;
        });
        dev.hooks.addSignOut(QStringLiteral("probe"), [this](QString sn) { signedOut.append(sn); });
        dev.hooks.addWipeDevice(QStringLiteral("wallet"),
                                               [this](QStringList sns, bool keep) -> QCoro::Task<> {
                                                   wipedDevice = sns;
                                                   keptWallets = keep;
                                                   co_return;
                                               });
        // Comes after dev.open(), because makeSession takes raw pointers to the database and the
        // lock created there.
        restart();
    }
    void TearDown() override {
        // accounts holds a raw pointer to auth, and auth holds raw pointers into dev, so they go
        // in this order.
        accounts.reset();
        auth.reset();
        dev.close();
    }

    // A fresh start over the same device; the accounts clear these key stores.
    void restart(SignKeyStore* keys = nullptr, AuthenticatorStore* totp = nullptr) {
        // Drops the old accounts before auth is replaced, since it points at the old session.
        // Hooks, saved rows and noted lists carry over. keys and totp are borrowed and must
        // outlive accounts; with the null defaults the accounts have no key stores to clear.
        accounts.reset();
        auth = dev.makeSession();
        accounts = std::make_unique<AccountsService>(auth.get(), keys, totp);
    }

    // Runs a guest key exchange first, then logs in with the token "tok-" plus sn; entries in
    // extra are added to the reply or replace its own. loginAs("S1", {"pro": 2}) therefore sends
    // token tok-S1, sn S1 and pro 2.
    void loginAs(const char* sn, Json extra = Json::object()) { test::AuthTestDevice::loginAs(*auth, sn, std::move(extra)); }

    // Declared before auth and accounts so that it is destroyed after them; the references below
    // are only short names for its members and bind to it.
    test::AuthTestDevice dev;
    std::shared_ptr<MemorySecureStore>& store = dev.store;
    std::unique_ptr<SqliteLocalDatabase>& db = dev.db;
    std::unique_ptr<AppLockService>& lock = dev.lock;
    QStringList& shells = dev.shells;
    QStringList& pushed = dev.pushed;
    QStringList& failures = dev.failures;
    QString& location = dev.location;
    QList<UnlockRequestSpec>& unlockRequests = dev.unlockRequests;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<AccountsService> accounts;
    QStringList activated, stopped, cleared, wipedDevice, signedOut;
    bool keptWallets = false;
};

TEST_F(AuthServiceTest, LoginActivatesAndSavesSealedRow) {
    loginAs("S1", Json{{"pro", 2}});
    EXPECT_TRUE(auth->loggedIn().get());
    EXPECT_EQ(auth->sn(), QStringLiteral("S1"));
    EXPECT_EQ(auth->token(), QStringLiteral("tok-S1"));
    EXPECT_EQ(auth->userSafe().pro, 2);
    EXPECT_EQ(shells, QStringList{QStringLiteral("/home")});
    EXPECT_EQ(activated, QStringList{QStringLiteral("S1")});
    EXPECT_EQ(AuthService::activeSn(), QStringLiteral("S1"));
    const auto saved = db->getUserSafe(QStringLiteral("S1"));
    ASSERT_TRUE(saved.has_value());
    const QString sealed = QString::fromStdString((*saved)["encrypted"].get<std::string>());
    EXPECT_FALSE(sealed.contains(QStringLiteral("tok-S1")));  // never in the clear
    EXPECT_EQ((*saved)["passHashed"], "");
    // Opening the row with the device's own lock shows that the token was really saved; the check
    // for clear text alone would also pass if the token had been lost.
    const QString plain = test::await(lock->decrypt(sealed));
    EXPECT_TRUE(plain.contains(QStringLiteral("tok-S1")));
}

TEST_F(AuthServiceTest, LoginWithPendingSetupOpensSetupOnly) {
    // The deadline arrives as the string "5" and is read as the number 5. While it is not zero the
    // user counts as logged in, but the session-active hooks wait; finishSetup sets it to 0, runs
    // them and opens the home shell.
    loginAs("S1", Json{{"setup", "5"}});
    EXPECT_TRUE(auth->loggedIn().get());
    EXPECT_EQ(auth->setupDeadline().get(), 5);
    EXPECT_EQ(shells, QStringList{QStringLiteral("/account_setup")});
    EXPECT_TRUE(activated.isEmpty());
    test::await(auth->finishSetup());
    EXPECT_EQ(auth->setupDeadline().get(), 0);
    EXPECT_EQ(activated, QStringList{QStringLiteral("S1")});
    EXPECT_EQ(shells.last(), QStringLiteral("/home"));
}

TEST_F(AuthServiceTest, LoginWithoutSessionDoesNotSignIn) {
    // Neither reply carries a token, so login throws before it saves a row or navigates.
    EXPECT_ANY_THROW(test::await(auth->login(Json{{"sn", "S1"}})));
    EXPECT_ANY_THROW(test::await(auth->login(Json::object())));
    EXPECT_FALSE(auth->loggedIn().get());
    EXPECT_TRUE(shells.isEmpty());
    EXPECT_TRUE(db->listUserSafe().empty());

    // Over a signed-in session a reply without one leaves that session running.
    loginAs("S1");
    stopped.clear();
    // The reply has to be checked before the running session is torn down. An empty stopped list
    // shows that no stop hook of S1 ran before the refusal.
    EXPECT_ANY_THROW(test::await(auth->login(Json{{"sn", "S2"}})));
    EXPECT_TRUE(stopped.isEmpty());
    EXPECT_EQ(auth->sn(), QStringLiteral("S1"));
    EXPECT_EQ(auth->token(), QStringLiteral("tok-S1"));
}

TEST_F(AuthServiceTest, LoginOverSessionTearsDownFirstAndAdvancesEpoch) {
    loginAs("S1");
    const quint64 epoch = auth->sessionEpoch();
    loginAs("S2");
    // Only growth is required, not a step of one, so code that compares epochs should rely on
    // nothing more than the change.
    EXPECT_GT(auth->sessionEpoch(), epoch);
    EXPECT_EQ(stopped, (QStringList{QStringLiteral("push:S1"), QStringLiteral("im:S1")}));
    EXPECT_EQ(auth->sn(), QStringLiteral("S2"));
    // Logging in over S1 ends its session but keeps its saved row, which is what switchTo later
    // resumes from.
    EXPECT_EQ(accounts->accounts().size(), 2);
}

TEST_F(AuthServiceTest, NewLoginStepsRunForALoginButNotForASavedSession) {
    QStringList fresh;
    dev.hooks.addNewLogin(QStringLiteral("probe"), [&](QString sn) {
        // The suffix reveals a wrong order: if activation ran first, the entry would read
        // "S1:active" instead of "S1".
        fresh << sn + (activated.contains(sn) ? QStringLiteral(":active") : QString());
    });
    loginAs("S1");
    loginAs("S2");
    // Each ran before its session became active.
    EXPECT_EQ(fresh, (QStringList{QStringLiteral("S1"), QStringLiteral("S2")}));
    EXPECT_TRUE(test::await(accounts->switchTo(QStringLiteral("S1"))));  // a saved session resumed
    EXPECT_EQ(fresh.size(), 2);
}

TEST_F(AuthServiceTest, AfterLoginRouteExpiresAfterTenMinutes) {
    AuthRouteState& routes = dev.routes;
    const qint64 start = dev.clock.nowMs();
    // The limit is inclusive: at 600 s, or 600000 ms, the route is still offered, and one second
    // later it is gone.
    for (const auto& [age, opened] : std::vector<std::pair<int, bool>>{{600, true}, {601, false}}) {
        routes.setAfterLoginRoute(QStringLiteral("/home/my"));
        dev.clock.setWall(start + age * 1000);
        EXPECT_EQ(routes.afterLoginRoute().has_value(), opened) << age;
        // Set back so that the next round stores its route at the same start time and the ages do
        // not add up.
        dev.clock.setWall(start);
    }
    routes.setAfterLoginRoute(QStringLiteral("/home/my"));
    loginAs("S1");
    // The route is pushed on top of the home shell and used up by this login, so a later login
    // does not open it again.
    EXPECT_EQ(pushed, QStringList{QStringLiteral("/home/my")});
    EXPECT_FALSE(routes.afterLoginRoute().has_value());
}

TEST_F(AuthServiceTest, SwitchBetweenSavedAccounts) {
    loginAs("S1");
    loginAs("S2");
    stopped.clear();
    EXPECT_TRUE(test::await(accounts->switchTo(QStringLiteral("S2"))));  // already active: nothing
    EXPECT_TRUE(stopped.isEmpty());
    EXPECT_TRUE(test::await(accounts->switchTo(QStringLiteral("S1"))));
    EXPECT_EQ(auth->sn(), QStringLiteral("S1"));
    EXPECT_EQ(auth->token(), QStringLiteral("tok-S1"));
    EXPECT_EQ(stopped, (QStringList{QStringLiteral("push:S2"), QStringLiteral("im:S2")}));
    // An sn without a saved row gives false instead of an exception.
    EXPECT_FALSE(test::await(accounts->switchTo(QStringLiteral("nobody"))));

    // Saved sessions are sealed by the app lock, so with its key closed S2 cannot be opened. The
    // switch has to find this out before it gives up S1, which stays signed in.
    lock->lock();
    EXPECT_FALSE(test::await(accounts->switchTo(QStringLiteral("S2"))));
    EXPECT_EQ(auth->sn(), QStringLiteral("S1"));
    EXPECT_TRUE(auth->loggedIn().get());
}

TEST_F(AuthServiceTest, LogoutRulesByCode) {
    loginAs("S1");
    // Without a response code this is an ordinary sign-out: both stop hooks run, and token,
    // session key and active sn are emptied.
    test::await(auth->logout(std::nullopt));
    EXPECT_FALSE(auth->loggedIn().get());
    EXPECT_EQ(stopped, (QStringList{QStringLiteral("push:S1"), QStringLiteral("im:S1")}));
    EXPECT_EQ(shells.last(), QStringLiteral("/guide/login"));
    EXPECT_TRUE(AuthService::activeSn().isEmpty());
    EXPECT_TRUE(auth->token().isEmpty());
    EXPECT_TRUE(auth->sessionKey().isEmpty());
    EXPECT_EQ(accounts->accounts().size(), 1);  // the account stays on the device

    // An authentication failure does not unregister push.
    ASSERT_TRUE(test::await(accounts->switchTo(QStringLiteral("S1"))));
    stopped.clear();
    test::await(auth->logout(ResponseCode::invalidToken));
    EXPECT_EQ(stopped, QStringList{QStringLiteral("im:S1")});

    // Signed out already: only the after-login route is cleared.
    dev.routes.setAfterLoginRoute(QStringLiteral("/im"));
    stopped.clear();
    test::await(auth->logout(std::nullopt));
    EXPECT_TRUE(stopped.isEmpty());
    EXPECT_FALSE(dev.routes.afterLoginRoute().has_value());
}

TEST_F(AuthServiceTest, SignOutStepsRunAtTheEndOfASignOutOnly) {
    loginAs("S1");
    loginAs("S2");
    // Login over a session runs the stop hooks for S1 but not the sign-out hooks, which belong to
    // logout.
    EXPECT_TRUE(signedOut.isEmpty()) << "a switch is no sign-out";
    // A step of the sign-out fails (as its server call may): the steps still run.
    dev.hooks.addSessionStop(QStringLiteral("failing"), [](QString) -> QCoro::Task<> {
        // The co_return below is never reached, but it makes the lambda a coroutine, so the
        // exception appears when the task is awaited and not at the call itself.
        throw std::runtime_error("server unreachable");
        co_return;
    });
    test::await(auth->logout(std::nullopt));
    EXPECT_EQ(signedOut, QStringList{QStringLiteral("S2")});
    // The error is not swallowed: it reaches the showFailure port, while logout itself returns
    // normally.
    EXPECT_FALSE(failures.isEmpty());
}

TEST_F(AuthServiceTest, TwoLogoutsInOneBurstRunOnce) {
    loginAs("S1");
    auto frames = std::make_shared<std::vector<std::function<void()>>>();
    // The device's own port runs callbacks at once; this one queues them, so the logout stays in
    // progress until the test plays the frames. The queue is shared with the port, which can
    // outlive this test body.
    auth->uiPorts().afterFrame = [frames](std::function<void()> fn) { frames->push_back(std::move(fn)); };
    test::await(auth->logout(ResponseCode::expiredToken));
    EXPECT_TRUE(auth->loggingOut());
    // S1 is signed in again, so the second logout has a session it could end. It is ignored only
    // because loggingOut() is still true, and the empty stopped list shows that.
    ASSERT_TRUE(test::await(accounts->switchTo(QStringLiteral("S1"))));
    stopped.clear();
    test::await(auth->logout(ResponseCode::expiredToken));
    EXPECT_TRUE(stopped.isEmpty());
    for (auto& f : *frames) f();
    EXPECT_FALSE(auth->loggingOut());
}

TEST_F(AuthServiceTest, LogoutWhileLockScreenOpenDefersLoginPage) {
    loginAs("S1");
    location = QStringLiteral("/home");
    // keepCaptures is used because this lambda suspends at a co_await and reads its capture
    // afterwards, so the closure must stay alive until the coroutine ends.
    auth->uiPorts().showUnlock = keepCaptures([this](UnlockRequestSpec) -> QCoro::Task<bool> {
        auto out = auth->logout(std::nullopt);
        co_await out;
        // The logout has finished, yet the shell must not change under the open lock screen. The
        // login page follows once showScreenUnlock ends, even though the screen answered false.
        EXPECT_NE(shells.last(), QStringLiteral("/guide/login"));
        co_return false;
    });
    test::await(auth->showScreenUnlock(UnlockRequestSpec{}));
    EXPECT_FALSE(auth->unlocking().get());
    EXPECT_EQ(shells.last(), QStringLiteral("/guide/login"));
}

TEST_F(AuthServiceTest, RemoveAccountClearsItsDataOnly) {
    loginAs("S1");
    loginAs("S2");
    test::await(accounts->removeAccount(QStringLiteral("S1")));
    // The clear hooks get the sn being removed, not the active one, which is S2 here.
    EXPECT_EQ(cleared, QStringList{QStringLiteral("S1")});
    EXPECT_TRUE(auth->loggedIn().get());
    EXPECT_EQ(auth->sn(), QStringLiteral("S2"));
    EXPECT_FALSE(db->getUserSafe(QStringLiteral("S1")).has_value());

    test::await(accounts->removeAccount(QStringLiteral("S2")));  // the active one: logged out first
    EXPECT_FALSE(auth->loggedIn().get());
    EXPECT_TRUE(db->listUserSafe().empty());
}

TEST_F(AuthServiceTest, RemovingAnAccountRemovesItsKeysAndAuthenticatorEntries) {
    DeviceKeyStore deviceKeys;
    // The registry owns both stores and put() returns plain pointers to them, which restart()
    // passes on to the accounts.
    auto* keys = Registry::instance().put(std::make_unique<SignKeyStore>(store.get(), lock.get(), &deviceKeys));
    auto* totp = Registry::instance().put(std::make_unique<AuthenticatorStore>(
        store, [this]() -> AppLockCipher* { return lock.get(); }));
    // The accounts built in SetUp were given no stores, so they are rebuilt before any login.
    restart(keys, totp);
    loginAs("S1");
    loginAs("S2");
    for (const char* sn : {"S1", "S2"}) {
        ASSERT_FALSE(test::await(keys->ensureKeyForSn(QString::fromLatin1(sn))).isEmpty());
        AuthenticatorAccount entry{QString::fromLatin1(sn), QStringLiteral("Zem"), QString::fromLatin1(sn),
                                   QStringLiteral("JBSWY3DPEHPK3PXP")};
        test::await(totp->add(entry));
    }
    test::await(accounts->removeAccount(QStringLiteral("S1")));
    EXPECT_EQ(test::await(keys->state({}, QStringLiteral("S1"))), SignKeyState::none);
    EXPECT_EQ(test::await(keys->state({}, QStringLiteral("S2"))), SignKeyState::software);
    ASSERT_EQ(totp->accounts().get().size(), 1);
    EXPECT_EQ(totp->accounts().get().first().sn, QStringLiteral("S2"));
    // The registry outlives this test, while the key store was given a pointer to the local
    // deviceKeys, so the stores are dropped before that goes out of scope.
    Registry::instance().clear();
}

TEST_F(AuthServiceTest, RemoveAccountStopsAtFirstFailure) {
    loginAs("S1");
    loginAs("S2");
    dev.hooks.addClearAccount(QStringLiteral("boom"), [](QString) -> QCoro::Task<> {
        throw std::runtime_error("disk full");
        co_return;
    });
    EXPECT_ANY_THROW(test::await(accounts->removeAccount(QStringLiteral("S1"))));
    // The row goes only after the clear hooks succeed. A failure therefore leaves the account
    // listed, and its removal can be tried again.
    EXPECT_TRUE(db->getUserSafe(QStringLiteral("S1")).has_value());
}

TEST_F(AuthServiceTest, WipeLocalDataResetsDevice) {
    loginAs("S1");
    loginAs("S2");
    test::await(accounts->wipeLocalData(true));
    EXPECT_TRUE(keptWallets);
    // The wipe hook gets every saved sn, the later login first, and the keep flag unchanged.
    EXPECT_EQ(wipedDevice, (QStringList{QStringLiteral("S2"), QStringLiteral("S1")}));
    EXPECT_FALSE(auth->loggedIn().get());
    EXPECT_TRUE(db->listUserSafe().empty());
    EXPECT_FALSE(lock->hasPin());
}

TEST_F(AuthServiceTest, ResumeAfterTheLockDelayShowsTheLockScreen) {
    loginAs("S1");
    test::ManualClock& clock = dev.clock;  // the biometric prompt guard's too
    AppLifecycle lifecycle(&clock);
    auth->attachLifecycle(&lifecycle);

    lifecycle.inactive();
    // One second under the delay: 29 s away leaves the key open, while 30 s further down locks it.
    clock.advance(29'000);
    lifecycle.resumed();
    EXPECT_TRUE(unlockRequests.isEmpty());
    EXPECT_TRUE(lock->isKeyOpen());

    // The focus the app's own biometric prompt took is excused, however long it took.
    std::function<QCoro::Task<bool>()> prompt = [&clock]() -> QCoro::Task<bool> {
        clock.advance(45'000);
        co_return true;
    };
    // Focus is lost before the prompt starts and comes back after it ends. The 45 s in between
    // exceed the delay, so only the prompt guard, which reads the same clock, keeps the lock open.
    lifecycle.inactive();
    EXPECT_TRUE(test::await(dev.bioPrompts.run<bool>(prompt)));
    lifecycle.resumed();
    // Lets queued work run first, since a request posted for later would otherwise escape the
    // check that none was made.
    QCoreApplication::processEvents();
    EXPECT_TRUE(unlockRequests.isEmpty());
    EXPECT_TRUE(lock->isKeyOpen());

    lifecycle.inactive();
    clock.advance(30'000);
    lifecycle.resumed();
    ASSERT_TRUE(test::spinUntil([this] { return unlockRequests.size() == 1; }));
    EXPECT_EQ(unlockRequests[0].mode, UnlockMode::verify);
    EXPECT_EQ(unlockRequests[0].operation, UnlockOperat::verify);
    // The recording lock screen answers yes without entering a secret, so the key stays closed
    // even after that answer.
    EXPECT_FALSE(lock->isKeyOpen());  // closed until the secret is entered again
    EXPECT_TRUE(auth->loggedIn().get());

    // While the lock was deferred at start-up and never opened, a resume does not lock.
    unlockRequests.clear();
    // The key is still closed from the step above, which gives the never-opened state. 60 s is
    // twice the delay that has just locked, so the flag alone prevents a request.
    dev.routes.lockDeferred = true;
    lifecycle.inactive();
    clock.advance(60'000);
    lifecycle.resumed();
    QCoreApplication::processEvents();
    EXPECT_TRUE(unlockRequests.isEmpty());
}

TEST_F(AuthServiceTest, GuestMergeAndShopMediaFollowTheSession) {
    QStringList merged, forgotten;
    int memoryDrops = 0;
    dev.hooks.setGuestMerge([&merged](QString sn) -> QCoro::Task<> {
        merged.append(sn);
        co_return;
    });
    dev.hooks.points().shopMediaClear = [&memoryDrops] { ++memoryDrops; };
    dev.hooks.points().shopMediaForget = [&forgotten](const QString& sn) { forgotten.append(sn); };
    const ShopMediaSession& shop = dev.hooks.shopMedia();
    loginAs("S1");  // a guest signing in
    EXPECT_EQ(merged, QStringList{QStringLiteral("S1")});
    EXPECT_EQ(shop.owner(), QStringLiteral("S1"));
    loginAs("S2");  // over a signed-in session: nothing of a guest to merge
    EXPECT_EQ(merged, QStringList{QStringLiteral("S1")});
    EXPECT_EQ(shop.owner(), QStringLiteral("S2"));
    // Logins may drop the memory cache as well, so the count is taken here and only the increase
    // made by logout is compared.
    const int drops = memoryDrops;
    test::await(auth->logout(std::nullopt));
    EXPECT_TRUE(shop.owner().isEmpty());
    EXPECT_GT(memoryDrops, drops);
    // Nobody is signed in any more; the media of a removed account is forgotten by its sn, without
    // a session.
    test::await(accounts->removeAccount(QStringLiteral("S1")));
    EXPECT_EQ(forgotten, QStringList{QStringLiteral("S1")});
}

TEST_F(AuthServiceTest, ImUnitRunsOnlyWhileASessionIsActive) {
    QStringList events;
    // The runner is a factory that returns two callbacks, one to switch the unit on or off and one
    // to dispose of it. Logout calls only the second, so no "off" comes before "disposed".
    dev.hooks.setImUnitRunner([&events] {
        return SessionHooks::UnitRunner{[&events](bool on) { events.append(on ? "on" : "off"); },
                                        [&events] { events.append("disposed"); }};
    });
    loginAs("S1");
    EXPECT_EQ(events, QStringList{QStringLiteral("on")});  // "unit:im" is on by default
    test::await(auth->logout(std::nullopt));
    EXPECT_EQ(events, (QStringList{QStringLiteral("on"), QStringLiteral("disposed")}));
}

TEST_F(AuthServiceTest, RequireSetupOnlyOffTheSetupPage) {
    loginAs("S1");
    shells.clear();
    // requireSetup reads the place through the currentLocation port. Already being on the setup
    // page makes it do nothing, so repeated calls do not reopen the page.
    location = QStringLiteral("/account_setup");
    auth->requireSetup();
    EXPECT_TRUE(shells.isEmpty());
    location = QStringLiteral("/home");
    auth->requireSetup();
    EXPECT_EQ(shells, QStringList{QStringLiteral("/account_setup")});
}

}  // namespace
}  // namespace zk
