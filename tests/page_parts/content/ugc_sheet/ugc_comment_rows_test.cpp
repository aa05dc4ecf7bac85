// The sheet's rows over the kit's row list: an appended page measures only its
// own rows, a deleted root with replies stays as a placeholder that takes no
// tap, and the thread controls count what is not shown yet.
#include "page_parts/content/ugc/ui/ugc_comment_tiles.h"

#include "page_parts/content/ugc/ugc_comment_thread.h"
#include "repositories/content/ugc/ugc_repository.h"
#include "support/test_util.h"
#include "widgets/ui/row_list_view.h"

#include <gtest/gtest.h>

namespace zk::ugc_comment_rows_test {

// Pages of 20 roots (two previews each, the first root with 12 replies) up to 60.
Json page(int offset) {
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
    return Json{{"items", items}, {"cursor", offset + 20 < 60 ? std::to_string(offset + 20) : ""}, {"area", area}};
}

TEST(UgcCommentRowsTest, AnAppendedPageMeasuresOnlyItsRowsAndThreadsKeepTheirPlaces) {
    UgcRepository repo([](QString path, Json body, bool) -> QCoro::Task<Result> {
        Json value = Json::object();
        if (path == QLatin1String("/ugc/list")) value = page(QString::fromStdString(body.value("cursor", "")).toInt());
        if (path == QLatin1String("/ugc/replies"))
            value =
                Json{{"items", Json::array({Json{{"postid", "r0-9"}, {"form", 2}, {"root", "r0"}, {"content", "x"}}})},
                     {"cursor", ""}};
        co_return Result::fromMap(Json{{"state", 1}, {"value", value}});
    });
    UgcCommentThreadDeps deps;
    deps.repo = &repo;
    UgcCommentThread thread(1, "88", deps);
    UgcCommentRows rows(thread);
    QObject::connect(&thread, &UgcCommentThread::changed, &rows, &UgcCommentRows::sync);
    RowListView view;
    UgcCommentDelegate delegate(rows);
    delegate.setFont(view.font());
    view.setItemDelegate(&delegate);
    view.setModel(&rows);
    view.resize(420, 700);
    thread.start();
    ASSERT_TRUE(test::spinUntil([&] { return !thread.loading(); }, 30000));
    view.doItemsLayout();

    // 20 roots, 40 previews, 1 thread control (the first root shows 2 of 12), the footer.
    ASSERT_EQ(rows.rowCount(), 62);
    const int control = rows.find("tr0");
    ASSERT_GE(control, 0);
    EXPECT_EQ(rows.rowAt(control).more, 10);
    EXPECT_FALSE(rows.rowAt(control).collapsible);
    EXPECT_EQ(rows.rowAt(rows.find("footer")).more, 3) << "more pages to come";

    const qint64 before = view.measures();
    test::await(thread.loadMore());
    view.doItemsLayout();
    EXPECT_EQ(rows.rowCount(), 62 + 60);
    EXPECT_LE(view.measures() - before, 62) << "the new rows and the footer (busy, then done), not the whole list";

    // A deleted root that keeps replies stays in place as a placeholder a tap does not reach.
    UgcPost root = thread.items()[1];
    thread.removed(root);
    const int at = rows.find(root.postid);
    ASSERT_GE(at, 0);
    EXPECT_TRUE(rows.rowAt(at).post.deleted);
    const QModelIndex index = rows.index(at);
    EXPECT_TRUE(delegate.partRect(view.visualRect(index), index, UgcCommentDelegate::Part::body).isNull());
    EXPECT_TRUE(delegate.partRect(view.visualRect(index), index, UgcCommentDelegate::Part::like).isNull());
    EXPECT_EQ(rows.rowAt(rows.find(root.postid + "-0")).kind, UgcCommentRow::Kind::comment) << "its replies stay";

    // Expanding adds the next replies under the root; the control counts down.
    test::await(thread.expand("r0"));
    EXPECT_EQ(thread.expanded().value("r0").size(), 3);
    EXPECT_EQ(rows.rowAt(rows.find("tr0")).more, 9);
    EXPECT_TRUE(rows.rowAt(rows.find("tr0")).collapsible) << "three shown";
    EXPECT_EQ(rows.find("r0-9"), rows.find("tr0") - 1);
    thread.collapse("r0");
    EXPECT_LT(rows.find("r0-9"), 0);
    EXPECT_EQ(rows.rowAt(rows.find("tr0")).more, 10);
}

}  // namespace zk::ugc_comment_rows_test
