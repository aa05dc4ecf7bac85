// The sheet's rows over the kit's row list: an appended page measures only its
// own rows, a deleted root with replies stays as a placeholder that takes no
// tap, and the thread controls count what is not shown yet; a long thread
// joins the rows a batch at a time as the list nears it; a screen of rows
// hands no fill to Qt's drawing threads.
#include "page_parts/content/ugc/ui/ugc_comment_tiles.h"

#include "page_parts/content/ugc/ugc_comment_thread.h"
#include "page_parts/content/ugc/ui/ugc_comment_sheet.h"
#include "repositories/content/ugc/ugc_repository.h"
#include "support/drawing_threads.h"
#include "support/test_util.h"
#include "widgets/ui/row_list_view.h"

#include <QPainter>
#include <QStyleOptionViewItem>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>

namespace zk::ugc_comment_rows_test {

// Pages of 20 roots (two previews each, the first root with 12 replies) up to 60.
Json page(int offset) {
    // The offset is the cursor read as a number. Roots are named r0, r1 and so on, and the
    // previews of r0 are r0-0 and r0-1.
    Json items = Json::array();
    for (int i = offset; i < offset + 20; ++i) {
        const std::string id = "r" + std::to_string(i);
        Json preview = Json::array();
        for (int k = 0; k < 2; ++k)
            preview.push_back(Json{{"postid", id + "-" + std::to_string(k)},
                                   {"form", 2},
                                   {"root", id},
                                   {"content", "reply"},
                                   {"author", {{"userid", "7"}, {"name", "Mia"}}}});
        items.push_back(Json{{"postid", id},
                             {"form", 1},
                             {"content", "comment " + std::to_string(i)},
                             {"author", {{"userid", "8"}, {"name", "Ola"}}},
                             {"replies", i == 0 ? 12 : 2},
                             {"likes", i == 1 ? 1200 : 0},
                             {"pinned", i == 0 ? 2 : 0},
                             {"preview", preview}});
    }
    Json area{{"type", 1},
              {"target", "88"},
              {"forms", {{"comment", {{"state", "open"}, {"can_post", true}}}}},
              {"caps", {{"comment", {{"like", true}}}}}};
    // Offset 0 answers cursor 20, offset 20 answers 40, and offset 40 answers the empty cursor
    // that ends the list.
    return Json{{"items", items}, {"cursor", offset + 20 < 60 ? std::to_string(offset + 20) : ""}, {"area", area}};
}

UgcCommentThreadDeps over(UgcRepository& repo) {
    UgcCommentThreadDeps deps;
    deps.repo = &repo;
    return deps;
}

// A thread over a server, its rows and their delegate over the kit's row list.
struct Listed {
    // The members are built in the order they are declared below: rows refer to the thread and the
    // delegate to the rows. The connection is made before any test starts the thread, so the rows
    // follow its first change, and the delegate takes the view's font before anything is measured.
    explicit Listed(UgcRepository& repo) : thread(1, "88", over(repo)), rows(thread), delegate(rows) {
        QObject::connect(&thread, &UgcCommentThread::changed, &rows, &UgcCommentRows::sync);
        delegate.setFont(view.font());
        view.setItemDelegate(&delegate);
        view.setModel(&rows);
    }
    UgcCommentThread thread;
    UgcCommentRows rows;
    RowListView view;
    UgcCommentDelegate delegate;
};

TEST(UgcCommentRowsTest, AnAppendedPageMeasuresOnlyItsRowsAndThreadsKeepTheirPlaces) {
    UgcRepository repo([](QString path, Json body, bool) -> QCoro::Task<Result> {
        Json value = Json::object();
        // The first request has an empty cursor, which toInt() turns into 0, the first page.
        if (path == QLatin1String("/ugc/list")) value = page(QString::fromStdString(body.value("cursor", "")).toInt());
        if (path == QLatin1String("/ugc/replies"))
            value =
                Json{{"items", Json::array({Json{{"postid", "r0-9"}, {"form", 2}, {"root", "r0"}, {"content", "x"}}})},
                     {"cursor", ""}};
        co_return Result::fromMap(Json{{"state", 1}, {"value", value}});
    });
    Listed listed(repo);
    UgcCommentThread& thread = listed.thread;
    UgcCommentRows& rows = listed.rows;
    RowListView& view = listed.view;
    UgcCommentDelegate& delegate = listed.delegate;
    // Row heights depend on the width, so the view gets its size before the first layout.
    view.resize(420, 700);
    thread.start();
    ASSERT_TRUE(test::spinUntil([&] { return !thread.loading(); }, 30000));
    // Forces the layout now, so that the measuring is done before the count is read below.
    view.doItemsLayout();

    // 20 roots, 40 previews, 1 thread control (the first root shows 2 of 12), the footer.
    ASSERT_EQ(rows.rowCount(), 62);
    // The control's key is the letter t followed by the root's id. A missing key gives a negative
    // index, hence the check before the row is read.
    const int control = rows.find("tr0");
    ASSERT_GE(control, 0);
    // Twelve replies less the two previews. With only previews showing there is nothing to
    // collapse either.
    EXPECT_EQ(rows.rowAt(control).more, 10);
    EXPECT_FALSE(rows.rowAt(control).collapsible);
    EXPECT_EQ(rows.rowAt(rows.find("footer")).more, 3) << "more pages to come";

    const qint64 before = view.measures();
    test::await(thread.loadMore());
    view.doItemsLayout();
    // The second page adds 20 roots with two previews each. Their two replies are all on show, so
    // none of them needs a thread control.
    EXPECT_EQ(rows.rowCount(), 62 + 60);
    EXPECT_LE(view.measures() - before, 62) << "the new rows and the footer (busy, then done), not the whole list";

    // A deleted root that keeps replies stays in place as a placeholder a tap does not reach.
    UgcPost root = thread.items()[1];
    thread.removed(root);
    const int at = rows.find(root.postid);
    ASSERT_GE(at, 0);
    EXPECT_TRUE(rows.rowAt(at).post.deleted);
    const QModelIndex index = rows.index(at);
    // An empty rectangle means that the part has no place a tap could hit.
    EXPECT_TRUE(delegate.partRect(view.visualRect(index), index, UgcCommentDelegate::Part::body).isNull());
    EXPECT_TRUE(delegate.partRect(view.visualRect(index), index, UgcCommentDelegate::Part::like).isNull());
    EXPECT_EQ(rows.rowAt(rows.find(root.postid + "-0")).kind, UgcCommentRow::Kind::comment) << "its replies stay";

    // Expanding adds the next replies under the root; the control counts down.
    test::await(thread.expand("r0"));
    // The two previews plus the one fetched reply, so 12 - 3 = 9 remain for the control.
    EXPECT_EQ(thread.expanded().value("r0").size(), 3);
    EXPECT_EQ(rows.rowAt(rows.find("tr0")).more, 9);
    EXPECT_TRUE(rows.rowAt(rows.find("tr0")).collapsible) << "three shown";
    // Fetched replies go between the previews and the control, which stays the last row of its
    // thread.
    EXPECT_EQ(rows.find("r0-9"), rows.find("tr0") - 1);
    thread.collapse("r0");
    // Collapsing goes back to the two previews, and the control offers 10 again.
    EXPECT_LT(rows.find("r0-9"), 0);
    EXPECT_EQ(rows.rowAt(rows.find("tr0")).more, 10);
}

// A sheet of 20 roots over a server that answers at once; the first root's thread of
// 60 replies comes whole on expanding. Root r1 quotes and carries two pictures.
UgcRepository sheetServer() {
    return UgcRepository([](QString path, Json body, bool) -> QCoro::Task<Result> {
        // An empty root makes a top-level comment, any other a reply under that root.
        const auto post = [](const std::string& id, const std::string& root) {
            return Json{{"postid", id},
                        {"form", root.empty() ? 1 : 2},
                        {"root", root},
                        {"content", "the harbour article was worth the read, and the pictures more so"},
                        {"author", {{"userid", "7"}, {"name", "Mia"}}}};
        };
        Json value = Json::object();
        if (path == QLatin1String("/ugc/list")) {
            Json items = Json::array();
            for (int i = 0; i < 20; ++i) {
                const std::string id = "r" + std::to_string(i);
                Json p = post(id, "");
                p["preview"] = Json::array({post(id + "-0", id), post(id + "-1", id)});
                p["replies"] = i == 0 ? 60 : 2;
                if (i == 1) {
                    // The quote and the pictures on r1 make the painting test below cover those
                    // parts of a row as well.
                    p["quote"] = Json{{"postid", "r5"}, {"name", "Ola"}, {"text", "the ferry at dawn"}};
                    p["media"] = Json::array({Json{{"kind", "image"}, {"key", "a.jpg"}}, Json{{"kind", "image"}, {"key", "b.jpg"}}});
                }
                items.push_back(p);
            }
            Json area{{"type", 1},
                      {"target", "88"},
                      {"forms", {{"comment", {{"state", "open"}, {"can_post", true}}}}},
                      {"caps", {{"comment", {{"like", true}}}}}};
            value = Json{{"items", items}, {"cursor", ""}, {"area", area}};
        }
        if (path == QLatin1String("/ugc/replies")) {
            Json items = Json::array();
            // Starts at 2 because r0-0 and r0-1 came as previews; 58 replies here and those two
            // make the 60 that the root announces.
            for (int k = 2; k < 60; ++k) items.push_back(post("r0-" + std::to_string(k), "r0"));
            value = Json{{"items", items}, {"cursor", ""}};
        }
        co_return Result::fromMap(Json{{"state", 1}, {"value", value}});
    });
}

TEST(UgcCommentRowsTest, ALongThreadJoinsABatchAtATimeBeforeTheListReachesItsControl) {
    UgcRepository repo = sheetServer();
    UgcCommentSheetDeps deps;
    deps.thread.repo = &repo;
    UgcCommentSheet sheet(1, "88", deps);
    // A window much shorter than the thread, so that most of it lies below the visible part and
    // joining in steps can be seen.
    sheet.resize(440, 560);
    sheet.show();
    ASSERT_TRUE(test::spinUntil([&] { return !sheet.thread().loading(); }, 30000));
    RowListView* list = sheet.list();
    list->doItemsLayout();
    QScrollBar* bar = list->verticalScrollBar();
    const UgcCommentRows& rows = *sheet.rows();
    // Looked up again at each call, since each batch that joins moves the control to another
    // index.
    const auto control = [&] { return list->visualRect(rows.index(rows.find("tr0"))); };
    for (int round = 0; round < 2; ++round) {  // collapsed, the thread starts again from its first batch
        bar->setValue(0);
        const qint64 before = list->measures();
        test::await(sheet.thread().expand("r0"));
        // All 60 replies are fetched by now, but only r0-0 to r0-19 have become rows.
        EXPECT_GE(rows.find("r0-19"), 0) << round;
        EXPECT_LT(rows.find("r0-20"), 0) << "the first batch only, round " << round;
        // Bounds the cost of expanding: one batch and at most two further rows are measured, not
        // all 60 replies.
        EXPECT_LE(list->measures() - before, UgcCommentRows::kJoinBatch + 2);
        const UgcCommentRow& ctl = rows.rowAt(rows.find("tr0"));
        // The control counts replies still to be fetched; those fetched but not yet joined are
        // left out of it.
        EXPECT_EQ(ctl.more, 0) << "replies already fetched are not offered again";
        EXPECT_TRUE(ctl.collapsible);
        // Down through the thread: the rest joins a batch a step, always before the control shows.
        while (control().top() >= 0 && bar->value() < bar->maximum()) {
            const qint64 was = list->measures();
            // Small steps, each far less than the height of the window, so a batch that joined too
            // late would be caught with the control in view.
            bar->setValue(bar->value() + 90);
            EXPECT_LE(list->measures() - was, UgcCommentRows::kJoinBatch);
            // Replies still waiting to join have to go in above the control. If it were on the
            // screen at that moment, it would jump away under the user's finger.
            if (!rows.partlyJoined().empty())
                ASSERT_GT(control().top(), list->viewport()->height()) << "the control shows in mid-thread";
        }
        EXPECT_GE(rows.find("r0-59"), 0) << "every reply joined";
        EXPECT_TRUE(rows.partlyJoined().empty());
        // All replies have joined, in order, with the last one directly above the control.
        EXPECT_EQ(rows.find("r0-59"), rows.find("tr0") - 1);
        sheet.thread().collapse("r0");
        // Only the previews are left, so the second round has to join from the first batch again
        // and not find leftovers.
        EXPECT_LT(rows.find("r0-2"), 0);
    }
}

// Every comment row as the delegate draws it at width w: its height, its fold control and its pixels.
struct Drawn {
    QList<int> heights;
    QList<QRect> folds;
    QImage pixels;
    // Compares heights, fold rectangles and the image's pixels, so a stale layout shows up even
    // when the row height happens to be right.
    bool operator==(const Drawn&) const = default;
};

// Works in two passes, because the image can be created only when the sum of the heights is known.
Drawn drawn(const UgcCommentDelegate& delegate, const UgcCommentRows& rows, const QWidget& view, int w) {
    Drawn out;
    QStyleOptionViewItem option;
    option.initFrom(&view);
    for (int i = 0; i < rows.rowCount(); ++i) {
        // Only the width matters for the measuring; the height is what sizeHint() returns.
        option.rect = QRect(0, 0, w, 0);
        out.heights << delegate.sizeHint(option, rows.index(i)).height();
    }
    int total = 0;
    for (const int h : out.heights) total += h;
    // At least one pixel high, as an image of height 0 is null and cannot be painted on.
    out.pixels = QImage(QSize(w, std::max(1, total)), QImage::Format_ARGB32_Premultiplied);
    out.pixels.fill(Qt::white);
    QPainter p(&out.pixels);
    int y = 0;
    for (int i = 0; i < rows.rowCount(); ++i) {
        option.rect = QRect(0, y, w, out.heights[i]);
        delegate.paint(&p, option, rows.index(i));
        // The rectangle is null for a row without a fold control.
        out.folds << delegate.partRect(option.rect, rows.index(i), UgcCommentDelegate::Part::fold);
        y += out.heights[i];
    }
    return out;
}

// The delegate under test has drawn the rows before each change, a fresh one has not. Both must
// give the same result afterwards, so whatever the first keeps of a laid-out text has to be
// dropped when width, fold or words change.
TEST(UgcCommentRowsTest, ATextLaidOutOnceIsLaidOutAgainForANewWidthFoldOrEdit) {
    const std::string longText =
        "The harbour walk at dawn: the ferry left late, the gulls followed it out past the breakwater, "
        "and the fish market was already loud with the first boats in. Worth the early start, and the "
        "bakery by the pier had warm rolls for anyone who got there before seven.";
    UgcRepository repo([longText](QString path, Json, bool) -> QCoro::Task<Result> {
        Json value = Json::object();
        if (path == QLatin1String("/ugc/list")) {
            Json items = Json::array();
            // Odd numbers carry the long text, so c1 and c3 fold while c0 and c2 are short.
            for (int i = 0; i < 4; ++i)
                items.push_back(Json{{"postid", "c" + std::to_string(i)},
                                     {"form", 1},
                                     {"content", i % 2 ? longText : "short " + std::to_string(i)},
                                     {"author", {{"userid", "8"}, {"name", "Ola"}}}});
            value = Json{{"items", items},
                         {"cursor", ""},
                         {"area", {{"type", 1}, {"target", "88"}, {"forms", {{"comment", {{"state", "open"}}}}}}}};
        }
        co_return Result::fromMap(Json{{"state", 1}, {"value", value}});
    });
    Listed listed(repo);
    UgcCommentThread& thread = listed.thread;
    UgcCommentRows& rows = listed.rows;
    thread.start();
    ASSERT_TRUE(test::spinUntil([&] { return !thread.loading(); }, 30000));
    ASSERT_GE(rows.find("c1"), 0);
    // The sheet's delegate draws every row once at 420 before each change.
    const auto fresh = [&](int w) {
        // Built for each comparison, so it has no earlier layout to reuse, but it reads the same
        // rows and with them the same fold state.
        UgcCommentDelegate other(rows);
        other.setFont(listed.view.font());
        return drawn(other, rows, listed.view, w);
    };
    // The cases run in order on the same rows and build on each other: c1 is unfolded by the
    // second and folded again by the third.
    struct Case {
        const char* name;
        std::function<void()> change;
        int width;
    } cases[] = {
        {"a narrower row", [] {}, 260},
        {"a long comment unfolded", [&] { rows.toggleFold("c1"); }, 420},
        {"and folded again", [&] { rows.toggleFold("c1"); }, 420},
        {"a comment edited to other words of its length",
         [&] {
             UgcPost post = thread.items()[2];
             // "short 2" becomes "tall  2", seven characters both times, so a layout recognised by
             // the text's length alone would wrongly be used again.
             post.content = QStringLiteral("tall ") + post.content.mid(5);
             post.editCount += 1;
             post.editedMs = 1'767'000'000'000;
             thread.replace(post);
         },
         420},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (void)drawn(listed.delegate, rows, listed.view, 420);
        // Comes after the drawing at 420, so the delegate holds layouts from before the change
        // when it draws again.
        c.change();
        const Drawn kept = drawn(listed.delegate, rows, listed.view, c.width);
        EXPECT_TRUE(kept == fresh(c.width));
    }
    // Makes sure that the comparisons above had a real fold control to compare, not just null
    // rectangles on both sides.
    EXPECT_FALSE(drawn(listed.delegate, rows, listed.view, 420).folds[rows.find("c1")].isNull())
        << "the long comment folds";
}

TEST(UgcCommentRowsTest, AScreenOfRowsHandsNoFillToTheDrawingThreads) {
    // The thread counts come from /proc, so elsewhere the test is skipped instead of passing
    // without having measured anything.
    if (!test::DrawingThreads::readable()) GTEST_SKIP() << "no /proc";
    UgcRepository repo = sheetServer();
    Listed listed(repo);
    UgcCommentThread& thread = listed.thread;
    const UgcCommentRows& rows = listed.rows;
    const UgcCommentDelegate& delegate = listed.delegate;
    thread.start();
    ASSERT_TRUE(test::spinUntil([&] { return !thread.loading(); }, 30000));
    ASSERT_GE(rows.find("r1"), 0);
    // Without the quote and the pictures the loop below would paint plain rows only and prove less
    // than it seems to.
    ASSERT_TRUE(rows.rowAt(rows.find("r1")).post.quote);
    ASSERT_EQ(rows.rowAt(rows.find("r1")).post.media.size(), 2);
    for (const int scale : {1, 2}) {
        // The image has scale times the pixels and the matching ratio, so the rows are laid out at
        // 420 by 1400 in both rounds and only the density differs.
        QImage out(QSize(420, 1400) * scale, QImage::Format_ARGB32_Premultiplied);
        out.setDevicePixelRatio(scale);
        const auto paintAll = [&] {
            out.fill(Qt::white);
            // Local to the lambda, so painting has ended on each return, before the next fill and
            // before the threads are looked at.
            QPainter p(&out);
            QStyleOptionViewItem option;
            option.initFrom(&listed.view);
            int y = 0;
            // Stops once the screen's height is filled; rows further down would not be painted in
            // use either.
            for (int i = 0; i < rows.rowCount() && y < 1400; ++i) {
                option.rect = QRect(0, y, 420, 0);
                option.rect.setHeight(delegate.sizeHint(option, rows.index(i)).height());
                delegate.paint(&p, option, rows.index(i));
                y += option.rect.height();
            }
        };
        paintAll();  // the first paint draws each circle once
        // Taken after the warm-up paint, so that only repeated frames are counted.
        const test::DrawingThreads before;
        for (int frame = 0; frame < 3; ++frame) paintAll();
        EXPECT_EQ(before.wokenSince(), 0) << "at " << scale << "x";
    }
}

}  // namespace zk::ugc_comment_rows_test
