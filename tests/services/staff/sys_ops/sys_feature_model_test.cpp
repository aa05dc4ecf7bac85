/*
 * Checks how the feature table model treats competing and failing loads. Server queues scripted
 * replies, hands one to each list call in order, and can hold a reply until the test releases it,
 * so replies can arrive in another order than the requests. Failures reach the test by two routes:
 * the model's own error state and the notice callback, which Server collects in errors. The tests
 * compare both routes with the snapshot that is kept. Replies must be queued before load is
 * called, since the call takes the first one from the list.
 */
#include "services/staff/sys_ops/sys_feature_model.h"

#include "core/async_util.h"
#include "models/staff/admin/sys_feature_records.h"
#include "support/test_util.h"

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <memory>

namespace zk {

namespace sys_feature_model_test {

// The same number for each known platform. The platform names come from the code under test, so
// the table stays complete when that list grows.
Json builds(qint64 n) {
    Json out = Json::object();
    for (const QString& p : sysFeaturePlatforms()) out[p.toStdString()] = n;
    return out;
}

// A readable table in which only rev varies, so a test can tell by rev which reply was installed.
Json table(const char* rev) {
    return Json{{"released_max", builds(118)}, {"released_min", builds(100)}, {"released_count", builds(3)},
                {"features", Json::array({Json{{"fkey", "tip"}, {"name", "Tips"}, {"seq", 1}}})}, {"rev", rev}};
}

Result ok(Json value) { return Result::fromMap(Json{{"state", 1}, {"value", std::move(value)}}); }

// The list call's replies, each held until its turn is released.
struct Server {
    // held is null for a reply that goes out at once. released remembers a release that came
    // before the call began to wait.
    struct Reply {
        Result result;
        std::unique_ptr<FlightSignal> held;
        bool released = false;
    };
    QList<std::shared_ptr<Reply>> replies;  // taken one per call, in order
    QStringList errors;

    std::shared_ptr<Reply> queue(Result result, bool held = false) {
        auto r = std::make_shared<Reply>(Reply{std::move(result), held ? std::make_unique<FlightSignal>() : nullptr});
        replies << r;
        return r;
    }
    // Only for a reply queued as held, because the signal is used without a check. The flag is set
    // before the signal, so a resumed call already sees it.
    static void release(Reply& r) {
        r.released = true;
        Q_EMIT r.held->done();
    }

    // A signal sent before anyone waits is lost, so the flag is tested first; otherwise an early
    // release would leave the call waiting forever. The shared pointer is taken by value, which
    // keeps the reply alive after it has left the list.
    QCoro::Task<Result> post(std::shared_ptr<Reply> r) {
        if (r->held && !r->released) co_await qCoro(r->held.get(), &FlightSignal::done);
        co_return Result(r->result);
    }

    // The callbacks point back to this Server, so it must outlive the model. The tests declare it
    // first for that reason.
    std::unique_ptr<SysFeatureModel> model() {
        auto api = std::make_shared<SysFeatureApi>(
            [this](QString, Json) { return post(replies.takeFirst()); },
            [](QString, Json) -> QCoro::Task<WriteOutcome<Json>> { co_return WriteOutcome<Json>::left(); });
        return std::make_unique<SysFeatureModel>(api, [this](QString text) { errors << text; });
    }
};

}  // namespace sys_feature_model_test

namespace sfmt = sys_feature_model_test;

TEST(SysFeatureModel, AnOlderReplyNeverReplacesTheNewerTable) {
    sfmt::Server server;
    auto older = server.queue(sfmt::ok(sfmt::table("41")), true);
    auto newer = server.queue(sfmt::ok(sfmt::table("42")), true);
    auto model = server.model();
    bool firstDone = false, secondDone = false;
    auto first = model->load().then([&] { firstDone = true; });
    auto second = model->load().then([&] { secondDone = true; });
    // The second request is answered first: rev 42 arrives while the request for 41 is still out.
    sfmt::Server::release(*newer);
    ASSERT_TRUE(test::spinUntil([&] { return secondDone; }));
    ASSERT_TRUE(model->snapshot());
    EXPECT_EQ(model->snapshot()->rev, QStringLiteral("42"));
    const quint64 serial = model->snapshotSerial();
    sfmt::Server::release(*older);
    ASSERT_TRUE(test::spinUntil([&] { return firstDone; }));
    EXPECT_EQ(model->snapshot()->rev, QStringLiteral("42"));
    // An unchanged serial shows that the late reply was dropped, not installed and then replaced.
    EXPECT_EQ(model->snapshotSerial(), serial);
    EXPECT_FALSE(model->loading());
}

TEST(SysFeatureModel, AFailedRefreshKeepsTheTableAndOnlyTellsOfIt) {
    struct Case {
        const char* name;
        Result refresh;
        // The exact notice, or null where only its presence is checked.
        const char* told;
    } cases[] = {
        {"refused", Result::fromError(QStringLiteral("server busy")), "server busy"},
        {"an unreadable table", sfmt::ok(Json::array()), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sfmt::Server server;
        server.queue(sfmt::ok(sfmt::table("42")));
        // The first load gets a good table and the second gets this case's failure.
        server.queue(c.refresh);
        auto model = server.model();
        test::await(model->load());
        ASSERT_TRUE(model->snapshot());
        test::await(model->load());
        ASSERT_TRUE(model->snapshot());
        EXPECT_EQ(model->snapshot()->rev, QStringLiteral("42"));
        // The page keeps showing the table: the failure is a notice, not the page's error.
        EXPECT_TRUE(model->errorText().isEmpty());
        EXPECT_FALSE(model->errorResult());
        ASSERT_EQ(server.errors.size(), 1);
        EXPECT_FALSE(server.errors[0].isEmpty());
        if (c.told) EXPECT_EQ(server.errors[0], QString::fromLatin1(c.told));
        EXPECT_FALSE(model->loading());
    }
    // Without a table, the failure is the page's error and no notice.
    sfmt::Server server;
    server.queue(Result::fromError(QStringLiteral("server busy")));
    auto model = server.model();
    test::await(model->load());
    // This server has only the failing reply, so there is no table to fall back on.
    EXPECT_FALSE(model->snapshot());
    EXPECT_EQ(model->errorText(), QStringLiteral("server busy"));
    EXPECT_TRUE(server.errors.isEmpty());
}

}  // namespace zk
