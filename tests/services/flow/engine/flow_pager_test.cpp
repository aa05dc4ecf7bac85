/*
 * Drives a FlowPager whose fetches hang until the test answers them, so replies can be delivered
 * late, out of order or after a reset. Each call to the fetch function appends a PendingFetch, and
 * its index in fetches is the order in which the pager asked. The tests start refresh and more
 * detached, answer by index, and then read the pager's items, cursor and load flags.
 */
#include "core/keep_captures.h"
#include "core/uncaught_error.h"
#include "services/flow/engine/flow_pager.h"
#include "support/test_util.h"

#include <QFuture>
#include <QPromise>

#include <gtest/gtest.h>

#include <qcoro/qcorofuture.h>

#include <memory>

namespace zk::test {

namespace flow_pager_test_detail {

// Each fetch waits until the test answers it.
struct PendingFetch {
    QString cursor;
    std::shared_ptr<QPromise<Reply<FlowPage>>> promise;
};

// Fills the raw result and the parsed value from the same items, so both describe one page. An
// empty next marks the last page.
Reply<FlowPage> pageOf(const QStringList& ids, const QString& next) {
    Json items = Json::array();
    for (const QString& id : ids) items.push_back(Json{{"instid", id.toStdString()}, {"state", 1}});
    Reply<FlowPage> r;
    r.result = Result::fromMap(Json{{"state", 1}, {"value", {{"items", items}, {"next", next.toStdString()}}}});
    r.value = FlowPage{FlowItem::listFrom(items), next};
    return r;
}

// A refused reply: the result carries the key system.busy and value is left as constructed.
Reply<FlowPage> failed() {
    Reply<FlowPage> r;
    r.result = Result::fromMap(Json{{"state", -1}, {"key", "system.busy"}});
    return r;
}

QStringList ids(const FlowPager& pager) {
    QStringList out;
    for (const FlowItem& i : pager.items().get()) out << i.instid;
    return out;
}

}  // namespace flow_pager_test_detail

using namespace flow_pager_test_detail;

class FlowPagerTest : public ::testing::Test {
protected:
    // Declared before the pager, so it is destroyed after it; the pager's fetch function appends
    // here through this.
    QList<PendingFetch> fetches;
    FlowPager pager{keepCaptures([this](QString cursor) -> QCoro::Task<Reply<FlowPage>> {
        auto promise = std::make_shared<QPromise<Reply<FlowPage>>>();
        promise->start();
        fetches.append({cursor, promise});
        const QFuture<Reply<FlowPage>> future = promise->future();
        const Reply<FlowPage> reply = co_await future;
        co_return reply;
    })};

    // Answers the fetch at index and lets its coroutine go on.
    void answer(int index, const Reply<FlowPage>& reply) {
        // A copy of the shared pointer, because the resumed coroutine may start another fetch and
        // grow the list while the promise is still in use.
        auto promise = fetches.at(index).promise;
        promise->addResult(reply);
        promise->finish();
        ASSERT_TRUE(spinUntil([&] { return promise->future().isFinished(); }));
        // The future is already finished here, but the waiting coroutine resumes through the event
        // loop, so pending events are run before the test looks at the pager.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

TEST_F(FlowPagerTest, PagesToTheEndByCursor) {
    EXPECT_EQ(pager.state().get(), LoadState::loading);
    runDetached(pager.refresh());
    ASSERT_EQ(fetches.size(), 1);
    EXPECT_EQ(fetches[0].cursor, QString());
    ASSERT_NO_FATAL_FAILURE(answer(0, pageOf({"1", "2"}, "8")));
    EXPECT_EQ(pager.state().get(), LoadState::ready);
    EXPECT_TRUE(pager.loaded());
    runDetached(pager.more());
    runDetached(pager.more());  // one page load at a time
    ASSERT_EQ(fetches.size(), 2);
    EXPECT_EQ(fetches[1].cursor, QStringLiteral("8"));
    EXPECT_TRUE(pager.loadingMore().get());
    ASSERT_NO_FATAL_FAILURE(answer(1, pageOf({"3"}, "")));
    EXPECT_EQ(ids(pager), (QStringList{"1", "2", "3"}));
    EXPECT_FALSE(pager.loadingMore().get());
    runDetached(pager.more());  // the list is complete
    EXPECT_EQ(fetches.size(), 2);
}

// A list that asks for the next page as soon as paging stops asks with the new cursor.
TEST_F(FlowPagerTest, ThePageLandsBeforePagingStops) {
    runDetached(pager.refresh());
    ASSERT_NO_FATAL_FAILURE(answer(0, pageOf({"1"}, "8")));
    QObject ctx;
    // The callback asks again the moment the flag drops. If the flag dropped before the cursor was
    // stored, fetch 2 would carry the old 8 instead of 16.
    pager.loadingMore().changes(&ctx, [this](bool loading) {
        if (!loading) runDetached(pager.more());
    });
    runDetached(pager.more());
    ASSERT_NO_FATAL_FAILURE(answer(1, pageOf({"2"}, "16")));
    ASSERT_EQ(fetches.size(), 3);
    EXPECT_EQ(fetches[2].cursor, QStringLiteral("16"));
    EXPECT_EQ(ids(pager), (QStringList{"1", "2"}));
}

TEST_F(FlowPagerTest, FailuresKeepWhatIsShown) {
    runDetached(pager.refresh());
    ASSERT_NO_FATAL_FAILURE(answer(0, failed()));
    EXPECT_EQ(pager.state().get(), LoadState::failed);
    ASSERT_TRUE(pager.error());
    EXPECT_EQ(pager.error()->key(), QStringLiteral("system.busy"));
    // A failed first load can be retried, and the failure after it shows the other case: with item
    // 1 already loaded, a failing refresh leaves the state ready.
    runDetached(pager.refresh());
    ASSERT_NO_FATAL_FAILURE(answer(1, pageOf({"1"}, "8")));
    runDetached(pager.refresh());
    ASSERT_NO_FATAL_FAILURE(answer(2, failed()));
    EXPECT_EQ(pager.state().get(), LoadState::ready);  // the items stay, no error state
    EXPECT_EQ(ids(pager), QStringList{"1"});
    runDetached(pager.more());
    ASSERT_NO_FATAL_FAILURE(answer(3, failed()));
    EXPECT_TRUE(pager.moreFailed().get());
    EXPECT_FALSE(pager.loadingMore().get());
}

// A further page asked for before a refresh must not land on the fresh first page.
TEST_F(FlowPagerTest, ARefreshDropsAFurtherPageStillInFlight) {
    runDetached(pager.refresh());
    ASSERT_NO_FATAL_FAILURE(answer(0, pageOf({"1", "2"}, "8")));
    runDetached(pager.more());
    ASSERT_EQ(fetches.size(), 2);
    runDetached(pager.refresh());
    EXPECT_FALSE(pager.loadingMore().get());
    // Answered out of order: fetch 2 is the refresh and fetch 1 the older further page. Had fetch
    // 1 landed, 3 and 4 would follow the fresh items and its empty cursor would end the list.
    ASSERT_NO_FATAL_FAILURE(answer(2, pageOf({"9", "1"}, "8")));
    ASSERT_NO_FATAL_FAILURE(answer(1, pageOf({"3", "4"}, "")));  // the late page of the old list
    EXPECT_EQ(ids(pager), (QStringList{"9", "1"}));
    EXPECT_EQ(pager.next(), QStringLiteral("8"));
    runDetached(pager.more());  // paging goes on from the fresh page
    ASSERT_EQ(fetches.size(), 4);
    EXPECT_EQ(fetches[3].cursor, QStringLiteral("8"));
}

// The old list's cursor is not asked for while the first page reloads.
TEST_F(FlowPagerTest, NoFurtherPageWhileTheFirstReloads) {
    runDetached(pager.refresh());
    ASSERT_NO_FATAL_FAILURE(answer(0, pageOf({"1", "2"}, "8")));
    runDetached(pager.refresh());
    // Ignored while the refresh is in flight, so there are still two fetches. Once the refresh has
    // answered, more asks with its cursor 9, not with the 8 of the first answer.
    runDetached(pager.more());
    EXPECT_EQ(fetches.size(), 2);
    ASSERT_NO_FATAL_FAILURE(answer(1, pageOf({"0", "1"}, "9")));
    runDetached(pager.more());
    ASSERT_EQ(fetches.size(), 3);
    EXPECT_EQ(fetches[2].cursor, QStringLiteral("9"));
}

TEST_F(FlowPagerTest, AResetDropsEveryReplyInFlight) {
    runDetached(pager.refresh());
    ASSERT_NO_FATAL_FAILURE(answer(0, pageOf({"1"}, "8")));
    runDetached(pager.more());
    runDetached(pager.refresh());
    // Both a further page and a refresh are in flight here. Reset empties the list and returns the
    // state to loading at once, and neither answer may fill it or mark it as loaded afterwards.
    pager.reset();
    EXPECT_TRUE(pager.items().get().isEmpty());
    EXPECT_EQ(pager.state().get(), LoadState::loading);
    ASSERT_NO_FATAL_FAILURE(answer(1, pageOf({"2"}, "")));
    ASSERT_NO_FATAL_FAILURE(answer(2, pageOf({"3"}, "")));
    EXPECT_TRUE(pager.items().get().isEmpty());
    EXPECT_FALSE(pager.loaded());
}

}  // namespace zk::test
