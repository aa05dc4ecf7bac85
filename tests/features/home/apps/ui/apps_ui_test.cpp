/*
 * Drives the widgets of the apps pages with clicks, keys and drags in a shown window that carries
 * an overlay host for the sheets. Replies still come from held calls, so each test can look at a
 * widget before and after an answer. The lists of the fake play the part of the user's own apps
 * and the catalogue: setting them is what makes marks and tiles change. Sheets are opened as
 * detached coroutines that write their result into a local of the test. Expected texts such as
 * apps_no_score are message keys.
 */
#include "features/home/apps/app_detail_state.h"
#include "features/home/apps/apps_fakes.h"
#include "features/home/apps/public_list_controller.h"
#include "features/home/apps/ui/app_edit_sheets.h"
#include "widgets/ui/app_icon_view.h"
#include "features/home/apps/ui/app_info_panel.h"
#include "features/home/apps/ui/public_list_view.h"
#include "core/uncaught_error.h"
#include "support/manual_time.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_star_rating.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "widgets/kit_ports.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace zk::test {
namespace {

class AppsUiTest : public AppsPageFixture {
protected:
    void SetUp() override {
        // A failed ASSERT in the base only leaves the base's SetUp(). The wrapper makes this one
        // stop as well, instead of building a window on a half prepared fixture.
        ASSERT_NO_FATAL_FAILURE(AppsPageFixture::SetUp());
        window = std::make_unique<QWidget>();
        window->resize(480, 800);
        // Created on the window, so it goes away with window.reset() and is never deleted on its
        // own.
        host = new OverlayHost(window.get());
        Registry::instance().bind<OverlayHost>(host);
        kitPorts().overlay = host;  // the kit's sheets open on the app's overlay
        onToast([this](const QString& text, int) { toasts << text; });
        window->show();
    }
    void TearDown() override {
        // The widgets go first, while the registry, the boxes and the fake they may still use
        // exist.
        window.reset();
        AppsPageFixture::TearDown();
    }
    template <typename T = QWidget>
    T* find(const QWidget* root, const QString& name) const {
        return root->findChild<T*>(name);
    }
    // Visible to the user: shown, and not under a hidden parent.
    static bool shown(const QWidget* w) { return w && w->isVisibleTo(w->window()); }

    std::unique_ptr<QWidget> window;
    OverlayHost* host = nullptr;
    QStringList toasts;
    ManualTime time;
};

TEST_F(AppsUiTest, PublicListRowsShowScoresMarksAndTheEmptyText) {
    PublicListController c(apps.actions(), time.source());
    c.onInit();
    auto* view = new PublicListView(c, window.get());
    view->resize(480, 800);
    view->show();
    // The label is there and visible from the start. During loading only its text is missing, so
    // the test checks both apart.
    auto* empty = find<QLabel>(view, QStringLiteral("apps_public_empty"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(shown(empty));
    EXPECT_EQ(empty->text(), QString());  // nothing while loading
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("search_filter")));  // no dictionary: no filter

    // Set before the rows exist, so row 100002 has to be right from its first display and not just
    // after a change.
    apps.mine.set({100002});
    // Maps has no ratings and shows a dash. 4.25 lies exactly between 4.2 and 4.3 and has to come
    // out as 4.3, where rounding half to even would give 4.2.
    QList<PublicApp> list{publicApp(100001, QStringLiteral("Maps")), publicApp(100002, QStringLiteral("Notes"), 4, 4.25)};
    apps.lists[0]->reply(PublicAppsPage{list, 2});
    settleApps();
    EXPECT_FALSE(shown(empty));
    auto* row1 = find(view, QStringLiteral("apps_public_row_100001"));
    auto* row2 = find(view, QStringLiteral("apps_public_row_100002"));
    ASSERT_TRUE(row1 && row2);
    EXPECT_EQ(find<QLabel>(row1, QStringLiteral("apps_row_score"))->text(), QStringLiteral("—"));
    EXPECT_EQ(row1->findChild<AppStarRating*>()->star(1), AppStarRating::Star::empty);
    EXPECT_EQ(find<QLabel>(row2, QStringLiteral("apps_row_score"))->text(), QStringLiteral("4.3"));
    EXPECT_EQ(row2->findChild<AppStarRating*>()->star(1), AppStarRating::Star::full);
    // A row has both the mark and the add button, and shows one of them depending on mine.
    EXPECT_TRUE(shown(find(row2, QStringLiteral("apps_in_mine_100002"))));
    EXPECT_FALSE(shown(find(row2, QStringLiteral("apps_add_100002"))));

    // Adding: the mark changes when the user's list changes; the toast says how it went.
    auto* add = find<QToolButton>(row1, QStringLiteral("apps_add_100001"));
    ASSERT_TRUE(shown(add));
    add->click();
    ASSERT_EQ(apps.adds.size(), 1u);
    EXPECT_EQ(apps.adds[0]->args, 100001);
    // The fake does not add the id by itself, so the test does it, as the service would on
    // success.
    apps.mine.set({100002, 100001});
    apps.adds[0]->reply(true);
    settleApps();
    EXPECT_TRUE(shown(find(row1, QStringLiteral("apps_in_mine_100001"))));
    EXPECT_EQ(toasts, QStringList{QStringLiteral("apps_added")});

    // Tapping a row opens it.
    QTest::mouseClick(row2, Qt::LeftButton, {}, QPoint(60, 20));
    settleApps();
    // The list holds one id, so the earlier click on the add button did not open row 100001 as
    // well.
    EXPECT_EQ(apps.opened, QList<qint64>{100002});

    // A reload with nothing found shows the empty text.
    c.reload();
    apps.lists[1]->reply(PublicAppsPage{});
    settleApps();
    EXPECT_TRUE(shown(empty));
    EXPECT_EQ(empty->text(), QStringLiteral("apps_public_empty"));
}

TEST_F(AppsUiTest, TheFilterSheetPicksACategoryOnConfirmOnly) {
    FakeDict dict;
    // Registry, kit and controller all get the same dictionary, so the one bump() below reaches
    // whichever of them listens.
    Registry::instance().bind<DictService>(&dict);
    kitPorts().dicts = &dict;  // the kit's dictionaries
    PublicListController c(apps.actions(), time.source(), &dict);
    c.onInit();
    auto* view = new PublicListView(c, window.get());
    view->show();
    apps.lists[0]->reply(PublicAppsPage{});
    settleApps();
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("search_filter")));
    // The clock is manual, so this query stays pending until advance(300). The filter button
    // therefore appears while typed text is still waiting to be sent.
    QTest::keyClicks(find<QLineEdit>(view, QStringLiteral("apps_search")), QStringLiteral("to"));

    // The dictionary arrives after the page: the filter button shows, the text stays.
    dict.trees[QStringLiteral("apps_category")] = std::make_shared<DictTree>(DictTree{
        QStringLiteral("apps_category"), {}, 1,
        {DictItem{QStringLiteral("7"), QStringLiteral("Games")}, DictItem{QStringLiteral("8"), QStringLiteral("Tools")}}});
    // Filling trees alone notifies nobody. The revision is what the view can observe.
    dict.bump();
    settleApps();
    ASSERT_TRUE(view->findChild<QWidget*>(QStringLiteral("search_filter")));
    EXPECT_EQ(find<QLineEdit>(view, QStringLiteral("apps_search"))->text(), QStringLiteral("to"));
    time.advance(300);
    ASSERT_EQ(apps.lists.size(), 2u);
    EXPECT_EQ(apps.lists[1]->args.q, QStringLiteral("to"));
    apps.lists[1]->reply(PublicAppsPage{});
    settleApps();
    // Drops the answered first page, which leaves the request for "to" as call 0 and a count of 1.
    apps.lists.pop_front();  // the cases below count from here

    // Dismissed: nothing changes.
    openPublicFilter(view, c);
    auto* sheet = find(window.get(), QStringLiteral("apps_filter_sheet"));
    ASSERT_TRUE(sheet);
    // Leaves through the close button, so the count has to stay at 1.
    find<QToolButton>(sheet, QStringLiteral("apps_filter_close"))->click();
    settleApps();
    EXPECT_EQ(apps.lists.size(), 1u);

    // Confirmed after a pick: one request for the category.
    openPublicFilter(view, c);
    // The top overlay is the sheet just opened. A search by name could not tell it from an earlier
    // sheet still in the tree.
    sheet = host->top()->content();
    QAbstractButton* chip = nullptr;
    // Found by its label. "Tools" belongs to code 8, which is the category the request must carry.
    for (auto* b : sheet->findChildren<QAbstractButton*>())
        if (b->text() == QStringLiteral("Tools")) chip = b;
    ASSERT_TRUE(chip);
    chip->click();
    find<QPushButton>(sheet, QStringLiteral("apps_filter_confirm"))->click();
    settleApps();
    // One request more than before, for the pick and the confirm together. No clock step is
    // needed: a category is not delayed the way typed text is.
    ASSERT_EQ(apps.lists.size(), 2u);
    EXPECT_EQ(apps.lists[1]->args.categoryId, 8);

    // Reset and confirm: categoryid 0.
    openPublicFilter(view, c);
    sheet = host->top()->content();
    // The category in force is 8, so going back to none is a change and sends a request.
    find<QPushButton>(sheet, QStringLiteral("apps_filter_reset"))->click();
    find<QPushButton>(sheet, QStringLiteral("apps_filter_confirm"))->click();
    settleApps();
    ASSERT_EQ(apps.lists.size(), 3u);
    EXPECT_EQ(apps.lists[2]->args.categoryId, 0);
}

TEST_F(AppsUiTest, PanelGridMarksAndEmptyState) {
    // The panel has no controller and sends no list request. It reads publicApps and mine of the
    // actions and follows their changes.
    auto* panel = new PublicPanel(apps.actions(), {}, window.get());
    panel->show();
    EXPECT_TRUE(find(panel, QStringLiteral("apps_public_empty")));
    apps.mine.set({100002});
    apps.publicApps.set({publicApp(100001, QStringLiteral("Maps")), publicApp(100002, QStringLiteral("Notes"), 2, 3)});
    settleApps();
    auto* t1 = find(panel, QStringLiteral("apps_tile_100001"));
    auto* t2 = find(panel, QStringLiteral("apps_tile_100002"));
    ASSERT_TRUE(t1 && t2);
    // The tile is checked for the presence of the icon, unlike a list row, where both marks exist
    // and one is hidden.
    EXPECT_TRUE(t1->findChild<QWidget*>(QStringLiteral("icon-add")));
    EXPECT_FALSE(t2->findChild<QWidget*>(QStringLiteral("icon-add")));  // already in the list
    // The score is searched among all label texts of the tile. The average of 3 has to read "3.0",
    // with its decimal.
    QStringList texts1;
    for (auto* l : t1->findChildren<QLabel*>()) texts1 << l->text();
    EXPECT_TRUE(texts1.contains(QStringLiteral("apps_no_score")));
    QStringList texts2;
    for (auto* l : t2->findChildren<QLabel*>()) texts2 << l->text();
    EXPECT_TRUE(texts2.contains(QStringLiteral("3.0")));

    QTest::mouseClick(t1->findChild<QWidget*>(QStringLiteral("icon-add")), Qt::LeftButton);
    ASSERT_EQ(apps.adds.size(), 1u);
    // mine was not changed either, so the tile has no reason to lose its add icon. The toast is
    // the one sign of the refusal.
    apps.adds[0]->reply(false);  // refused: the mark stays
    settleApps();
    EXPECT_EQ(toasts, QStringList{QStringLiteral("apps_add_failed")});
    EXPECT_TRUE(t1->findChild<QWidget*>(QStringLiteral("icon-add")));
}

TEST_F(AppsUiTest, InfoPanelShowsStatisticsAndRates) {
    PublicApp app = publicApp(100001, QStringLiteral("Maps"));
    app.clicks = 12;
    auto* panel = new AppInfoPanel(app, apps.actions(), window.get());
    panel->show();
    // A rank of 0 creates no rank widget at all, while the clicks are shown with their number.
    EXPECT_FALSE(find(panel, QStringLiteral("apps_rank")));  // rank 0
    EXPECT_EQ(find<QLabel>(panel, QStringLiteral("apps_score_value"))->text(), QStringLiteral("apps_no_score"));
    EXPECT_EQ(find<QLabel>(panel, QStringLiteral("apps_clicks_value"))->text(), QStringLiteral("12"));
    // Also passes if the line does not exist yet. The check after the reply requires it to be
    // there and visible.
    EXPECT_FALSE(shown(find(panel, QStringLiteral("apps_last_line"))));

    auto* stars = find<AppStarRating>(panel, QStringLiteral("apps_stars"));
    ASSERT_TRUE(stars);
    // Gives the widget its natural size, so that the click position below falls on a star whatever
    // the panel's layout did.
    stars->resize(stars->sizeHint());
    // 3.5 cells from the left is the middle of the fourth cell, as it spans 3 to 4. The score sent
    // is therefore 4.
    QTest::mouseClick(stars, Qt::LeftButton, {}, QPoint(int(stars->cellWidth() * 3.5), stars->height() / 2));
    ASSERT_EQ(apps.scores.size(), 1u);
    EXPECT_EQ(apps.scores[0]->args.second, 4);
    // Checked before the reply: the stars follow the tap at once.
    EXPECT_EQ(stars->current(), 4);
    apps.scores[0]->reply(AppScore{4, 1, 4});
    settleApps();
    EXPECT_EQ(find<QLabel>(panel, QStringLiteral("apps_score_value"))->text(), QStringLiteral("4.0"));
    EXPECT_TRUE(shown(find(panel, QStringLiteral("apps_last_line"))));
}

TEST_F(AppsUiTest, AppSheetStaysOpenForBlanksAndAnswersTheForm) {
    MiniApp app;
    app.id = 100007;
    app.name = QStringLiteral("Notes");
    app.url = QStringLiteral("https://notes.example/");
    // Two layers: the outer optional stays empty while the sheet is open, and the inner one is the
    // result of editApp() itself.
    std::optional<std::optional<AppEditAnswer>> answer;
    // Everything is passed as a parameter, because parameters are copied into the coroutine's
    // frame while captures would stay in the lambda object.
    auto run = [](QPointer<QWidget> ctx, MiniApp app, AppsActions a,
                  std::optional<std::optional<AppEditAnswer>>* out) -> QCoro::Task<> {
        auto open = editApp(ctx, app, a, {});
        *out = co_await open;
    };
    // Started without waiting, since the test has to click in the sheet before the coroutine can
    // finish. The answer must stay alive until then.
    runDetached(run(window.get(), app, apps.actions(), &answer));
    settleApps();
    auto* sheet = find<AppFormSheet>(window.get(), QStringLiteral("apps_edit_app"));
    ASSERT_TRUE(sheet);
    auto* name = find<QLineEdit>(sheet, QStringLiteral("apps_name"));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), QStringLiteral("Notes"));
    // Three spaces are trimmed to nothing, so saving is refused without a message and the sheet
    // keeps waiting.
    name->setText(QStringLiteral("   "));
    find<QPushButton>(sheet, QStringLiteral("apps_save"))->click();
    settleApps();
    EXPECT_FALSE(answer);  // still open
    EXPECT_TRUE(toasts.isEmpty());
    // Trimming takes the outer spaces and keeps the inner one, which gives "Notes 2". The icon in
    // the answer is empty, as none was uploaded.
    name->setText(QStringLiteral(" Notes 2 "));
    find<QPushButton>(sheet, QStringLiteral("apps_save"))->click();
    settleApps();
    ASSERT_TRUE(answer && *answer);
    EXPECT_EQ(**answer, (AppEditAnswer{QString(), QStringLiteral("Notes 2"), false, QString(),
                                       QStringLiteral("https://notes.example/")}));
}

// The list sheet over catalogue entries, as the services page opens it through its ports.
TEST_F(AppsUiTest, ListSheetDragsRemovesAndAnswersTheIdsLeft) {
    ServiceItem wallet;
    wallet.id = 1;
    wallet.name = QStringLiteral("Wallet");
    wallet.icon = QStringLiteral("account_balance_wallet");
    ServiceItem notices = wallet;
    notices.id = 2;
    notices.name = QStringLiteral("Notices");
    notices.icon = QStringLiteral("notifications");
    MiniApp maps;
    maps.id = 100001;
    maps.name = QStringLiteral("Maps");
    // Two services and one app, so both kinds of row appear in one sheet. Their order here is the
    // starting order of the rows.
    const QList<ServiceEntry> entries{ServiceEntry::ofItem(wallet), ServiceEntry::ofItem(notices), ServiceEntry::ofApp(maps)};
    using Answer = std::optional<std::optional<QList<qint64>>>;
    auto run = [](QPointer<QWidget> ctx, QList<ServiceEntry> entries, Answer* out) -> QCoro::Task<> {
        auto open = editMine(ctx, entries);
        *out = co_await open;
    };
    // Used for two separate runs. The pointer goes to a local of the test, which the coroutine
    // fills when the sheet closes.
    const auto openSheet = [&](Answer* answer) {
        runDetached(run(window.get(), entries, answer));
        settleApps();
        return find(window.get(), QStringLiteral("apps_edit_mine"));
    };

    // Rows show the plain service icon: a service's glyph, an app's own icon.
    Answer answer;
    QWidget* sheet = openSheet(&answer);
    ASSERT_TRUE(sheet);
    // The absent AppIconView tells a service's glyph from the picture of an app.
    EXPECT_FALSE(find(sheet, QStringLiteral("apps_mine_row_1"))->findChild<AppIconView*>());
    EXPECT_TRUE(find(sheet, QStringLiteral("apps_mine_row_100001"))->findChild<AppIconView*>());
    // Dragging the first row's handle two rows down drops it there.
    QWidget* handle = find(sheet, QStringLiteral("apps_mine_drag_1"));
    ASSERT_TRUE(handle);
    // Measured on the row, so the drag covers two whole rows whatever height the theme gives them.
    const int row = find(sheet, QStringLiteral("apps_mine_row_1"))->height();
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(10, 10));
    // Positions are relative to the handle, so adding two row heights means two rows down. The
    // order 1, 2, 100001 becomes 2, 100001, 1, and removing 2 afterwards leaves 100001, 1.
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(10, 10 + 2 * row));
    settleApps();
    find<QToolButton>(sheet, QStringLiteral("apps_mine_remove_2"))->click();
    settleApps();
    find<QPushButton>(sheet, QStringLiteral("services_done"))->click();
    settleApps();
    ASSERT_TRUE(answer && *answer);
    EXPECT_EQ(**answer, (QList<qint64>{100001, 1}));

    // Removing every row answers an empty list.
    Answer emptied;
    // Starts from the same entries as before: the drag and the removal of the first run worked on
    // the sheet's own rows, so all three ids are there again.
    sheet = openSheet(&emptied);
    ASSERT_TRUE(sheet);
    for (qint64 id : {1, 2, 100001}) {
        // Each button is looked up anew after the loop has settled, because a removal can change
        // the rows that follow.
        find<QToolButton>(sheet, QStringLiteral("apps_mine_remove_%1").arg(id))->click();
        settleApps();
    }
    EXPECT_FALSE(find(sheet, QStringLiteral("apps_mine_row_1")));
    find<QPushButton>(sheet, QStringLiteral("services_done"))->click();
    settleApps();
    // The inner optional must be present. An empty list is a real answer here and not the same as
    // a sheet that gave none.
    ASSERT_TRUE(emptied && *emptied);
    EXPECT_TRUE((*emptied)->isEmpty());
}

}  // namespace
}  // namespace zk::test
