// The staff dispute client against a recording post and step-up: each call's
// path, body key for key and loudness; the queue's 50-row cursor; replies
// without a dispute or a file thrown as "shop.not_found"; a refused claim and
// a refused judgement never throwing; the review instance of a judgement.
#include "repositories/staff/shop_ops/admin_shop_dispute_api.h"

#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::admin_shop_dispute_api_test {

// One request as it was sent, kept so that a test can check path and body after the call has
// returned. Step-up calls are stored in the same type with silent set to false, since their
// callback has no such flag to record.
struct Call {
    QString path;
    Json body;
    bool silent = false;
};

// Plays the server for the plain post. reply and blobs hold until they are replaced, and value()
// and failure() touch only reply, so a test that sets blobs must clear them itself before it
// checks a reply without a file.
struct Server {
    QList<Call> calls;
    Json reply = Json{{"state", 1}, {"value", Json::object()}};
    ByteSlices blobs;
    void value(Json v) { reply = Json{{"state", 1}, {"value", std::move(v)}}; }
    void failure(const char* key, const char* message = "") {
        reply = Json{{"state", -1}, {"key", key}, {"message", message}};
    }
};

// path and body are taken by value so the coroutine frame owns them; the Server is reached by
// pointer and has to outlive the task.
QCoro::Task<Result> answer(Server* s, QString path, Json body, bool silent) {
    s->calls << Call{std::move(path), std::move(body), silent};
    co_return Result::fromMap(s->reply, s->blobs);
}

// Plays the step-up side. A non-empty refusedKey wins over value, so a test can leave value set
// while it tries a refusal.
struct StepUpFake {
    QList<Call> calls;
    std::optional<Json> value = Json::object();
    QString refusedKey;
};

// The call is recorded before the refusal is decided, so a refused call still shows up in calls.
// The refusal is built from the same state, key envelope that the plain server uses.
QCoro::Task<WriteOutcome<Json>> stepUpVia(StepUpFake* f, QString path, Json body) {
    f->calls << Call{std::move(path), std::move(body), false};
    if (!f->refusedKey.isEmpty())
        co_return WriteOutcome<Json>::refused(Result::fromMap(Json{{"state", -1}, {"key", toStd(f->refusedKey)}}));
    // An unset value is answered as an empty object, so this fake ends either done or refused.
    co_return WriteOutcome<Json>::done(f->value.value_or(Json::object()));
}

// Builds n queue rows with consecutive ids as strings: rows(50) runs from "1" to "50". With the
// default start the last id equals n, which is why the cursor cases below can name their expected
// cursor directly.
Json rows(int n, int from = 1) {
    Json items = Json::array();
    for (int i = 0; i < n; ++i) items.push_back(Json{{"disputeid", std::to_string(from + i)}, {"merchantid", "3001"}});
    return items;
}

class AdminShopDisputeApiTest : public ::testing::Test {
protected:
    // Runs a call and folds its error into "key|message" for one comparison. An error without a
    // message ends in the bar, as in "shop.not_found|", while "no failure" has no bar and cannot
    // be mistaken for one. Other exception types pass through.
    QString keyOf(const std::function<void()>& run) {
        try {
            run();
        } catch (const AdminShopDisputeError& e) {
            return e.key() + QLatin1Char('|') + e.message();
        }
        return QStringLiteral("no failure");
    }

    // Both fakes are declared before api, whose callbacks point at them, so they are built first
    // and destroyed last.
    Server server;
    StepUpFake stepUp;
    AdminShopDisputeApi api{[this](QString path, Json body, bool silent) {
                                return answer(&server, std::move(path), std::move(body), silent);
                            },
                            [this](QString path, Json body) {
                                return stepUpVia(&stepUp, std::move(path), std::move(body));
                            }};
};

TEST_F(AdminShopDisputeApiTest, CallsPostTheirBodiesInKeyOrder) {
    // One reply has to satisfy all the calls below: without the dispute id detail() would throw,
    // and without the blob file() would.
    server.value(Json{{"disputeid", "9"}});
    server.blobs = ByteSlices{QByteArray("png")};
    struct Case {
        std::function<void()> run;
        const char* path;
        const char* body;
        bool silent;
    };
    // Bodies are compared as dumped text, so a changed key order fails as well as a changed value.
    // The first two rows show that an empty cursor leaves its key out, while state 0 and mine
    // false are still sent.
    const Case cases[] = {
        {[&] { test::await(api.queue({}, false, 0)); }, "/admin/shop/dispute/queue", R"({"state":0,"mine":false})", true},
        {[&] { test::await(api.queue("40", true, 20)); }, "/admin/shop/dispute/queue",
         R"({"state":20,"mine":true,"cursor":"40"})", true},
        {[&] { test::await(api.detail("3001", "9")); }, "/admin/shop/dispute/detail",
         R"({"merchantid":"3001","disputeid":"9"})", true},
        {[&] { test::await(api.file("3001", "9", "ev-1")); }, "/admin/shop/dispute/file",
         R"({"merchantid":"3001","disputeid":"9","key":"ev-1"})", true},
        {[&] { test::await(api.credit("3001")); }, "/admin/shop/credit/get", R"({"merchantid":"3001"})", true},
        {[&] { test::await(api.claim("9")); }, "/admin/shop/dispute/claim", R"({"disputeid":"9"})", false},
    };
    for (const Case& c : cases) {
        c.run();
        EXPECT_EQ(server.calls.last().path, QString::fromUtf8(c.path));
        EXPECT_EQ(server.calls.last().body.dump(), c.body) << c.path;
        EXPECT_EQ(server.calls.last().silent, c.silent) << c.path;
    }
    // Claiming is a write, yet it goes by the plain post like the reads; only its loudness
    // differs.
    EXPECT_TRUE(stepUp.calls.isEmpty());
}

// A full page from the server pages on from its last readable row, even when
// rows of it were dropped; a short page ends the queue.
TEST_F(AdminShopDisputeApiTest, QueueCursorFollowsFullServerPages) {
    struct Case {
        Json items;
        int rows;
        const char* next;
    };
    // 51 entries of which 50 are readable: the cursor is the last readable id, "50", not anything
    // taken from the dropped entry.
    Json holes = rows(50);
    holes.push_back(Json{{"merchantid", "3001"}});  // no id: dropped and not counted
    // 50 entries, but id "0" counts as no id, so 49 rows remain. The page is still full by what
    // the server sent, so next is "49"; the plain rows(49) case keeps the same rows and gets an
    // empty next.
    Json short49 = rows(49);
    short49.push_back(Json{{"disputeid", "0"}});
    const Case cases[] = {
        {rows(50), 50, "50"},
        {rows(51), 51, "51"},
        {short49, 49, "49"},
        {rows(49), 49, ""},
        {holes, 50, "50"},
        {Json::array(), 0, ""},
        {Json("not a list"), 0, ""},
    };
    for (const Case& c : cases) {
        server.value(Json{{"items", c.items}});
        const AdminShopDisputeQueuePage page = test::await(api.queue({}, false, 10));
        EXPECT_EQ(page.rows.size(), c.rows) << c.items.dump().substr(0, 60);
        EXPECT_EQ(page.next, QString::fromLatin1(c.next)) << c.items.dump().substr(0, 60);
    }
    // The page after a full one may come back empty: paging then ends.
    server.value(Json{{"items", Json::array()}});
    // The cursor passed in is not handed back as next, which would make a caller ask for the same
    // page again.
    EXPECT_TRUE(test::await(api.queue("50", false, 10)).next.isEmpty());
}

TEST_F(AdminShopDisputeApiTest, RefusalsAndMissingDataThrowTheirKeys) {
    server.failure("system.permission_denied", "staff only");
    EXPECT_EQ(keyOf([&] { test::await(api.queue({}, false, 0)); }), "system.permission_denied|staff only");
    // A successful reply that carries no dispute id, so the key comes from the client and the
    // message is empty.
    server.value(Json{{"merchantid", "3001"}});
    EXPECT_EQ(keyOf([&] { test::await(api.detail("3001", "9")); }), "shop.not_found|");
    // An empty first blob is no file, whatever follows it.
    server.blobs = ByteSlices{QByteArray(), QByteArray("png")};
    EXPECT_EQ(keyOf([&] { test::await(api.file("3001", "9", "k")); }), "shop.not_found|");
    server.blobs = {};
    EXPECT_EQ(keyOf([&] { test::await(api.file("3001", "9", "k")); }), "shop.not_found|");
    // A reply without credit data reads as an empty credit.
    server.value(Json("none"));
    EXPECT_EQ(test::await(api.credit("3001")).score, 0);
    // A refused claim is false, never thrown.
    server.failure("shop.conflict", "taken");
    EXPECT_FALSE(test::await(api.claim("9")));
}

TEST_F(AdminShopDisputeApiTest, JudgementGoesThroughTheStepUpAndAnswersTheReview) {
    AdminShopJudge j;
    j.result = QStringLiteral("partial");
    j.refundAmount = QStringLiteral("2500");
    j.liable = QStringLiteral("store");
    // The spaces and line break around the note are there to show that judge() trims it before
    // posting.
    j.note = QStringLiteral("  damaged in transit \n");
    j.penaltyCode = 4;
    j.buyerAbuse = true;
    struct Case {
        Json reply;
        const char* review;
    };
    // A review id of "0", the number 0 and a missing key all read as no review, given as an empty
    // string.
    const Case cases[] = {
        {Json{{"review_inst", "7001"}}, "7001"},
        {Json{{"review_inst", "0"}}, ""},
        {Json{{"review_inst", 0}}, ""},
        {Json::object(), ""},
    };
    for (const Case& c : cases) {
        stepUp.value = c.reply;
        const WriteOutcome<QString> review = test::await(api.judge("3001", "9", j));
        // Asserted rather than expected, because value() below is only meaningful on a done
        // outcome.
        ASSERT_TRUE(review.isDone());
        EXPECT_EQ(review.value(), QString::fromLatin1(c.review)) << c.reply.dump();
    }
    // Only the last of the four posts is checked; the judgement does not change between the cases,
    // so they send the same body.
    EXPECT_EQ(stepUp.calls.last().path, QStringLiteral("/admin/shop/dispute/judge"));
    EXPECT_EQ(stepUp.calls.last().body.dump(),
              R"({"merchantid":"3001","disputeid":"9","result":"partial","refund_amount":"2500","liable":"store",)"
              R"("penalty_code":4,"buyer_abuse":true,"note":"damaged in transit"})");
    EXPECT_TRUE(server.calls.isEmpty());

    // No amount: no "refund_amount" key.
    j.result = QStringLiteral("full");
    j.refundAmount.clear();
    test::await(api.judge("3001", "9", j));
    EXPECT_FALSE(stepUp.calls.last().body.contains("refund_amount"));

    // From here the fake refuses. The refusal comes back inside the outcome with its key intact,
    // and an exception would fail the test.
    stepUp.refusedKey = QStringLiteral("shop.dispute_reviewing");
    const WriteOutcome<QString> refused = test::await(api.judge("3001", "9", j));
    ASSERT_TRUE(refused.isRefused());
    EXPECT_EQ(refused.failure().key(), QStringLiteral("shop.dispute_reviewing"));
}

}  // namespace zk::admin_shop_dispute_api_test
