/*
 * Drives a Debouncer through schedule, cancel and flush while the test spins the event loop. Tests
 * that wait for the timer use a 5 ms delay; the flush tests use an hour, so a run there can only
 * come from flush.
 */
#include "core/util/debouncer.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "core/keep_captures.h"
#include "support/test_util.h"

namespace zk {
namespace {

using namespace std::chrono_literals;

TEST(DebouncerTest, RepeatedSchedulesRunTheActionOnce) {
    int runs = 0;
    Debouncer d(5ms, [&] { ++runs; });
    d.schedule();
    d.schedule();
    d.schedule();
    EXPECT_TRUE(d.pending());
    ASSERT_TRUE(test::spinUntil([&] { return runs > 0; }));
    EXPECT_FALSE(d.pending());
    // Give any extra (wrong) run every chance to show up.
    test::spinIdle(50);
    EXPECT_EQ(runs, 1);
}

TEST(DebouncerTest, CancelDropsThePendingRun) {
    int runs = 0;
    Debouncer d(5ms, [&] { ++runs; });
    d.schedule();
    d.cancel();
    EXPECT_FALSE(d.pending());
    // Ten times the delay, so a run that survived the cancel would have shown up.
    test::spinIdle(50);
    EXPECT_EQ(runs, 0);
}

TEST(DebouncerTest, FlushRunsAPendingActionAtOnceAndWaitsForIt) {
    int runs = 0;
    bool finished = false;
    // The body writes through its captures after a suspension, and a coroutine frame doesn't hold
    // its lambda's captures, so they must be kept alive separately.
    Debouncer d(1h, keepCaptures([&]() -> QCoro::Task<> {
        ++runs;
        co_await QCoro::sleepFor(1ms);
        finished = true;
    }));
    test::await(d.flush());  // nothing pending: nothing runs
    EXPECT_EQ(runs, 0);
    d.schedule();
    test::await(d.flush());
    EXPECT_EQ(runs, 1);
    // Set only after the sleep, so flush waited for the whole action, not just its start.
    EXPECT_TRUE(finished);
    EXPECT_FALSE(d.pending());
}

TEST(DebouncerTest, FlushPassesTheActionsFailureToItsCaller) {
    Debouncer d(1h, []() -> QCoro::Task<> {
        throw std::runtime_error("save failed");
        co_return;
    });
    d.schedule();
    // Caught inside a coroutine: a task that throws never ends a blocking wait.
    bool threw = false;
    test::await([&]() -> QCoro::Task<> {
        try {
            co_await d.flush();
        } catch (const std::runtime_error&) {
            threw = true;
        }
    }());
    EXPECT_TRUE(threw);
}

}  // namespace
}  // namespace zk
