#include "core/clock.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace clock_test {

TEST(ClockTest, SystemClockAgreesWithQtAndNeverGoesBack) {
    const Clock& c = Clock::system();
    EXPECT_NEAR(double(c.nowMs()), double(QDateTime::currentMSecsSinceEpoch()), 1000.0);
    const qint64 a = c.monotonicMs();
    EXPECT_LE(a, c.monotonicMs());
}

TEST(ClockTest, PeriodicTimerTicksUntilItsHandleGoes) {
    int ticks = 0;
    std::unique_ptr<PeriodicTimer> timer;
    timer = startPeriodic(5, [&] {
        if (++ticks == 3) timer.reset();  // stopping from inside a tick is allowed
    });
    ASSERT_TRUE(test::spinUntil([&] { return !timer; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, 3);
}

TEST(ClockTest, ManualTimeFiresDueTimersInOrderAndHonoursCancels) {
    test::ManualTime time;
    TimeSource src = time.source();
    QStringList log;
    auto once = src.oneShot(250, [&] { log << QStringLiteral("once@%1").arg(time.clock.monotonicMs() % 100000); });
    auto tick = src.periodic(100, [&] { log << QStringLiteral("tick"); });
    auto dropped = src.oneShot(50, [&] { log << QStringLiteral("dropped"); });
    dropped.reset();
    time.advance(320);
    EXPECT_EQ(log, (QStringList{"tick", "tick", "once@250", "tick"}));
    tick.reset();
    time.advance(1000);
    EXPECT_EQ(log.size(), 4);
    EXPECT_EQ(time.live(), 0);
}

}  // namespace clock_test
}  // namespace zk
