#include "core/async_util.h"
#include "core/net/local_tz.h"

#include "core/keep_captures.h"
#include "core/registry.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

TEST(LocalTzTest, ZoneNamesAreSanitised) {
    const std::vector<std::tuple<QString, int, QString>> cases = {
        {"America/Argentina/Buenos_Aires", 0, "America/Argentina/Buenos_Aires"},
        {"America/Los_Angeles", -480, "America/Los_Angeles"},
        {"Etc/GMT+5", -300, "Etc/GMT+5"},
        {"  Asia/Kuala_Lumpur \n", 480, "Asia/Kuala_Lumpur"},
        {"/Asia/Tokyo", 540, ""},
        {"Asia/Tokyo/", 540, ""},
        {"Asia//Tokyo", 540, ""},
        {"Asia/To.kyo", 540, ""},
        {"Asia/To kyo", 540, ""},
        {"Asia/Tokyo\nEvil/Line", 540, ""},
        {"", 0, ""},
        {QString(64, QLatin1Char('a')), 0, QString(64, QLatin1Char('a'))},
        {QString(65, QLatin1Char('a')), 0, ""},
        {"UTC", 0, "UTC"},
        {"UTC", 480, ""},
        {"Etc/GMT", 480, ""},
    };
    for (const auto& [raw, offset, expected] : cases) {
        SCOPED_TRACE(raw.toStdString());
        EXPECT_EQ(sanitizeTzName(raw, offset), expected);
    }
    EXPECT_EQ(sanitizeTzName(std::nullopt, 0), QString());
}

TEST(LocalTzTest, OffsetsAreWholeMinutesWithinRange) {
    EXPECT_EQ(tzOffsetMinutes(8 * 3600), 480);
    EXPECT_EQ(tzOffsetMinutes(-5 * 3600), -300);
    EXPECT_EQ(tzOffsetMinutes(15 * 3600), 840);
    EXPECT_EQ(tzOffsetMinutes(-13 * 3600), -720);
    EXPECT_EQ(tzOffsetMinutes(345 * 60 + 30), 345);
    EXPECT_EQ(tzOffsetMinutes(-(300 * 60 + 30)), -300);
}

class LocalTzCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        LocalTz::reset();
        Registry::instance().put(std::make_unique<TimeSource>(time.source()));
        LocalTz::setFetchName(keepCaptures([this]() -> QCoro::Task<std::optional<QString>> {
            ++fetches;
            if (hang) co_await qCoro(&gate, &FlightSignal::done);
            co_return answer;
        }));
    }
    void TearDown() override { LocalTz::reset(); }

    test::ManualTime time;
    int fetches = 0;
    bool hang = true;
    QString answer = QStringLiteral("Asia/Kuala_Lumpur");
    FlightSignal gate;
};

TEST_F(LocalTzCacheTest, FirstReadingStartsOneRefreshAndLaterOnesUseTheCache) {
    EXPECT_EQ(LocalTz::name(), QString());
    EXPECT_EQ(LocalTz::name(), QString());
    EXPECT_EQ(fetches, 1);
    Q_EMIT gate.done();
    ASSERT_TRUE(spinUntil([] { return !LocalTz::refreshing(); }));
    EXPECT_EQ(LocalTz::name(), QStringLiteral("Asia/Kuala_Lumpur"));
    const auto headers = LocalTz::headers();
    EXPECT_EQ(headers.value(QStringLiteral("X-Timezone")), QStringLiteral("Asia/Kuala_Lumpur"));
    EXPECT_EQ(headers.value(QStringLiteral("X-Tz-Offset")), QString::number(LocalTz::offset()));
    EXPECT_EQ(LocalTz::params().value(QStringLiteral("tz")), QStringLiteral("Asia/Kuala_Lumpur"));

    time.clock.advance(600'000);
    EXPECT_EQ(LocalTz::name(), QStringLiteral("Asia/Kuala_Lumpur"));
    EXPECT_EQ(fetches, 1);
    time.clock.advance(1000);
    EXPECT_EQ(LocalTz::name(), QStringLiteral("Asia/Kuala_Lumpur"));  // old name while refreshing
    EXPECT_EQ(fetches, 2);
    Q_EMIT gate.done();
    EXPECT_TRUE(spinUntil([] { return !LocalTz::refreshing(); }));
}

TEST_F(LocalTzCacheTest, SilentServiceGivesEmptyNameAfterTheTimeOut) {
    LocalTz::setFetchTimeout(std::chrono::milliseconds(20));
    zk::test::await(LocalTz::refresh());
    EXPECT_EQ(LocalTz::name(), QString());
    EXPECT_EQ(fetches, 1);
    time.clock.advance(300'000);
    EXPECT_EQ(LocalTz::name(), QString());
    EXPECT_EQ(fetches, 1);  // not due again for 600 s
    Q_EMIT gate.done();  // a late answer changes nothing
    QCoreApplication::processEvents();
    EXPECT_EQ(LocalTz::name(), QString());
}

}  // namespace zk::test
