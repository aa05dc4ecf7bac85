// The clone client against a recording post: each call's path, body and
// loudness with the host's "platform", "feature.off" apart from every other
// failure, pages read from odd values, the start's job id and abandon going
// through the step-up it was given.
#include "repositories/shop/clone/shop_clone_api.h"

#include "models/shop/common/shop_query.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::shop_clone_api_test {

// A request as the client handed it over, with "platform" already in its body. The step-up is
// given no silent flag, so the fixture fills in false for its calls.
struct Call {
    QString path;
    Json body;
    bool silent = false;
};

// The reply stays in place until value() or failure() replaces it, so one setting serves several
// calls. The list of calls grows until a test clears it.
struct Recorder {
    QList<Call> calls;
    Json reply = Json{{"state", 1}, {"value", Json::object()}};
    void value(Json v) { reply = Json{{"state", 1}, {"value", std::move(v)}}; }
    void failure(const char* key) { reply = Json{{"state", -1}, {"key", key}, {"message", "no"}}; }
};

// Path and body come by value because the coroutine's frame then owns them; references could
// dangle once it suspends. The recorder is only pointed to and must outlive the task. The reply is
// read when the call runs, so a test can change it after the client is built.
QCoro::Task<Result> answer(Recorder* r, QString path, Json body, bool silent) {
    r->calls << Call{std::move(path), std::move(body), silent};
    co_return Result::fromMap(r->reply);
}

class ShopCloneApiTest : public ::testing::Test {
protected:
    Recorder server;
    QList<Call> stepped;
    // Both callables reach the fixture through this. Members are destroyed in reverse order, so
    // the client declared last goes before the lists it writes to.
    ShopCloneApi api{[this](QString path, Json body, bool silent) {
                         return answer(&server, std::move(path), std::move(body), silent);
                     },
                     [this](QString path, Json body) -> QCoro::Task<std::optional<Result>> {
                         // Step-up calls go to their own list, so a test can tell which way a
                         // request went. The empty optional plays a user who leaves the step-up.
                         stepped << Call{path, body, false};
                         co_return std::nullopt;
                     }};
};

// The body is a copy, so the recorded call keeps its "platform" for later checks.
Json without(Json body, const char* key) {
    body.erase(key);
    return body;
}

TEST_F(ShopCloneApiTest, EachCallPostsItsPathAndBodyWithThePlatform) {
    ShopCloneOpts opts;
    opts.sourceMerchantid = "1001";
    struct Case {
        std::function<void()> run;
        const char* path;
        // Null means the body is not compared in the loop; the check's row uses it and is compared
        // with the options afterwards.
        const char* body;  // without "platform"
        bool silent;
    };
    // The source sends only the id its kind uses and "0" for the other: kind 2 with "1001" and
    // "31" posts merchantid "0" and industryid "31", kind 1 the reverse. Of these calls only
    // cancel and retry are loud.
    const Case cases[] = {
        {[&] { test::await(api.sources()); }, "/shop/clone/sources", "{}", true},
        {[&] { test::await(api.sourceTree(2, "1001", "31", "tea", "100")); }, "/shop/clone/source_tree",
         R"({"source":{"kind":2,"merchantid":"0","industryid":"31"},"keyword":"tea","after":"100","limit":100})", true},
        {[&] { test::await(api.sourceTree(1, "1001", "31", "", "")); }, "/shop/clone/source_tree",
         R"({"source":{"kind":1,"merchantid":"1001","industryid":"0"},"keyword":"","after":"","limit":100})", true},
        {[&] { test::await(api.check(opts)); }, "/shop/clone/check", nullptr, true},
        {[&] { test::await(api.status("7")); }, "/shop/clone/status", R"({"jobid":"7"})", true},
        {[&] { test::await(api.list("")); }, "/shop/clone/list", R"({"after":"","limit":20})", true},
        {[&] { test::await(api.cancel("7")); }, "/shop/clone/cancel", R"({"jobid":"7"})", false},
        {[&] { test::await(api.retry("7")); }, "/shop/clone/retry", R"({"jobid":"7"})", false},
        {[&] { test::await(api.issues("7", "50", 2)); }, "/shop/clone/issues",
         R"({"jobid":"7","level":2,"after":"50","limit":50})", true},
        {[&] { test::await(api.industry("31", "MYR")); }, "/shop/industry/get",
         R"({"industryid":"31","currency":"MYR"})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server.calls.clear();
        c.run();
        // Exactly one call rules out a repeated post and guards last() below, which needs a
        // non-empty list.
        ASSERT_EQ(server.calls.size(), 1);
        const Call& call = server.calls.last();
        EXPECT_EQ(call.path, c.path);
        EXPECT_EQ(call.silent, c.silent);
        EXPECT_TRUE(call.body.contains("platform"));
        // Comparing the dumped text pins the order of the keys as well as their values.
        if (c.body) EXPECT_EQ(without(call.body, "platform").dump(), c.body);
    }
    server.calls.clear();
    test::await(api.check(opts));
    EXPECT_EQ(without(server.calls.last().body, "platform"), opts.toJson()) << "a check carries no key";
}

TEST_F(ShopCloneApiTest, AStartSendsItsKeyAndAnswersTheJob) {
    ShopCloneOpts opts;
    // The id arrives as a number and must come out as the text "88001".
    server.value(Json{{"jobid", 88001}});
    const Result r = test::await(api.start(opts, "abc"));
    EXPECT_EQ(server.calls.last().body["idem"], "abc");
    EXPECT_FALSE(server.calls.last().silent);
    EXPECT_EQ(ShopCloneApi::jobIdOf(r), "88001");
    // A success whose value is a list holds no job id, which reads as an empty text and does not
    // throw.
    server.value(Json::array());
    EXPECT_EQ(ShopCloneApi::jobIdOf(test::await(api.start(opts, "abc"))), "");
    server.failure("shop.clone_blocked");
    EXPECT_FALSE(test::await(api.start(opts, "abc")).isSuccess()) << "a write answers its failure";
}

TEST_F(ShopCloneApiTest, ReadsThrowFeatureOffApartAndPagesReadOddValues) {
    server.failure("feature.off");
    EXPECT_THROW(test::await(api.status("7")), ShopFeatureOffError);
    server.failure("shop.not_found");
    // The key has to be read from the exception, which EXPECT_THROW does not hand over.
    try {
        test::await(api.status("7"));
        FAIL() << "no throw";
    } catch (const ShopManageError& e) {
        EXPECT_EQ(e.key(), "shop.not_found");
    }
    server.value(Json::array({1, 2}));
    const ShopClonePage<ShopCloneJob> jobs = test::await(api.list(""));
    EXPECT_TRUE(jobs.items.isEmpty());
    EXPECT_EQ(jobs.next, "");
    // The text "odd" is not dropped from the page: it becomes an issue with the default level 1.
    // The numeric next turns into the text "120".
    server.value(Json{{"items", Json::array({Json{{"level", 2}}, "odd"})}, {"next", 120}});
    const ShopClonePage<ShopCloneIssue> issues = test::await(api.issues("7", "", 0));
    ASSERT_EQ(issues.items.size(), 2);
    EXPECT_EQ(issues.items[0].level, 2);
    EXPECT_EQ(issues.items[1].level, 1);
    EXPECT_EQ(issues.next, "120");
}

TEST_F(ShopCloneApiTest, AbandonGoesThroughTheStepUpWithThePlatformAndAnswersNoneWhenLeft) {
    const std::optional<Result> r = test::await(api.abandon("7", "3"));
    EXPECT_FALSE(r.has_value());
    // Nothing may reach the plain post when the step-up was left, or the job would be abandoned
    // without it.
    EXPECT_TRUE(server.calls.isEmpty());
    ASSERT_EQ(stepped.size(), 1);
    EXPECT_EQ(stepped[0].path, "/shop/clone/abandon");
    EXPECT_EQ(without(stepped[0].body, "platform").dump(), R"({"jobid":"7","version":"3"})");
    EXPECT_TRUE(stepped[0].body.contains("platform"));
}

}  // namespace zk::shop_clone_api_test
