// The access summary's cache on manual time: kept for just under five
// minutes per account, reloaded from then on, for another account or when
// asked fresh; a denial is the empty summary and never kept; any other failure
// is none and empties the cache; a reply that comes after the cache is gone
// touches nothing of it.
#include "services/staff/shop_ops/admin_shop_ops_access.h"

#include "core/async_util.h"
#include "repositories/staff/shop_ops/admin_shop_ops_api.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::admin_shop_ops_access_test {

struct Server {
    int homes = 0;
    Json reply;
};

QCoro::Task<Result> answer(Server* s, QString, Json, bool) {
    ++s->homes;
    co_return Result::fromMap(s->reply);
}

Json granted(std::initializer_list<const char*> sections) {
    Json list = Json::array();
    for (const char* s : sections) list.push_back(s);
    return Json{{"state", 1}, {"value", Json{{"sections", list}, {"acts", Json::array()}}}};
}

QCoro::Task<Result> answerOn(FlightSignal* replied) {
    co_await qCoro(replied, &FlightSignal::done);
    co_return Result::fromMap(granted({"qr"}));
}

class AdminShopOpsAccessTest : public ::testing::Test {
protected:
    test::ManualTime time;
    Server server;
    QString account = QStringLiteral("1001");
    AdminShopOpsApi api{[this](QString path, Json body, bool silent) {
                            return answer(&server, std::move(path), std::move(body), silent);
                        },
                        {},
                        {}};
    AdminShopOpsAccess access{time.source(), [this] { return account; }};

    std::optional<AdminShopOpsHome> load(bool fresh = false) { return test::await(access.load(&api, fresh)); }
};

TEST_F(AdminShopOpsAccessTest, KeepsASummaryForJustUnderFiveMinutesPerAccount) {
    server.reply = granted({"qr"});
    ASSERT_TRUE(load());
    EXPECT_EQ(server.homes, 1);
    server.reply = granted({"risk"});
    time.clock.advance(299999);
    // Given twice from the cache: handing it out leaves it in place.
    EXPECT_TRUE(load()->sections.contains(QStringLiteral("qr")));
    EXPECT_TRUE(load()->sections.contains(QStringLiteral("qr")));
    EXPECT_EQ(server.homes, 1);
    time.clock.advance(1);
    EXPECT_TRUE(load()->sections.contains(QStringLiteral("risk")));
    EXPECT_EQ(server.homes, 2);

    // Fresh asks the server whatever the age.
    EXPECT_TRUE(load(true));
    EXPECT_EQ(server.homes, 3);
    // Another account never sees this one's summary, even within the span.
    account = QStringLiteral("1002");
    server.reply = granted({"orders"});
    EXPECT_TRUE(load()->sections.contains(QStringLiteral("orders")));
    EXPECT_EQ(server.homes, 4);
    // Signed out: the account reads as "", the entry is not reused.
    account.clear();
    load();
    EXPECT_EQ(server.homes, 5);
}

TEST_F(AdminShopOpsAccessTest, ADenialIsEmptyAndNeverKeptOtherFailuresAreNone) {
    server.reply = Json{{"state", -1}, {"key", "system.permission_denied"}};
    for (int i = 1; i <= 2; ++i) {
        const std::optional<AdminShopOpsHome> home = load();
        ASSERT_TRUE(home);
        EXPECT_TRUE(home->sections.isEmpty());
        EXPECT_TRUE(home->acts.isEmpty());
        EXPECT_EQ(server.homes, i);
    }
    // A failure empties what was kept, so the next load asks again.
    server.reply = granted({"qr"});
    ASSERT_TRUE(load());
    server.reply = Json{{"state", 1}, {"value", Json{{"sections", Json::array()}}}};
    EXPECT_FALSE(load(true));
    server.reply = granted({"qr"});
    const int before = server.homes;
    EXPECT_TRUE(load());
    EXPECT_EQ(server.homes, before + 1);
    server.reply = Json{{"state", -1}, {"key", "system.rate_limit"}};
    EXPECT_FALSE(load(true));
    EXPECT_FALSE(load());
    EXPECT_EQ(server.homes, before + 3);
    // Cleared at a session end.
    server.reply = granted({"qr"});
    load();
    access.clear();
    load();
    EXPECT_EQ(server.homes, before + 5);
}

// Closing the composition deletes the cache while its load waits for the
// server; the reply then reaches the caller alone.
TEST_F(AdminShopOpsAccessTest, AReplyAfterTheCacheIsGoneReachesOnlyTheCaller) {
    FlightSignal replied;
    AdminShopOpsApi slow{[&replied](QString, Json, bool) { return answerOn(&replied); }, {}, {}};
    auto gone = std::make_unique<AdminShopOpsAccess>(time.source(), [] { return QStringLiteral("1001"); });
    std::optional<std::optional<AdminShopOpsHome>> got;
    auto waiting = gone->load(&slow).then([&](std::optional<AdminShopOpsHome> home) { got = std::move(home); });
    gone.reset();
    Q_EMIT replied.done();
    ASSERT_TRUE(test::spinUntil([&] { return got.has_value(); }));
    ASSERT_TRUE(*got);
    EXPECT_TRUE((*got)->sections.contains(QStringLiteral("qr")));
}

}  // namespace zk::admin_shop_ops_access_test
