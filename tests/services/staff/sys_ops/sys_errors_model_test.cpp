/*
 * Drives the error list model through paging, filtering, failures and search, with both the server
 * and the clock under the test's control. The fixture's fake list call records the request body
 * and then suspends on a promise, so a test decides when and in which order replies arrive. answer
 * completes one recorded call by its index and lets the model's continuation run before the test
 * looks at the state. Requests are counted through calls, which makes a request that was not sent
 * as visible as one that was. Search delays pass only when the manual clock is advanced.
 */
#include "services/staff/sys_ops/sys_errors_model.h"

#include "core/keep_captures.h"
#include "core/uncaught_error.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QFuture>
#include <QPromise>

#include <gtest/gtest.h>

#include <qcoro/qcorofuture.h>

#include <memory>

namespace zk {
namespace sys_errors_model_test {

// One request that was sent: what it asked for and the promise that answers it. The pointer is
// shared between this record and the suspended call.
struct Call {
    Json body;
    std::shared_ptr<QPromise<Result>> reply;
};

Json issue(const std::string& fp) {
    return Json{{"fingerprint", fp}, {"state", 0}, {"message", "m " + fp}, {"area", "pay"}, {"code", ""},
                {"platforms", Json::array({"linux"})}, {"reports", 1}, {"hits", 1}, {"devices", 1}, {"first_at", 1},
                {"last_at", 2}, {"fixed_build", 0}, {"fixed_builds", Json::object()}, {"regressed", false}};
}

// A successful reply with one issue per fingerprint, duplicates included. The cursor is passed on
// as given, and an empty one marks the last page.
Result page(const std::vector<std::string>& fps, const std::string& cursor) {
    Json items = Json::array();
    for (const std::string& fp : fps) items.push_back(issue(fp));
    return Result::fromMap(Json{{"state", 1},
                                {"value", {{"items", items}, {"cursor", cursor}, {"facets", {{"versions", Json::array({"2.5.0"})}}}}}});
}

// Each list request waits until the test answers it.
class SysErrorsModelTest : public ::testing::Test {
protected:
    // A fixed local time in the middle of a day, so a range starting at midnight differs from one
    // counted back from now. The clock and calls are declared before the model and so outlive it.
    test::ManualTime time{QDateTime(QDate(2026, 12, 31), QTime(15, 30, 10)).toMSecsSinceEpoch()};
    QList<Call> calls;
    SysErrorsModel model{std::make_shared<SysErrorsApi>(
                             keepCaptures([this](QString, Json body) -> QCoro::Task<Result> {
                                 // The captures of a coroutine lambda live in the lambda object,
                                 // not in the coroutine's frame, so that object has to last until
                                 // the reply arrives.
                                 auto reply = std::make_shared<QPromise<Result>>();
                                 reply->start();
                                 // Recorded before the wait, so the test sees the request as soon
                                 // as the model has made it.
                                 calls.append({body, reply});
                                 const QFuture<Result> future = reply->future();
                                 const Result r = co_await future;
                                 co_return r;
                             }),
                             nullptr),
                         time.source()};

    // ASSERT_ macros only leave the function they stand in, so tests wrap this in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void answer(int index, const Result& r) {
        auto reply = calls.at(index).reply;
        reply->addResult(r);
        reply->finish();
        ASSERT_TRUE(test::spinUntil([&] { return reply->future().isFinished(); }));
        // The model resumes through the event loop. The second pass runs what the first one
        // queued.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    QStringList fingerprints() const {
        QStringList out;
        for (const SysErrorIssue& i : model.items()) out << i.fingerprint;
        return out;
    }
};

TEST_F(SysErrorsModelTest, PagesByCursorShowEachIssueOnceUntilTheEnd) {
    runDetached(model.reload());
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(model.footer(), SysErrorFooter::loading);
    // The default range: the start of the day six days ago to the moment of the reload.
    EXPECT_EQ(calls[0].body["from"].get<qint64>(), QDateTime(QDate(2026, 12, 25), QTime(0, 0)).toSecsSinceEpoch());
    EXPECT_EQ(calls[0].body["to"].get<qint64>(), time.clock.nowSec());
    EXPECT_EQ(calls[0].body["cursor"], "");
    // An empty page with a cursor still asks for more.
    ASSERT_NO_FATAL_FAILURE(answer(0, page({}, "c0")));
    EXPECT_EQ(model.footer(), SysErrorFooter::more);
    runDetached(model.more());
    runDetached(model.more());  // one page at a time
    // Two calls to more while a page is out lead to one request: the reload and one next page make
    // 2.
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].body["cursor"], "c0");
    ASSERT_NO_FATAL_FAILURE(answer(1, page({"a", "b", "a"}, "c1")));
    runDetached(model.more());
    ASSERT_NO_FATAL_FAILURE(answer(2, page({"b", "c"}, "")));
    // The pages held a, b, a and then b, c. Repeats are dropped both within a page and across
    // pages, and first-seen order stays.
    EXPECT_EQ(fingerprints(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(model.versionFacet(), QStringList{"2.5.0"});
    EXPECT_EQ(model.footer(), SysErrorFooter::end);
    runDetached(model.more());
    // After the empty cursor, more sends nothing, so the count stays at three.
    EXPECT_EQ(calls.size(), 3);
}

TEST_F(SysErrorsModelTest, AReloadDropsTheNextPageStillOut) {
    runDetached(model.reload());
    ASSERT_NO_FATAL_FAILURE(answer(0, page({"a"}, "c1")));
    runDetached(model.more());
    ASSERT_EQ(calls.size(), 2);
    SysErrorFilter f;
    f.regressed = true;
    model.applyFilter(f);
    // A changed filter starts a new first page at once, although request 1 is still unanswered.
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[2].body["regressed"], true);
    ASSERT_NO_FATAL_FAILURE(answer(1, page({"stale"}, "c2")));
    // The late reply belongs to the list before the filter. Neither its issue nor its cursor may
    // enter the new one, and loading stays on for request 2.
    EXPECT_TRUE(fingerprints().isEmpty());
    EXPECT_TRUE(model.loading());
    ASSERT_NO_FATAL_FAILURE(answer(2, page({}, "")));
    EXPECT_EQ(model.footer(), SysErrorFooter::endEmpty);
    // The same filter again changes nothing.
    model.applyFilter(f);
    EXPECT_EQ(calls.size(), 3);
}

TEST_F(SysErrorsModelTest, FailuresOfTheFirstAndOfANextPage) {
    runDetached(model.reload());
    ASSERT_NO_FATAL_FAILURE(
        answer(0, Result::fromMap(Json{{"state", 0}, {"key", "system.busy"}, {"message", "busy now"}})));
    EXPECT_EQ(model.footer(), SysErrorFooter::failed);
    EXPECT_EQ(model.errorText(), QStringLiteral("busy now"));
    runDetached(model.more());
    // After a failed first page there is no cursor to go on from, so more is ignored and only a
    // reload asks again.
    EXPECT_EQ(calls.size(), 1);
    runDetached(model.reload());
    ASSERT_NO_FATAL_FAILURE(answer(1, page({"a"}, "c1")));
    runDetached(model.more());
    // A malformed next page keeps what was loaded and retries the same cursor.
    ASSERT_NO_FATAL_FAILURE(answer(2, Result::fromMap(Json{{"state", 1}, {"value", {{"items", Json::array()}}}})));
    EXPECT_EQ(model.footer(), SysErrorFooter::pageFailed);
    EXPECT_EQ(fingerprints(), QStringList{"a"});
    runDetached(model.more());
    // Once a next page has failed, more sends nothing, so scrolling cannot repeat the failing
    // request. retryPage is the way on.
    EXPECT_EQ(calls.size(), 3);
    runDetached(model.retryPage());
    ASSERT_EQ(calls.size(), 4);
    EXPECT_EQ(calls[3].body["cursor"], "c1");
}

TEST_F(SysErrorsModelTest, SearchWaitsForTheLastTextAndIgnoresBlanks) {
    runDetached(model.reload());
    ASSERT_NO_FATAL_FAILURE(answer(0, page({"a"}, "")));
    model.search(QStringLiteral("pa"));
    time.advance(200);
    model.search(QStringLiteral("pay"));
    // The second text restarts the wait. At this point "pa" is already kSearchWaitMs + 199 ms old,
    // yet neither text has been sent.
    time.advance(SysErrorsModel::kSearchWaitMs - 1);
    EXPECT_EQ(calls.size(), 1);
    time.advance(1);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1].body["q"], "pay");
    ASSERT_NO_FATAL_FAILURE(answer(1, page({}, "")));
    model.search(QStringLiteral("  pay "));
    time.advance(SysErrorsModel::kSearchWaitMs);
    // Trimmed, this is the text already searched for, so no request follows.
    EXPECT_EQ(calls.size(), 2);
    // After dispose no search fires.
    model.search(QStringLiteral("other"));
    model.dispose();
    time.advance(SysErrorsModel::kSearchWaitMs);
    EXPECT_EQ(calls.size(), 2);
}

}  // namespace sys_errors_model_test
}  // namespace zk
