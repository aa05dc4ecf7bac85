#include "core/util/ttl_map.h"

#include <QString>

#include <gtest/gtest.h>

namespace zk {
namespace {

using namespace std::chrono_literals;

class TtlMapTest : public ::testing::Test {
protected:
    TtlMap<QString, int>::Clock::time_point now{};
    TtlMap<QString, int> map{[this] { return now; }};
};

TEST_F(TtlMapTest, EntryDiesAtTheInstantOfExpiryAndPeekStillSeesItBefore) {
    map.set(QStringLiteral("k"), 1, 100ms);
    now += 99ms;
    EXPECT_EQ(map.get(QStringLiteral("k")), 1);
    now += 1ms;  // exactly at expiry
    EXPECT_EQ(map.peek(QStringLiteral("k")), 1);
    EXPECT_EQ(map.length(), 1);
    EXPECT_EQ(map.get(QStringLiteral("k")), std::nullopt);
    EXPECT_EQ(map.length(), 0);  // the expired entry was removed
    EXPECT_EQ(map.peek(QStringLiteral("k")), std::nullopt);
}

TEST_F(TtlMapTest, SetReplacesValueAndExpiryAndRemoveReportsPresence) {
    map.set(QStringLiteral("k"), 1, 10ms);
    map.set(QStringLiteral("k"), 2, 50ms);
    now += 20ms;
    EXPECT_EQ(map.get(QStringLiteral("k")), 2);
    EXPECT_TRUE(map.remove(QStringLiteral("k")));
    EXPECT_FALSE(map.remove(QStringLiteral("k")));
}

TEST_F(TtlMapTest, SweepAfterTheThresholdDropsOnlyExpiredEntries) {
    for (int i = 0; i < 257; ++i) map.set(QString::number(i), i, 1s);
    EXPECT_EQ(map.length(), 257);  // all live: nothing swept, no upper bound

    now += 2s;
    EXPECT_EQ(map.length(), 257);  // expired entries count until something removes them
    map.set(QStringLiteral("fresh"), 1, 1s);
    EXPECT_EQ(map.length(), 1);
    EXPECT_EQ(map.get(QStringLiteral("fresh")), 1);

    // At or below the threshold no sweep runs.
    for (int i = 0; i < 10; ++i) map.set(QString::number(i), i, 1ms);
    now += 1s;
    map.set(QStringLiteral("another"), 1, 1s);
    EXPECT_EQ(map.length(), 12);
}

}  // namespace
}  // namespace zk
