// The review queue's view over scripted pages: every post of every page gets
// its row (a page's rows come a few a turn), rows are made only near the
// view, and a decision makes the decided post's row again while the others
// keep theirs.
#include "features/staff/admin_ugc/ui/admin_ugc_views.h"

#include "core/ready_task.h"
#include "support/test_util.h"
#include "widgets/ui/app_lazy_rows.h"
#include "widgets/ui/app_row_column.h"

#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace admin_ugc_queue_pane_test {

// Builds one page of a scripted post list and drives the queue model and its pane with it, first
// through paging and a decision, then through a refresh. The cursor is the index of the next post
// as text, and an empty one means the list has ended. With 45 posts and pages of 20 the cursors
// run "20", "40" and then empty, so the last page has 5 posts. A total of 0 gives no items and an
// empty cursor.
AdminUgcQueuePage pageOf(int from, int n, int total) {
    AdminUgcQueuePage p;
    for (int i = from; i < std::min(from + n, total); ++i) {
        AdminUgcItem item;
        item.post.postid = QString::number(500 + i);
        item.post.type = 1;
        item.post.target = QStringLiteral("5001");
        item.post.form = 1;
        item.post.state = 2;
        item.post.content = QStringLiteral("Post %1").arg(i);
        p.items << item;
    }
    p.cursor = from + n < total ? QString::number(from + n) : QString();
    return p;
}

TEST(AdminUgcQueuePane, EveryPostGetsItsRowAndADecisionRemakesOnlyItsOwn) {
    constexpr int kTotal = 45;
    QStringList judged;
    AdminUgcCalls calls;
    // An empty cursor asks for the first page, so it maps to index 0.
    calls.queue = [](QString cursor, int, bool, int) {
        return readyTask(pageOf(cursor.isEmpty() ? 0 : cursor.toInt(), 20, kTotal));
    };
    calls.judge = [&judged](UgcPost p, QString, bool, QString) {
        judged << p.postid;
        return readyTask(WriteOutcome<Json>::done(Json::object()));
    };
    auto* model = new AdminUgcQueueModel(calls, {}, false, {}, std::nullopt);
    AdminUgcQueuePane pane(model, {});
    pane.resize(480, 700);
    pane.show();
    auto* rows = pane.findChild<AppRowColumn*>(QStringLiteral("admin_ugc_review_rows"));
    ASSERT_NE(rows, nullptr);
    // Each load brings one page, so the loop waits for the model to be idle before it launches the
    // next. It asks ended() again after the wait because the load that just finished may have been
    // the last.
    while (!model->ended()) {
        ASSERT_TRUE(test::spinUntil([&] { return !model->loading(); }, 5000));
        if (!model->ended()) model->launch(model->load());
    }
    // The rows of a loaded page are added over several event loop turns, so the count can trail
    // behind ended().
    ASSERT_TRUE(test::spinUntil([&] { return rows->count() == kTotal; }, 5000)) << rows->count();
    // An AppLazyRow is a slot that counts as a row before its content is built; made() tells the
    // two apart.
    int made = 0;
    for (AppLazyRow* slot : pane.findChildren<AppLazyRow*>()) made += slot->made() ? 1 : 0;
    EXPECT_GT(made, 0);
    EXPECT_LT(made, kTotal) << "rows far below the view are not made";

    // These pointers are taken before the decision so that the later comparison shows the same
    // widgets moved up one place, not equal copies.
    QWidget* second = rows->rowAt(1);
    QWidget* third = rows->rowAt(2);
    // Post 500 is the first in the list, so its row is near the view and its button already
    // exists.
    auto* pass = pane.findChild<QPushButton*>(QStringLiteral("admin_ugc_review_pass_500"));
    ASSERT_NE(pass, nullptr);
    pass->click();
    ASSERT_TRUE(test::spinUntil([&] { return rows->count() == kTotal - 1; }, 5000));
    EXPECT_EQ(judged, QStringList{QStringLiteral("500")});
    EXPECT_EQ(rows->rowAt(0), second) << "the next post keeps its row";
    EXPECT_EQ(rows->rowAt(1), third);
    // The row count can drop before the old card is destroyed, so its end is waited for
    // separately.
    EXPECT_TRUE(test::spinUntil(
        [&] { return pane.findChild<QWidget*>(QStringLiteral("admin_ugc_review_card_500")) == nullptr; }, 5000));
}

TEST(AdminUgcQueuePane, ThePullAndTheRefreshKeyStartTheQueueAgainAlsoFromItsEmptyState) {
    struct Case {
        const char* name;
        bool sample;
        int queued;  // before the refresh; five after
    } cases[] = {
        {"an empty review queue", false, 0},
        {"a review queue with posts", false, 3},
        {"an empty sample queue", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int total = c.queued, reads = 0;
        AdminUgcCalls calls;
        // Both counters are captured by reference, so a later change to total shows in the next
        // read.
        calls.queue = [&total, &reads](QString cursor, int, bool, int) {
            ++reads;
            return readyTask(pageOf(cursor.isEmpty() ? 0 : cursor.toInt(), 20, total));
        };
        auto* model = new AdminUgcQueueModel(calls, {}, c.sample, {}, std::nullopt);
        AdminUgcQueuePane pane(model, {});
        pane.resize(480, 700);
        pane.show();
        // The widgets' object names begin with the model's prefix, which lets the same steps serve
        // the review queue and the sample queue.
        const QString p = model->prefix();
        ASSERT_TRUE(test::spinUntil([&] { return !model->loading(); }, 5000));
        EXPECT_EQ(pane.findChild<QWidget*>(p + QStringLiteral("_empty")) != nullptr, c.queued == 0);
        auto* rows = pane.findChild<AppRowColumn*>(p + QStringLiteral("_rows"));
        ASSERT_NE(rows, nullptr);
        ASSERT_TRUE(test::spinUntil([&] { return rows->count() == c.queued; }, 5000));

        total = 5;  // posts queued meanwhile show only on a new first page
        auto* list = pane.findChild<QScrollArea*>(p + QStringLiteral("_list"));
        ASSERT_NE(list, nullptr);
        // The key goes to the scroll area, which is there even when the queue has no rows.
        QTest::keyClick(list, Qt::Key_F5);
        ASSERT_TRUE(test::spinUntil([&] { return rows->count() == 5; }, 5000)) << rows->count();
        // One read for the opening and one for the refresh: five posts fit on a page of 20, so no
        // further page is asked for.
        EXPECT_EQ(reads, 2);
        EXPECT_TRUE(model->ended());
    }
}

}  // namespace admin_ugc_queue_pane_test
}  // namespace zk
