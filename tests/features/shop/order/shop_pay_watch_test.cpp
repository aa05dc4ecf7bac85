// The payment page's watch on manual time: a window reloads 30 times at 2 s and
// stops early once settled; the background holds the poll and keeps its count;
// the clock runs only while a deadline is ahead and rebuilds once per passed one.
#include "features/shop/order/shop_pay_watch.h"

#include "support/manual_time.h"

#include <gtest/gtest.h>

namespace zk::test {

class ShopPayWatchTest : public ::testing::Test {
protected:
    ManualTime time;
    int reloads = 0;
    int rebuilds = 0;
    bool terminal = false;
    QList<qint64> deadlines;
    ShopPayWatch watch{time.source(),
                       {[this] { ++reloads; }, [this] { return terminal; }, [this] { return deadlines; },
                        [this] { ++rebuilds; }}};
    qint64 now() const { return time.clock.nowMs(); }
};

TEST_F(ShopPayWatchTest, AWindowReloadsThirtyTimesThenStops) {
    watch.startWindow();
    time.advance(1999);
    EXPECT_EQ(reloads, 0);
    time.advance(1);
    EXPECT_EQ(reloads, 1);
    time.advance(2000 * 40);
    EXPECT_EQ(reloads, 30);
    EXPECT_FALSE(watch.polling());
    // A payment action opens a fresh window.
    watch.startWindow();
    time.advance(2000 * 2);
    EXPECT_EQ(reloads, 32);
}

TEST_F(ShopPayWatchTest, ASettledCheckoutStopsThePollAtItsNextTick) {
    watch.startWindow();
    time.advance(4000);
    EXPECT_EQ(reloads, 2);
    terminal = true;
    time.advance(2000);
    EXPECT_EQ(reloads, 2);
    EXPECT_FALSE(watch.polling());
    EXPECT_EQ(watch.pollLeft(), 0);
}

TEST_F(ShopPayWatchTest, TheBackgroundHoldsThePollAndKeepsItsCount) {
    watch.startWindow();
    time.advance(2000 * 3);
    ASSERT_EQ(reloads, 3);
    watch.setPaused(true);
    time.advance(2000 * 10);
    EXPECT_EQ(reloads, 3);
    EXPECT_EQ(watch.pollLeft(), 27);
    EXPECT_FALSE(watch.polling());
    // A window started meanwhile waits for the app to come back.
    watch.startWindow();
    EXPECT_FALSE(watch.polling());
    watch.setPaused(false);
    EXPECT_EQ(reloads, 3);  // no reload at once; the next tick reloads
    time.advance(2000);
    EXPECT_EQ(reloads, 4);
    EXPECT_EQ(watch.pollLeft(), 29);
}

TEST_F(ShopPayWatchTest, ClosingStopsEveryTimer) {
    deadlines = {now() + 5000};
    watch.startWindow();
    watch.ensureClock();
    watch.close();
    time.advance(60000);
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(rebuilds, 0);
    EXPECT_EQ(time.live(), 0);
    watch.startWindow();
    watch.ensureClock();
    EXPECT_EQ(time.live(), 0);
}

TEST_F(ShopPayWatchTest, TheClockRunsWhileADeadlineIsAheadAndRebuildsOncePerPassedOne) {
    struct Case {
        const char* name;
        QList<qint64> in;  // ms from now
        bool ticks;
    };
    for (const Case& c : {Case{"none", {}, false}, Case{"past", {-1, 0}, false}, Case{"ahead", {2500, -3}, true}}) {
        SCOPED_TRACE(c.name);
        ManualTime t;
        QList<qint64> d;
        for (qint64 ms : c.in) d.append(t.clock.nowMs() + ms);
        ShopPayWatch w{t.source(), {{}, {}, [&] { return d; }, {}}};
        w.ensureClock();
        EXPECT_EQ(w.ticking(), c.ticks);
    }

    const qint64 start = now();
    deadlines = {start + 2500, start + 4500};
    watch.ensureClock();
    ASSERT_TRUE(watch.ticking());
    time.advance(1000);
    EXPECT_EQ(watch.now().get(), start + 1000);  // the countdowns move
    EXPECT_EQ(rebuilds, 0);
    time.advance(2000);  // 3 s: the first deadline passed
    EXPECT_EQ(rebuilds, 1);
    EXPECT_TRUE(watch.ticking());
    time.advance(2000);  // 5 s: the last one passed
    EXPECT_EQ(rebuilds, 2);
    EXPECT_FALSE(watch.ticking());
    // A new quote starts it again.
    deadlines.append(now() + 1500);
    watch.ensureClock();
    EXPECT_TRUE(watch.ticking());
    // A deadline that goes away (its quote replaced) also rebuilds.
    deadlines = {now() + 60000};
    time.advance(1000);
    EXPECT_EQ(rebuilds, 3);
    EXPECT_TRUE(watch.ticking());
}

}  // namespace zk::test
