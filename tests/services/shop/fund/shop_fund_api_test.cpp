// The funds client over a recording poster: bodies in the server's key order
// with integers as numbers, silent reads but the export link, "feature.off"
// on any read whatever its state, failures with their key and message, the
// export through the step-up untouched, and only https export links. The
// points client: the read, its failure, and the save's body and fail keys.
// The funds texts: holds, export jobs, settlements and the statistics' spans.
#include "services/shop/fund/shop_fund_api.h"
#include "services/shop/fund/shop_fund_texts.h"
#include "services/shop/pay/shop_points_api.h"

#include "core/text/time_format.h"
#include "core/translator.h"
#include "core/util/load_fail.h"
#include "models/shop/common/shop_query.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::shop_fund_api_test {

// One recorded request. The body is kept as dumped text so that a comparison also catches a
// changed key order or a number sent as a string.
struct Sent {
    QString path;
    std::string body;
    bool silent = true;
};

// The poster and the step-up write to the same `sent` list, so the order of calls is visible
// across both, but they answer from separate scripts: `answer` and `stepUpAnswer`.
class ShopFundApiTest : public ::testing::Test {
protected:
    // Both callbacks capture `this` and read the scripted answers at call time, so a test can
    // build the client once and change the answers between calls.
    ShopFundApi api() {
        ShopFundApi::Post post = [this](QString path, Json body, bool silent) -> QCoro::Task<Result> {
            sent.append({path, body.dump(), silent});
            // Returned as const so that it is copied, not moved from: the same answer has to serve
            // later calls.
            co_return std::as_const(answer);
        };
        ShopFundApi::StepUp stepUp = [this](QString path, Json body) -> QCoro::Task<std::optional<Result>> {
            // The step-up callback has no silent flag, so false is recorded here by the fixture
            // itself.
            sent.append({path, body.dump(), false});
            co_return std::as_const(stepUpAnswer);
        };
        return ShopFundApi(post, stepUp);
    }
    static Result ok(Json value) { return Result::fromMap(Json{{"state", 1}, {"key", ""}, {"value", std::move(value)}}); }
    // The state can be set because "feature.off" must be recognised even in a reply with state 1.
    static Result failed(const char* key, const char* message, int state = -1) {
        return Result::fromMap(Json{{"state", state}, {"key", key}, {"message", message}});
    }

    QList<Sent> sent;
    Result answer = ok(Json::object());
    // Empty until a test sets it, in which case requestExport() gets no result from the step-up.
    std::optional<Result> stepUpAnswer;
};

TEST_F(ShopFundApiTest, BodiesGoInTheServersKeyOrderAndOnlyTheLinkIsNotSilent) {
    ShopFundApi c = api();
    test::await(c.summary("1001"));
    test::await(c.statements("1001", "M2023-04", true, "M2024-03"));
    // An empty cursor is left out of the body altogether, as the third expected row shows; it is
    // not sent as "".
    test::await(c.settles("1001", ""));
    test::await(c.settles("1001", "20"));
    test::await(c.exports("1001"));
    test::await(c.stats("1001", "2024-02-28", "2024-03-05"));
    // The kind stands between the two dates in the call as it does in the body, and the dates go
    // out as plain yyyy-MM-dd text.
    test::await(c.requestExport("1001", QDate(2024, 2, 1), 3, QDate(2024, 3, 1)));
    // Set only now because exportUrl() throws when the reply has no usable link; the calls before
    // it manage with the empty map.
    answer = ok(Json{{"url", "https://files.example.test/e.csv"}});
    EXPECT_EQ(test::await(c.exportUrl("1001", "900")), "https://files.example.test/e.csv");
    const QList<std::pair<QString, std::string>> expected = {
        {"/shop/m/fund/summary", R"({"merchantid":"1001"})"},
        {"/shop/m/fund/statements", R"({"merchantid":"1001","period":"M","from":"M2023-04","to":"M2024-03"})"},
        {"/shop/m/fund/settles", R"({"merchantid":"1001"})"},
        {"/shop/m/fund/settles", R"({"merchantid":"1001","cursor":"20"})"},
        {"/shop/m/fund/exports", R"({"merchantid":"1001"})"},
        {"/shop/m/stats", R"({"merchantid":"1001","from":"2024-02-28","to":"2024-03-05"})"},
        {"/shop/m/fund/export", R"({"merchantid":"1001","kind":3,"from":"2024-02-01","to":"2024-03-01"})"},
        {"/shop/m/fund/export/get", R"({"merchantid":"1001","exportid":"900"})"},
    };
    // ASSERT, not EXPECT: with the sizes unequal the loop below could index past the end of
    // `expected`.
    ASSERT_EQ(sent.size(), expected.size());
    for (qsizetype i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].path, expected[i].first);
        EXPECT_EQ(sent[i].body, expected[i].second);
        // Rows 0 to 5 are the silent reads. Row 6 went through the step-up, where the fixture
        // records false, so row 7, the link, is the one where false comes from the client.
        EXPECT_EQ(sent[i].silent, i < 6) << sent[i].path.toStdString();
    }
}

TEST_F(ShopFundApiTest, ReadsThrowTheServersKeyAndMessageAndFeatureOffWhateverItsState) {
    ShopFundApi c = api();
    answer = failed("shop.forbidden", "Finance staff only");
    try {
        test::await(c.summary("1001"));
        FAIL() << "no failure";
    } catch (const ShopFundFailure& f) {
        EXPECT_EQ(f.key(), "shop.forbidden");
        EXPECT_EQ(f.message(), "Finance staff only");
        EXPECT_STREQ(f.what(), "ShopFundFailure(shop.forbidden)");
    }
    // State 1 is the state of a success, so this passes only if the key is looked at whatever the
    // state says.
    answer = failed("feature.off", "", 1);
    EXPECT_THROW(test::await(c.stats("1001", "a", "b")), ShopFeatureOffError);
    // The export answers whatever the step-up gave, "feature.off" included.
    stepUpAnswer = failed("feature.off", "");
    // Unlike the reads, requestExport() does not turn this key into an exception; its caller gets
    // the result and has to look at the key.
    const std::optional<Result> outcome = test::await(c.requestExport("1001", QDate(2024, 1, 1), 1, QDate(2024, 1, 2)));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->key(), "feature.off");
}

TEST_F(ShopFundApiTest, AnExportLinkIsTakenOnlyWhenItIsHttps) {
    ShopFundApi c = api();
    for (const Json& value : {Json{{"url", "http://files.example.test/e.csv"}}, Json::object(), Json("https://x.test/a"),
                              Json{{"url", "https://"}}, Json{{"url", "javascript:alert(1)"}}}) {
        answer = ok(value);
        try {
            test::await(c.exportUrl("1001", "900"));
            ADD_FAILURE() << value.dump();
        } catch (const ShopFundFailure& f) {
            // The scripted replies are successes with an empty key, so "shop.not_found" is the
            // client's own key and comes with no message.
            EXPECT_EQ(f.key(), "shop.not_found") << value.dump();
            EXPECT_EQ(f.message(), "");
        }
    }
}

TEST(ShopPointsApiTest, TheReadThrowsItsResultAndTheSaveSendsTheListUnderTheVersion) {
    QList<Sent> sent;
    Result answer = Result::fromMap(Json{{"state", 1}, {"value", Json{{"rules", Json::array({Json{{"kinds", {1}}}})}, {"version", 4}}}});
    QStringList failKeys;
    // The client takes two callbacks: a silent-aware poster for the read and a write poster that
    // is also handed the failure keys. Both capture the locals above by reference, so those must
    // outlive `api`.
    ShopPointsApi api(
        [&](QString path, Json body, bool silent) -> QCoro::Task<Result> {
            sent.append({path, body.dump(), silent});
            co_return std::as_const(answer);
        },
        [&](QString path, Json body, QStringList keys) -> QCoro::Task<WriteOutcome<Json>> {
            sent.append({path, body.dump(), false});
            failKeys = keys;
            co_return WriteOutcome<Json>::done(Json::object());
        });
    const ShopPointsRules got = test::await(api.get());
    ASSERT_EQ(got.rules.size(), 1);
    // The version arrives as the number 4 and is kept as text; save() sends it back as text as
    // well.
    EXPECT_EQ(got.version, "4");
    // The asset is not set here, yet the body below carries "PTS".
    ShopPointsRule rule;
    rule.kinds = {1, 3};
    rule.countries = {"MY"};
    EXPECT_TRUE(test::await(api.save({rule}, "4")).isDone());
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].path, "/admin/shop/points/get");
    EXPECT_TRUE(sent[0].silent);
    EXPECT_EQ(sent[1].path, "/admin/shop/points/save");
    EXPECT_EQ(sent[1].body, R"({"rules":[{"asset":"PTS","kinds":[1,3],"countries":["MY"]}],"version":"4"})");
    // save() itself names the failures that its write callback is told about, so adding or
    // dropping one changes this list.
    EXPECT_EQ(failKeys, (QStringList{"shop.conflict", "shop.bad_points_rule"}));
    // A failed read throws an error that holds the whole result, so the server's message is still
    // there beside the key.
    answer = Result::fromMap(Json{{"state", -1}, {"key", "system.permission_denied"}, {"message", "Staff only"}});
    try {
        test::await(api.get());
        FAIL() << "no failure";
    } catch (const LoadFailError& e) {
        EXPECT_EQ(e.key(), "system.permission_denied");
        EXPECT_EQ(e.result().message(), "Staff only");
    }
}

TEST(ShopFundTextsTest, HoldsSayTheirKnownCausesOnceAndTheEarliestStart) {
    const auto hold = [](qint64 since, const char* cause) { return ShopFundHold{since, {}, QString::fromLatin1(cause)}; };
    // A `since` of 0 counts as no known start, and unknown or empty causes add nothing, which
    // leaves the general text.
    EXPECT_EQ(shopFundHoldText({hold(0, "x"), hold(0, "")}), zk::tr("shopm_fund_hold"));
    // The earliest start is shown whatever the order of the holds: of 9000 and 5000 it is 5000.
    EXPECT_EQ(shopFundHoldText({hold(9000, "x"), hold(5000, "y")}),
              zk::tr("shopm_fund_hold_since", {{"time", localTimeText(5000)}}));
    const QString one = zk::tr("shopm_fund_hold_cause_1"), six = zk::tr("shopm_fund_hold_cause_6");
    // Four holds give two lines: the repeated cause 1 is said once and the unknown cause 7 is
    // skipped.
    EXPECT_EQ(shopFundHoldText({hold(0, "shop.fund_hold_cause_1"), hold(0, "shop.fund_hold_cause_6"),
                                hold(0, "shop.fund_hold_cause_1"), hold(0, "shop.fund_hold_cause_7")}),
              one + "\n" + six);
    // Next to a known cause the start takes a line of its own, under another text key than when it
    // stands alone.
    EXPECT_EQ(shopFundHoldText({hold(7000, "shop.fund_hold_cause_1")}),
              one + "\n" + zk::tr("shopm_fund_hold_at", {{"time", localTimeText(7000)}}));
    EXPECT_EQ(shopFundHoldCause("shop.fund_hold_cause_0"), "");
}

TEST(ShopFundTextsTest, ExportJobsSettlementsAndSpans) {
    ShopFundExport job;
    job.exportid = "900";
    job.expireMs = 5000;
    struct StateCase {
        qint64 state, now;
        const char* key;
    };
    // The expiry is exclusive: with expireMs at 5000 a job in state 3 is ready at 4999 and expired
    // at 5000. State 5 is expired whatever the time, and the unknown state 9 reads as queued.
    for (const StateCase& c : QList<StateCase>{{3, 4999, "shopm_fund_export_ready"}, {3, 5000, "shopm_fund_export_expired"},
                                               {2, 0, "shopm_fund_export_generating"}, {4, 0, "shopm_fund_export_failed"},
                                               {5, 0, "shopm_fund_export_expired"}, {9, 0, "shopm_fund_export_queued"}}) {
        job.state = c.state;
        const QString text = shopFundExportStateText(job, c.now);
        // Only the ready text takes a time, so the expected string is built with one just for
        // state 3 before 5000.
        const QString want = c.state == 3 && c.now < 5000
                                 ? zk::tr(c.key, {{"time", localTimeText(5000)}})
                                 : zk::tr(QString::fromLatin1(c.key));
        EXPECT_EQ(text, want) << c.state << " " << c.now;
    }
    // The same job is changed step by step through the four cases: name only, name and number,
    // number only, neither. The last gives an empty text.
    job.requesterName = "Ana";
    EXPECT_EQ(shopFundExportBy(job), zk::tr("shopm_fund_export_by_name", {{"name", "Ana"}}));
    job.requesterSn = "61000001";
    EXPECT_EQ(shopFundExportBy(job), zk::tr("shopm_fund_export_by", {{"name", "Ana"}, {"sn", "61000001"}}));
    job.requesterName.clear();
    EXPECT_EQ(shopFundExportBy(job), zk::tr("shopm_fund_export_by_sn", {{"sn", "61000001"}}));
    job.requesterSn.clear();
    EXPECT_EQ(shopFundExportBy(job), "");

    // A span of no length has no range to show.
    job.fromMs = job.toMs = 86'400'000;
    EXPECT_EQ(shopFundExportRangeText(job), "");
    // The end is exclusive, so one millisecond is taken off before the day is cut out. In UTC this
    // job runs from 2 January 1970 to midnight of the 4th and shows the 2nd and the 3rd.
    job.toMs = job.fromMs + 2 * 86'400'000;
    EXPECT_EQ(shopFundExportRangeText(job), localTimeText(job.fromMs).left(10) + " ~ " + localTimeText(job.toMs - 1).left(10));
    // Once the calendar dates are set they win over the milliseconds, and here the end date is
    // shown as it is, with nothing taken off.
    job.from = QDate(2024, 2, 1);
    job.to = QDate(2024, 2, 29);
    EXPECT_EQ(shopFundExportRangeText(job), "2024-02-01 ~ 2024-02-29");
    EXPECT_EQ(shopFundExportKindKey(3), "shopm_fund_export_kind_3");
    // Kind 2 falls back to the text of kind 1.
    EXPECT_EQ(shopFundExportKindKey(2), "shopm_fund_export_kind_1");

    struct SettleCase {
        qint64 state;
        const char* key;
        BadgeTone tone;
    };
    // An unknown state, here 7, falls back to the key and tone of state 1.
    for (const SettleCase& c : QList<SettleCase>{{1, "shopm_fund_settle_state_1", BadgeTone::neutral},
                                                 {2, "shopm_fund_settle_state_2", BadgeTone::neutral},
                                                 {3, "shopm_fund_settle_state_3", BadgeTone::success},
                                                 {4, "shopm_fund_settle_state_4", BadgeTone::warn},
                                                 {5, "shopm_fund_settle_state_5", BadgeTone::critical},
                                                 {7, "shopm_fund_settle_state_1", BadgeTone::neutral}}) {
        EXPECT_EQ(shopFundSettleStateKey(c.state), c.key);
        EXPECT_EQ(shopFundSettleTone(c.state), c.tone);
    }
    EXPECT_EQ(shopFundSettleKindKey(0), "shopm_fund_settle_kind_1");
    EXPECT_EQ(shopFundSettleKindKey(2), "shopm_fund_settle_kind_2");
    ShopFundSettle settle;
    // doneMs decides the text, not the state: state 3 without it still shows the due time, and
    // state 1 with it shows the done time.
    settle.dueMs = 1000;
    settle.state = 3;
    EXPECT_EQ(shopFundSettleTimeText(settle), zk::tr("shopm_fund_settle_due", {{"time", localTimeText(1000)}}));
    settle.doneMs = 2000;
    settle.state = 1;
    EXPECT_EQ(shopFundSettleTimeText(settle), zk::tr("shopm_fund_settle_done", {{"time", localTimeText(2000)}}));

    const QDate today(2024, 3, 5);
    // Today counts as one of the days, so 7 days reach back 6. From 5 March 2024 that is 28
    // February, as the leap day lies between. 30 and 90 days reach back 29 and 89.
    EXPECT_EQ(shopStatsSpan(today, 7), std::make_pair(QString("2024-02-28"), QString("2024-03-05")));
    EXPECT_EQ(shopStatsSpan(today, 30).first, "2024-02-05");
    EXPECT_EQ(shopStatsSpan(today, 90).first, "2023-12-07");
}

}  // namespace zk::shop_fund_api_test
