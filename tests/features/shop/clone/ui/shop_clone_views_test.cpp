// The clone pages drawn offscreen over the test peer with the English pack:
// the wizard for a new store and for an import (the start button waits for a
// check that applies; a switch flipped after it turns the check into a
// re-check with the stale notice), the job page while it runs, when it
// stopped and when it is done, the report, the job list, the pick page and
// the overwrite sheet, the console's clone card for the owner and for staff,
// and the template picker and preview. Pictures go to ZK_TEST_SHOTS when it is
// set (docs/screens/shop/clone/README.md).
#include "features/shop/clone/shop_clone_list_controllers.h"
#include "features/shop/clone/shop_clone_pick_controller.h"
#include "features/shop/clone/ui/shop_clone_job_view.h"
#include "features/shop/clone/ui/shop_clone_list_views.h"
#include "features/shop/clone/ui/shop_clone_pick_view.h"
#include "features/shop/clone/ui/shop_clone_view.h"
#include "page_parts/shop/clone/shop_clone_card_controller.h"
#include "page_parts/shop/clone/shop_industry_pick.h"
#include "page_parts/shop/clone/ui/shop_clone_manage_card.h"
#include "page_parts/shop/clone/ui/shop_industry_views.h"

#include "core/registry.h"
#include "core/translator.h"
#include "locales/locales.h"
#include "features/shop/clone/clone_fixture.h"
#include "themes/theme_data.h"
#include "themes/themes.h"
#include "widgets/ui/app_switch.h"
#include "support/english_pack.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace zk::test {

namespace shop_clone_views_test_detail {

using EnglishTexts = ::zk::test::EnglishPack;

// Themes must already be in the registry, since find looks it up there. The palette and style
// sheet are set on the application by hand, so each widget built afterwards takes them on.
void skin(Skins s) {
    find<Themes>().updateTheme(s);
    const ThemeData& theme = themeDataOf(s);
    QApplication::setPalette(theme.palette);
    qApp->setStyleSheet(theme.styleSheet);
}

// Runs six rounds because handling one event can queue the next: an answer resumes a task, which
// changes state, which redraws the view. It waits for no condition, so work that needs more rounds
// would not be done yet.
void settle() {
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
}

// Grabs the page at a phone's width, tall enough for its scrolling body.
void shoot(QWidget& w, const QString& name, int height = 900) {
    // The widget is sized and shown before the events run, so that layout has happened by the time
    // it is grabbed. It also stays shown afterwards, which matters to callers that ask isVisible.
    w.resize(420, height);
    w.show();
    settle();
    w.grab().save(shotPath(name));
}

// findChild searches the whole tree below root, hidden widgets included, and gives null when no
// descendant has both the name and the type. The tests therefore use it to prove absence as well,
// with QWidget standing for a widget of whatever class.
template <typename T>
T* named(QWidget& root, const QString& name) {
    return root.findChild<T*>(name);
}

}  // namespace shop_clone_views_test_detail

using namespace shop_clone_views_test_detail;

class ShopCloneViewsTest : public ShopCloneFixture {
protected:
    // Themes goes into the registry before skin runs, because skin fetches it from there.
    void SetUp() override {
        ShopCloneFixture::SetUp();
        Registry::instance().bind<Translator>(&texts);
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
        skin(Skins::light);
    }
    // The registry is shared by the whole process and holds a bare pointer to the texts member, so
    // it is unbound here before the fixture object goes away.
    void TearDown() override {
        Registry::instance().remove<Themes>({}, true);
        Registry::instance().bind<Translator>(nullptr);
        // The style sheet belongs to the application and would otherwise carry over into whichever
        // test runs next.
        qApp->setStyleSheet(QString());
    }
    // Takes a wizard from setup to a started job and returns the id opened last. Mode 1 makes a
    // new store, mode 2 imports into store 1006. The result is empty when a step failed or no job
    // page was opened, so callers assert on it first.
    QString startedJob(qint64 mode, std::optional<peer::ClonePeer::StopAt> stop = std::nullopt) {
        auto w = wizard(ShopCloneSetup{1, QStringLiteral("1001"), std::nullopt, mode,
                                       mode == 2 ? QStringLiteral("1006") : QString()});
        // Only a new store needs a name. All source locations are left out of the build, so no
        // place has to be filled in as the wizard test does.
        if (mode == 1) {
            fillNewStore(*w, QStringLiteral("Kopi Kampung Two"));
            for (const ShopCloneSrcLocation& l : *w->form().srcLocs) w->setLocBuild(l.id, false);
        }
        // This has to be set before the start, when the peer creates the job. It is assigned on
        // every call, so a job without a stop also clears a value left from an earlier one.
        shop.clones.stopNext = stop;
        checkAndStart(*w);
        // A failed ASSERT inside a helper only leaves that helper, so the failure has to be looked
        // for here before going on.
        if (HasFatalFailure()) return {};
        return opened.isEmpty() ? QString() : opened.last();
    }

    EnglishTexts texts;
};

TEST_F(ShopCloneViewsTest, TheWizardStartsOnlyAfterACheckThatStillApplies) {
    auto c = wizard(ShopCloneSetup{1, QStringLiteral("1001"), std::nullopt, 1, QString()});
    ShopCloneView view(*c);
    settle();
    auto* start = named<QPushButton>(view, "shop_clone_start");
    ASSERT_TRUE(start);
    // No check has run yet, so there is nothing the start could rest on.
    EXPECT_FALSE(start->isEnabled());
    shoot(view, "wizard_new_top", 1400);
    // A layout aid that fails nothing: with the variable set, it prints the visible widgets whose
    // minimum width hint is over 360, close to the 420 the page is drawn at. It has to follow
    // shoot, because isVisible is true only once the view is shown.
    if (qEnvironmentVariableIsSet("ZK_CLONE_WIDE"))
        for (QWidget* w : view.findChildren<QWidget*>())
            if (w->isVisible() && w->minimumSizeHint().width() > 360)
                qWarning() << w->metaObject()->className() << w->objectName() << w->minimumSizeHint().width();
    fillNewStore(*c, QStringLiteral("Kopi Kampung Two"));
    // Location 1 is the only one still to be built, and it gets its coordinates and address below,
    // before the check.
    for (const ShopCloneSrcLocation& l : *c->form().srcLocs)
        if (l.id != QLatin1String("1")) c->setLocBuild(l.id, false);
    ShopPlace place;
    place.lat = "3.130";
    place.lon = "101.671";
    place.region1 = "Kuala Lumpur";
    place.address = "Jalan Telawi 3";
    c->setLocPlace(QStringLiteral("1"), place);
    test::await(c->runCheck());
    settle();
    // The button is looked up again because the check may have made the view rebuild its widgets,
    // which would leave the earlier pointer dangling.
    start = named<QPushButton>(view, "shop_clone_start");
    ASSERT_TRUE(start);
    EXPECT_TRUE(start->isEnabled());
    // An ASSERT rather than an EXPECT, since the scrolling below passes this same widget on and
    // must not get null.
    ASSERT_TRUE(named<QWidget>(view, "shop_clone_counts"));
    EXPECT_TRUE(named<QWidget>(view, "shop_clone_count_stores")) << "a new store counts itself";
    EXPECT_TRUE(named<QWidget>(view, "shop_clone_licenses"));
    EXPECT_FALSE(named<QWidget>(view, "shop_clone_check_stale"));
    if (auto* scroll = named<QScrollArea>(view, "shop_clone_form"))
        scroll->ensureWidgetVisible(named<QWidget>(view, "shop_clone_counts"));
    shoot(view, "wizard_new_checked", 1400);

    auto* stocks = named<AppSwitch>(view, "shop_clone_part_stocks");
    ASSERT_TRUE(stocks);
    // Clicks the widget instead of calling the controller, so the way from the switch to the form
    // is tested too.
    stocks->click();
    settle();
    EXPECT_FALSE(named<QPushButton>(view, "shop_clone_start")->isEnabled());
    EXPECT_EQ(named<QPushButton>(view, "shop_clone_check")->text(), zk::tr("shopcln_recheck"));
    EXPECT_TRUE(named<QWidget>(view, "shop_clone_check_stale"));
}

// Store 1006 is the target, so the page maps source locations onto existing ones, and fields such
// as the new store's name must be absent.
TEST_F(ShopCloneViewsTest, AnImportOffersTheTargetsLocationsAndTheOverwriteChoice) {
    auto c = wizard(ShopCloneSetup{1, QStringLiteral("1001"), std::nullopt, 2, QStringLiteral("1006")});
    ShopCloneView view(*c);
    settle();
    EXPECT_TRUE(named<QWidget>(view, "shop_clone_target"));
    EXPECT_TRUE(named<QWidget>(view, "shop_clone_map_1"));
    EXPECT_TRUE(named<QWidget>(view, "shop_clone_overwrite"));
    EXPECT_FALSE(named<QWidget>(view, "shop_clone_name_en")) << "an import asks nothing of a new store";
    c->setPart(QStringLiteral("cfields"), false);
    test::await(c->runCheck());
    settle();
    // The opposite of the wizard for a new store, where this same count must appear.
    EXPECT_FALSE(named<QWidget>(view, "shop_clone_count_stores"));
    EXPECT_TRUE(named<QWidget>(view, "shop_clone_warn_0"));
    shoot(view, "wizard_import", 1500);

    // Both hours and logo are passed in, yet only hours comes back, so ticked does not simply echo
    // what the sheet was given.
    ShopCloneOverwriteSheet sheet(c->form().overwriteItems(), {QStringLiteral("hours"), QStringLiteral("logo")});
    EXPECT_EQ(sheet.ticked(), QStringList{"hours"});
    shoot(sheet, "overwrite_sheet", 620);
}

TEST_F(ShopCloneViewsTest, TheJobPageShowsItsStepsAndTheButtonsThatApply) {
    const QString running = startedJob(2);
    ASSERT_FALSE(running.isEmpty());
    // Seven ticks move the peer's job along but leave it unfinished, so it can still be cancelled
    // and has no store button yet.
    for (int i = 0; i < 7; ++i) shop.clones.tick();
    ShopCloneJobController page(jobDeps(), running);
    page.start();
    ShopCloneJobView view(page);
    settle();
    EXPECT_TRUE(named<QWidget>(view, "shop_clone_job_cancel"));
    EXPECT_FALSE(named<QWidget>(view, "shop_clone_job_store"));
    shoot(view, "job_running", 1250);

    // A second job, this time for a new store, which the peer stops partway. The twelve ticks have
    // to be enough to reach that stop.
    const QString stopped = startedJob(1, peer::ClonePeer::StopAt{60, 5});
    ASSERT_FALSE(stopped.isEmpty());
    for (int i = 0; i < 12; ++i) shop.clones.tick();
    ShopCloneJobController stoppedPage(jobDeps(), stopped);
    stoppedPage.start();
    ShopCloneJobView stoppedView(stoppedPage);
    settle();
    EXPECT_TRUE(named<QWidget>(stoppedView, "shop_clone_job_stopped"));
    EXPECT_TRUE(named<QWidget>(stoppedView, "shop_clone_job_retry"));
    EXPECT_TRUE(named<QWidget>(stoppedView, "shop_clone_job_abandon"));
    shoot(stoppedView, "job_stopped", 1400);

    // Finishing the job changes only the peer, so the page is told to refresh. The controller and
    // view are the ones from the running state, which proves that an open page swaps its cancel
    // button for the report and store buttons.
    runToEnd(running);
    page.refresh();
    settle();
    ASSERT_TRUE(named<QPushButton>(view, "shop_clone_job_report"));
    EXPECT_TRUE(named<QWidget>(view, "shop_clone_job_store"));
    EXPECT_FALSE(named<QWidget>(view, "shop_clone_job_cancel"));
    // The expected label takes its number from the job itself, so the test does not depend on how
    // many issues the peer reports.
    EXPECT_EQ(named<QPushButton>(view, "shop_clone_job_report")->text(),
              zk::tr("shopcln_report_n", {{"n", QString::number(page.state().get().job->issuesN)}}));
    // A skin change builds the pages anew.
    skin(Skins::dark);
    {
        // A second view over the same controller. The block destroys it before the skin goes back
        // to light.
        ShopCloneJobView dark(page);
        shoot(dark, "job_done_dark", 1400);
    }
    skin(Skins::light);

    ShopCloneReportDeps rd;
    rd.issues = [this](QString id, QString cursor, qint64 level) {
        return api.issues(std::move(id), std::move(cursor), level);
    };
    // The report is built from the job the page holds, so it has to come after the refresh that
    // brought in the finished one.
    ShopCloneReportController report(rd, *page.state().get().job);
    report.start();
    ShopCloneReportView reportView(report, {}, [] {});
    settle();
    EXPECT_TRUE(named<QWidget>(reportView, "shop_clone_issue_0"));
    EXPECT_TRUE(named<QWidget>(reportView, "shop_clone_report_publish"));
    shoot(reportView, "report", 760);

    ShopCloneListDeps ld;
    ld.list = [this](QString cursor) { return api.list(std::move(cursor)); };
    ShopCloneListController list(ld);
    list.start();
    ShopCloneListView listView(list, {});
    settle();
    // The row's object name ends in the job id, which ties it to the first job rather than to
    // whichever row happens to be there.
    EXPECT_TRUE(named<QWidget>(listView, "shop_clone_list_" + running));
    shoot(listView, "job_list", 560);
}

TEST_F(ShopCloneViewsTest, ThePickPageTicksSectionsWithTheirChildrenAndLocksTheirProducts) {
    ShopClonePickDeps d;
    d.tree = [this](qint64 kind, QString m, QString i, QString keyword, QString cursor) {
        return api.sourceTree(kind, std::move(m), std::move(i), std::move(keyword), std::move(cursor));
    };
    ShopClonePickArgs args;
    args.merchantid = QStringLiteral("1001");
    args.limit = 10;
    ShopClonePickController c(d, args);
    c.start();
    ShopClonePickView view(c, {});
    settle();
    ASSERT_TRUE(c.state().get().loaded);
    // Taken before the toggle, so the loop below can go through the rows and look for each child
    // of the ticked section in the new selection.
    const auto rows = c.sectionRows();
    ASSERT_GE(rows.size(), 2);
    const QString top = rows.first().first.key;
    c.toggleSection(top, true);
    settle();
    for (const auto& [section, child] : rows)
        if (section.parentKey == top)
            EXPECT_TRUE(c.state().get().sections.contains(section.key)) << section.key.toStdString();
    // The limit was set to 10, and ticking the first section is enough to pass it. The tick is not
    // refused; going over is only reported.
    EXPECT_TRUE(c.overLimit()) << "the counter turns red over the limit";
    shoot(view, "pick_sections", 760);
    c.setTab(1);
    settle();
    const ShopCloneTreeProduct& first = c.state().get().tree.products.first();
    auto* box = named<QWidget>(view, "shop_clone_pick_prod_" + first.key + "_box");
    ASSERT_TRUE(box);
    // Compares the view with the controller's own rule instead of a fixed value, so the box has to
    // follow productLocked either way.
    EXPECT_EQ(box->isEnabled(), !c.productLocked(first));
    shoot(view, "pick_products", 760);
}

TEST_F(ShopCloneViewsTest, TheConsoleCardLetsOnlyTheOwnerSwitchAndAlwaysOffersBothClones) {
    ShopManage store;
    store.merchantid = QStringLiteral("1001");
    store.version = QStringLiteral("1");
    store.clonable = true;
    store.cloneCount = 3;
    store.my.rel = 1;
    int saves = 0;
    ShopCloneCardDeps d;
    // Stands in for the save request: it counts the call and answers at once with state 1, without
    // the peer.
    d.saveManage = [&saves](Json) -> QCoro::Task<Result> {
        ++saves;
        co_return Result::fromMap(Json{{"state", 1}, {"value", Json::object()}});
    };
    auto* owner = new ShopCloneManageCard(new ShopCloneCardController(d, store));
    std::unique_ptr<QWidget> ownerHolder(owner);
    settle();
    ASSERT_TRUE(named<AppSwitch>(*owner, "shop_manage_clonable"));
    EXPECT_TRUE(named<AppSwitch>(*owner, "shop_manage_clonable")->isEnabled());
    // With a clone count of 3 the line under the switch shows that number. The staff card below
    // has no count and shows the hint instead.
    EXPECT_EQ(named<QLabel>(*owner, "shop_manage_clonable_sub")->text(), zk::tr("shopcln_clone_count", {{"n", "3"}}));
    named<AppSwitch>(*owner, "shop_manage_clonable")->click();
    settle();
    EXPECT_EQ(saves, 1) << "turning it off saves at once";
    shoot(*owner, "console_card_owner", 330);

    // The same record now describes staff. Even holding the settings permission, they find the
    // switch disabled, while both clone buttons stay although the store is not clonable.
    store.my.rel = 2;
    store.my.perms = {QStringLiteral("settings")};
    store.clonable = false;
    store.cloneCount.reset();
    auto* staff = new ShopCloneManageCard(new ShopCloneCardController(d, store));
    std::unique_ptr<QWidget> staffHolder(staff);
    settle();
    EXPECT_FALSE(named<AppSwitch>(*staff, "shop_manage_clonable")->isEnabled());
    EXPECT_EQ(named<QLabel>(*staff, "shop_manage_clonable_sub")->text(), zk::tr("shopcln_clonable_hint"));
    EXPECT_TRUE(named<QWidget>(*staff, "shop_manage_clone_this"));
    EXPECT_TRUE(named<QWidget>(*staff, "shop_manage_import_here"));
    EXPECT_TRUE(shopCloneCardVisible(store));
    // Only the state changes between the two calls, so state 3 alone is what hides the card.
    store.state = 3;
    EXPECT_FALSE(shopCloneCardVisible(store));
}

TEST_F(ShopCloneViewsTest, TheTemplatePickerAndPreviewShowATemplateInFull) {
    const ShopCloneSources sources = test::await(api.sources());
    ASSERT_EQ(sources.industries.size(), 2);
    // The callback for using a template answers false at once; no button is pressed here, so it
    // only fills the argument.
    ShopIndustryPickController picker([](ShopIndustryBrief, QString) { return ready(false); }, sources.industries, {});
    ShopIndustryPickView pickView(picker, {});
    settle();
    EXPECT_TRUE(named<QWidget>(pickView, "shop_tpl_" + sources.industries.first().industryid));
    // Parts are joined by a dot, so two separators mean three parts and three separators mean
    // four. The first template has the extra part for venues.
    EXPECT_EQ(shopIndustryCountsText(sources.industries[1]).count(QStringLiteral(" · ")), 2)
        << "no venues: three parts";
    EXPECT_EQ(shopIndustryCountsText(sources.industries[0]).count(QStringLiteral(" · ")), 3);
    shoot(pickView, "template_picker", 520);

    ShopIndustryPreviewController preview(
        [this](QString id, QString cur) { return api.industry(std::move(id), std::move(cur)); },
        sources.industries.first(), QStringLiteral("MYR"));
    preview.start();
    ShopIndustryPreviewView previewView(preview, {});
    settle();
    // The controller starts from the brief entry alone and start fetches the rest, so the detail
    // must have arrived before the blocks below can be expected.
    ASSERT_TRUE(preview.state().get().detail.has_value());
    EXPECT_TRUE(named<QWidget>(previewView, "shop_tpl_sections"));
    EXPECT_TRUE(named<QWidget>(previewView, "shop_tpl_cap_later_booking"));
    EXPECT_TRUE(named<QWidget>(previewView, "shop_tpl_venues"));
    EXPECT_TRUE(named<QWidget>(previewView, "shop_tpl_use"));
    shoot(previewView, "template_preview", 1300);
}

}  // namespace zk::test
