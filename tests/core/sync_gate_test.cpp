/*
 * Drives a gate that spaces out repeated runs, with a clock advanced by hand so that no test
 * really waits. A run is a tryStart() that returns true followed by finish(), whose result says
 * whether a start refused meanwhile calls for another run. Forcing skips the interval but not a
 * run in progress.
 */
#include "core/sync_gate.h"

#include "support/manual_time.h"

#include <gtest/gtest.h>

namespace zk {
namespace sync_gate_test {

TEST(SyncGateTest, AnEarlyUnforcedRequestIsDeferredToTheEndOfTheIntervalOnce) {
    test::ManualTime time;
    int deferredRuns = 0;
    // The action refers to the gate being constructed; that works because it is called only when
    // the clock advances later on.
    SyncGate gate(20'000, time.source(), [&] {
        ++deferredRuns;
        ASSERT_TRUE(gate.tryStart(true));  // the synchronisation runs forced
        EXPECT_FALSE(gate.finish());
    });
    ASSERT_TRUE(gate.tryStart(false));
    EXPECT_FALSE(gate.finish());

    time.advance(5'000);
    EXPECT_FALSE(gate.tryStart(false));
    EXPECT_TRUE(gate.deferralPending());
    EXPECT_EQ(time.live(), 1);
    time.advance(1'000);
    EXPECT_FALSE(gate.tryStart(false));  // the deferral already armed: no second timer
    EXPECT_EQ(time.live(), 1);

    // 6 s have passed, so this brings the clock to 19,999 ms, one short of the interval.
    time.advance(13'999);
    EXPECT_EQ(deferredRuns, 0);
    time.advance(1);  // 15 s after the refused request
    EXPECT_EQ(deferredRuns, 1);
    EXPECT_FALSE(gate.deferralPending());
    EXPECT_EQ(time.live(), 0);
}

TEST(SyncGateTest, AGateWithoutDeferredActionDropsAnEarlyRequest) {
    test::ManualTime time;
    SyncGate invites(30'000, time.source());
    ASSERT_TRUE(invites.tryStart(false));
    invites.finish();
    time.advance(10'000);
    EXPECT_FALSE(invites.tryStart(false));
    EXPECT_EQ(time.live(), 0);
    EXPECT_TRUE(invites.tryStart(true));  // forced skips the interval
    invites.finish();
    time.advance(30'000);
    EXPECT_TRUE(invites.tryStart(false));
}

TEST(SyncGateTest, RefusedStartsDuringARunGiveOneRerun) {
    test::ManualTime time;
    SyncGate gate(20'000, time.source(), [] {});
    ASSERT_TRUE(gate.tryStart(true));
    EXPECT_FALSE(gate.tryStart(true));
    EXPECT_FALSE(gate.tryStart(false));
    EXPECT_TRUE(gate.finish());
    // finish() only reports the rerun; the caller starts it. Two refusals left a single request,
    // so the next finish() gives false.
    ASSERT_TRUE(gate.tryStart(true));
    EXPECT_FALSE(gate.finish());
}

TEST(SyncGateTest, ResetForgetsTheRerunAndDeferralButNotTheRun) {
    test::ManualTime time;
    int deferred = 0;
    SyncGate gate(20'000, time.source(), [&] { ++deferred; });
    ASSERT_TRUE(gate.tryStart(false));
    EXPECT_FALSE(gate.tryStart(false));
    gate.reset();
    EXPECT_TRUE(gate.running());
    EXPECT_FALSE(gate.finish());  // the rerun request went with the reset

    time.advance(1'000);
    EXPECT_FALSE(gate.tryStart(false));
    EXPECT_TRUE(gate.deferralPending());
    gate.reset();
    // Well past the interval, and the action stays uncalled because the reset dropped the armed
    // deferral.
    time.advance(60'000);
    EXPECT_EQ(deferred, 0);
}

}  // namespace sync_gate_test
}  // namespace zk
