// The muted users' page as drawn: the notice with its swipe hint, one row per
// user (a gone account by its own text), a long press that removes the row,
// and the empty state once nobody is left (pictured light and dark).
#include "page_parts/content/ugc/ui/ugc_rel_list_view.h"

#include "core/cache/resident_cache.h"
#include "page_parts/content/ugc/ugc_rel_controller.h"
#include "repositories/content/ugc/ugc_repository.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "page_parts/content/ugc_acts/ugc_skinned.h"
#include "widgets/ui/app_swipe_delete.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace zk::ugc_rel_view_test {

using UgcRelViewTest = test::UgcSkinnedTest;

// Each pass of the loop builds its own clock, cache, repository, controller and view, so the rows
// removed in the light pass are back for the dark one. The skin is set before the view exists, so
// the page is built under it.
TEST_F(UgcRelViewTest, RowsNoticeRemovalAndTheEmptyState) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        skin(dark ? Skins::dark : Skins::light);
        test::ManualClock clock;
        ResidentCache cache(&clock);
        QStringList paths;
        // One handler answers both the list and the removals. An unmute gets state 1 with an empty
        // object as its value, which is enough for the row to go.
        UgcRepository repo([&paths](QString path, Json, bool) -> QCoro::Task<Result> {
            paths << path;
            Json value = Json::object();
            // The third entry has no userid, only a ref, so its row is named by "ref:" and that
            // ref: ugc_rel-ref:r9 beside ugc_rel-u1 and ugc_rel-u2.
            if (path == QLatin1String("/ugc/mutes"))
                value = Json{{"items",
                              {{{"userid", "u1"}, {"sn", "100231"}, {"name", "Mira Tan"}},
                               {{"userid", "u2"}, {"sn", "100877"}, {"name", "Jonas Berg"}},
                               {{"gone", true}, {"ref", "r9"}}}},
                             {"cursor", ""}};
            co_return Result::fromMap(Json{{"state", 1}, {"value", value}});
        });
        UgcRelController c(UgcRelKind::mute,
                           {&repo, &cache, ResidentZone{QStringLiteral("ugc_rel"), 300'000, 2}, {}, {}});
        UgcRelListView view(c, {}, [] {});
        c.start();
        view.resize(420, 560);
        view.show();
        // The rows appear only once the load has ended and the event loop has run, so look nothing
        // up before this wait.
        ASSERT_TRUE(test::spinUntil([&] { return view.findChild<QWidget*>(QStringLiteral("ugc_rel-u1")); }));
        for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
        const QWidget* notice = view.findChild<QWidget*>(QStringLiteral("ugc_rel_notice"));
        ASSERT_TRUE(notice);
        bool hint = false;
        for (const QLabel* l : notice->findChildren<QLabel*>())
            hint = hint || l->text().contains(zk::tr(QStringLiteral("ugc_rel_swipe_hint")));
        EXPECT_TRUE(hint);
        QWidget* gone = view.findChild<QWidget*>(QStringLiteral("ugc_rel-ref:r9"));
        ASSERT_TRUE(gone);
        // Compared whole, unlike the hint above, which may be part of a longer label.
        bool goneText = false;
        for (const QLabel* l : gone->findChildren<QLabel*>())
            goneText = goneText || l->text() == zk::tr(QStringLiteral("ugc_gone_user"));
        EXPECT_TRUE(goneText);
        view.grab().save(test::shotPath(dark ? QStringLiteral("ugc_mutes_dark") : QStringLiteral("ugc_mutes_light")));

        // The row's action removes it; with the last one gone the empty state shows.
        for (const QString& id : {QStringLiteral("u1"), QStringLiteral("u2"), QStringLiteral("ref:r9")}) {
            // Looked up by class as well as name: findChild gives null if the widget of that name
            // is no AppSwipeDelete, so the assertion covers both.
            auto* row = view.findChild<AppSwipeDelete*>(QStringLiteral("ugc_rel-") + id);
            ASSERT_TRUE(row) << id.toStdString();
            row->open();
            row->action()->click();
            // findChild still finds a widget that merely waits for deleteLater, so this ends only
            // when the row has really left the view's tree.
            ASSERT_TRUE(test::spinUntil([&] { return !view.findChild<QWidget*>(QStringLiteral("ugc_rel-") + id); }));
        }
        // One call per row, the gone account included, though it has no userid to send. The list's
        // own request is in paths too but doesn't match.
        EXPECT_EQ(paths.count(QStringLiteral("/ugc/unmute")), 3);
        ASSERT_TRUE(test::spinUntil([&] { return view.findChild<QWidget*>(QStringLiteral("ugc_rel_empty")); }));
        // The notice stays on the empty page; only its swipe hint goes, as there is no row left to
        // swipe.
        for (const QLabel* l : view.findChild<QWidget*>(QStringLiteral("ugc_rel_notice"))->findChildren<QLabel*>())
            EXPECT_FALSE(l->text().contains(zk::tr(QStringLiteral("ugc_rel_swipe_hint"))));
        if (!dark) view.grab().save(test::shotPath(QStringLiteral("ugc_mutes_empty_light")));
    }
}

// Controller and view are the classes of the muted page; the kind alone decides the path asked and
// the page's object name.
TEST_F(UgcRelViewTest, TheBlockedListIsTheSamePageOfItsOwnKind) {
    test::ManualClock clock;
    ResidentCache cache(&clock);
    QStringList paths;
    UgcRepository repo([&paths](QString path, Json, bool) -> QCoro::Task<Result> {
        paths << path;
        co_return Result::fromMap(Json{
            {"state", 1},
            {"value", {{"items", {{{"userid", "u5"}, {"sn", "100950"}, {"name", "Kai Wong"}}}}, {"cursor", ""}}}});
    });
    UgcRelController c(UgcRelKind::block, {&repo, &cache, ResidentZone{QStringLiteral("ugc_rel"), 300'000, 2}, {}, {}});
    UgcRelListView view(c, {}, [] {});
    c.start();
    view.resize(420, 360);
    view.show();
    ASSERT_TRUE(test::spinUntil([&] { return view.findChild<QWidget*>(QStringLiteral("ugc_rel-u5")); }));
    // Comparing the whole list also proves that one request was made and that the mutes were not
    // asked for.
    EXPECT_EQ(paths, QStringList{"/ugc/blocks"});
    EXPECT_EQ(view.objectName(), QStringLiteral("ugc_blocks_page"));
    for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
    view.grab().save(test::shotPath(QStringLiteral("ugc_blocks_light")));
}

}  // namespace zk::ugc_rel_view_test
