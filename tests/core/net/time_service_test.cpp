#include "net_test_doubles.h"

#include "core/net/time_service.h"

#include <QTemporaryDir>

#include <limits>

namespace zk::test {

class TimeServiceTest : public TransportFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        ASSERT_TRUE(dir.isValid());
        KvBox::setDirectory(dir.path());
    }
    void TearDown() override {
        TransportFixture::TearDown();
    }
    QTemporaryDir dir;
};

TEST_F(TimeServiceTest, SyncTakesServerTimeMinusTheMidpointAndKeepsIt) {
    test::ManualClock clock(1'000'000'000);
    peer.on(QStringLiteral("/api/v1/open/server-time"), [&](const peer::PeerRequest&) {
        clock.advance(200);  // the round trip
        return sealedJsonReply(Json{{"state", 1}, {"value", 1'000'005'100}});
    });
    TimeService service(provider.get(), &clock);
    service.onInit();
    EXPECT_EQ(service.offset(), 0);
    EXPECT_FALSE(service.synced().get());

    EXPECT_TRUE(zk::test::await(service.sync()));
    EXPECT_EQ(service.offset(), 5000);  // 1'000'005'100 - (1'000'000'000 + 1'000'000'200) / 2
    EXPECT_TRUE(service.synced().get());
    EXPECT_EQ(service.nowMillis(), clock.nowMs() + 5000);

    TimeService restarted(provider.get());
    restarted.onInit();
    EXPECT_EQ(restarted.offset(), 5000);
    EXPECT_FALSE(restarted.synced().get());
}

TEST_F(TimeServiceTest, UnusableRepliesKeepTheOldOffset) {
    TimeService service(provider.get());
    KvBox::defaultBox().put(QStringLiteral("server_time_offset_ms"), 1234);
    service.onInit();
    // Times no clock can hold are refused like a missing one.
    for (const Json& map : {Json{{"state", 1}, {"value", "1700000000000"}}, Json{{"state", 1}},
                            Json{{"state", -1}, {"value", 1700000000000LL}}, Json{{"state", 1}, {"value", 1e300}},
                            Json{{"state", 1}, {"value", -1e300}},
                            Json{{"state", 1}, {"value", std::numeric_limits<qint64>::min()}},
                            Json{{"state", 1}, {"value", std::numeric_limits<qint64>::max()}},
                            Json{{"state", 1}, {"value", std::numeric_limits<quint64>::max()}}}) {
        SCOPED_TRACE(map.dump());
        peer.on(QStringLiteral("/api/v1/open/server-time"), sealedJsonReply(map));
        EXPECT_FALSE(zk::test::await(service.sync()));
        EXPECT_EQ(service.offset(), 1234);
        EXPECT_FALSE(service.synced().get());
    }
}

TEST_F(TimeServiceTest, AStoredOffsetNoClockCanHoldIsDropped) {
    for (const Json& stored : {Json(1e300), Json(-1e300), Json(std::numeric_limits<qint64>::min())}) {
        SCOPED_TRACE(stored.dump());
        KvBox::defaultBox().put(QStringLiteral("server_time_offset_ms"), stored);
        test::ManualClock clock(1'700'000'000'000);
        TimeService service(provider.get(), &clock);
        service.onInit();
        EXPECT_EQ(service.offset(), 0);
        EXPECT_EQ(service.nowMillis(), 1'700'000'000'000);
    }
}

}  // namespace zk::test
