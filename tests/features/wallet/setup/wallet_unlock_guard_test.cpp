// The wallet password's guard: idle clearing on the injected clock, clearing
// when the app hides, and the lock-out countdown capped by the failure count.
#include "features/wallet/setup/wallet_unlock_guard.h"

#include "core/net/app_lifecycle.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// The guard runs on a ManualTime whose wall clock can be moved apart from its monotonic time. The
// fixture's args() ties it to one input, a lifecycle, a busy flag and two counters; a test changes
// these, advances time and reads the field or the guard's wait and lock values. A vault state
// wrapped by stateOf enters through refresh(). The two text helpers are checked by plain tables at
// the end.
QCoro::Task<WalletVaultState> stateOf(WalletVaultState state) { co_return state; }

class WalletUnlockGuardTest : public ::testing::Test {
protected:
    // The guard gets pointers to fixture members, so it must be destroyed before the fixture; the
    // tests keep it as a local variable. Idle and lifecycle tests leave the status reader empty.
    WalletUnlockGuard::Args args(WalletUnlockGuard::StatusReader status = {}) {
        WalletUnlockGuard::Args a;
        a.time = time.source();
        a.lifecycle = &lifecycle;
        a.isBusy = [this] { return busy; };
        a.inputs = {&input};
        a.onIdle = [this] { ++idled; };
        a.onLockEnded = [this] { ++lockEnded; };
        a.status = std::move(status);
        return a;
    }
    static constexpr qint64 kWall = 1'700'000'000'000;
    test::ManualTime time{kWall};
    // Members are initialised in declaration order, so this has to stay below time, whose clock it
    // uses.
    AppLifecycle lifecycle{&time.clock};
    TextController input;
    bool busy = false;
    int idled = 0;
    int lockEnded = 0;
};

TEST_F(WalletUnlockGuardTest, TwoMinutesWithoutTypingEmptyTheFieldAndCloseWhileABusyCheckPutsItOff) {
    WalletUnlockGuard guard(args());
    input.setText(QStringLiteral("secret"));
    time.advance(WalletUnlockGuard::kIdleMs - 1);
    input.setText(QStringLiteral("secret1"));  // typing starts the two minutes again
    // Nearly four minutes have passed in total, but only two minutes less 1 ms since the last
    // typing, so nothing is cleared yet.
    time.advance(WalletUnlockGuard::kIdleMs - 1);
    EXPECT_EQ(input.value(), QStringLiteral("secret1"));
    EXPECT_EQ(idled, 0);

    busy = true;
    // This last millisecond makes the timer fire while the check runs. The text stays, and another
    // full idle period is needed before it goes.
    time.advance(1);
    EXPECT_EQ(input.value(), QStringLiteral("secret1")) << "a running check re-arms the timer";
    busy = false;
    time.advance(WalletUnlockGuard::kIdleMs);
    EXPECT_TRUE(input.value().isEmpty());
    EXPECT_EQ(idled, 1);
}

TEST_F(WalletUnlockGuardTest, HidingOrPausingTheAppEmptiesTheFieldButKeepsTheSheet) {
    for (AppLifecycle::State state : {AppLifecycle::State::hidden, AppLifecycle::State::paused}) {
        WalletUnlockGuard guard(args());
        input.setText(QStringLiteral("secret"));
        lifecycle.stateChange(state);
        EXPECT_TRUE(input.value().isEmpty());
        EXPECT_EQ(idled, 0);
    }
    WalletUnlockGuard guard(args());
    input.setText(QStringLiteral("secret"));
    // Being inactive is not enough to clear the field; only the hidden and paused states in the
    // loop above do that.
    lifecycle.stateChange(AppLifecycle::State::inactive);
    EXPECT_EQ(input.value(), QStringLiteral("secret"));
    guard.dispose();
    lifecycle.stateChange(AppLifecycle::State::hidden);
    EXPECT_EQ(input.value(), QStringLiteral("secret")) << "a disposed guard listens no more";
}

TEST_F(WalletUnlockGuardTest, TheWaitShownIsCappedByTheFailureCount) {
    struct Case {
        int failures;
        std::optional<qint64> lockedInMs;
        std::optional<qint64> waitSeconds;
    };
    // Three failures give no wait even with a lock ten minutes ahead. Five cut 600 seconds to 30,
    // seven cut 1200 to 300 and nine cut 1200 to 900. A lock that is over, or none at all, gives
    // no wait whatever the count.
    const Case cases[] = {
        {3, 600'000, std::nullopt},
        {5, 600'000, 30},
        {7, 1'200'000, 300},
        {9, 1'200'000, 900},
        {9, -1'000, std::nullopt},
        {9, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        WalletVaultState state;
        state.failures = c.failures;
        if (c.lockedInMs) state.lockedUntilMs = kWall + *c.lockedInMs;
        WalletUnlockGuard guard(args([state] { return stateOf(state); }));
        test::await(guard.refresh());
        EXPECT_EQ(guard.wait().get(), c.waitSeconds) << c.failures;
        EXPECT_EQ(guard.locked().get(), c.waitSeconds.has_value()) << c.failures;
    }
}

TEST_F(WalletUnlockGuardTest, TheCountdownRunsOnTheMonotonicClockAndEndsTheLockOut) {
    WalletVaultState state;
    // Six failures are used because five would cap the wait at 30 seconds, below the 51 expected
    // here: 50,200 ms is rounded up.
    state.failures = 6;
    state.lockedUntilMs = kWall + 50'200;
    state.estimateMs = 1'001;
    WalletUnlockGuard guard(args([state] { return stateOf(state); }));
    test::await(guard.refresh());
    EXPECT_EQ(guard.wait().get(), 51);
    EXPECT_EQ(guard.estimate().get(), 2);
    time.clock.setWall(kWall - 3'600'000);  // the wall clock jumps back an hour
    // By the wall clock the lock now ends 3,650.2 seconds ahead, so a drop from 51 to 50 can only
    // come from monotonic time.
    time.advance(1'000);
    EXPECT_EQ(guard.wait().get(), 50);
    // 50,000 of the 50,200 ms are gone. The rest still shows as 1 and keeps the lock, so the
    // lock-out never ends early.
    time.advance(49'000);
    EXPECT_EQ(guard.wait().get(), 1);
    EXPECT_TRUE(guard.locked().get());
    time.advance(1'000);
    EXPECT_FALSE(guard.locked().get());
    EXPECT_EQ(guard.wait().get(), std::nullopt);
    EXPECT_EQ(lockEnded, 1);
    time.advance(10'000);
    EXPECT_EQ(lockEnded, 1) << "the ticker stops with the wait";
}

TEST(WalletUnlockTextTest, EstimatesAndCountdowns) {
    // A missing estimate stays missing. The others are rounded up to whole seconds and kept
    // between 1 and 3600, so 0 gives 1 and 10,000 seconds gives 3600.
    const std::pair<std::optional<qint64>, std::optional<int>> estimates[] = {
        {std::nullopt, std::nullopt}, {0, 1}, {1, 1}, {1'001, 2}, {10'000'000, 3600}};
    for (const auto& [ms, seconds] : estimates) EXPECT_EQ(walletUnlockSeconds(ms), seconds);
    // Unlike the estimates, these round down: 59,999 ms is 00:59. Negative time shows as zero, and
    // minutes run past 59 without an hours part, so 6,000 seconds is 100:00.
    const std::pair<qint64, const char*> countdowns[] = {
        {-5'000, "00:00"}, {0, "00:00"}, {59'999, "00:59"}, {91'000, "01:31"}, {900'000, "15:00"}, {6'000'000, "100:00"}};
    for (const auto& [ms, text] : countdowns) EXPECT_EQ(walletCountdown(ms), QString::fromLatin1(text));
}

}  // namespace
}  // namespace zk
