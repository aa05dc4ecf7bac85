// The home pages' views offscreen: the pay card follows the switches, the
// dashboard's mouse drag scrolls and pulls out the recent panel, and the
// search highlight marks the first match; the search page lists the
// catalogue's hits in their order, keeps the rows of entries a keystroke
// still hits, and opens the one tapped.
#include "core/controller/base_controller.h"
#include "core/feature_gate/feature_gate.h"
#include "core/kv_box.h"
#include "core/registry.h"
#include "core/router/router.h"
#include "features/home/pages/dashboard_controller.h"
#include "features/home/pages/home_search_controller.h"
#include "features/home/pages/ui/dashboard_view.h"
#include "features/home/pages/ui/home_search_view.h"
#include "features/home/pages/ui/pay_shortcut_card.h"
#include "layout/ui/home_page_parts.h"
#include "services/home/apps/apps_service.h"
#include "support/test_util.h"
#include "themes/themes.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zk::test {
namespace {

// Gives every test its own key-value store in a temporary directory and a Themes in the registry.
// Both are global to the process, so TearDown has to undo them or one test's objects would reach
// the next. A test that depends on feature switches calls useFeatures itself.
class HomePagesViewTest : public ::testing::Test {
protected:
    // The directory has to be set before the box is opened, so that the store lands in the
    // temporary directory. An invalid directory ends SetUp before anything global is touched.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        KvBox::setDirectory(dir.path());
        KvBox::open();
        Registry::instance().put(std::make_unique<Themes>(), {}, true);
    }
    // The registry is emptied while the boxes are still open, so the objects it owns are gone
    // before their store closes.
    void TearDown() override {
        Registry::instance().clear();
        KvBox::closeAll();
    }
    // Registers a FeatureGate whose server reads *features anew on each fetch. A test changes the
    // switches by assigning to *features and awaiting reload() on the returned gate, a pointer
    // that is good until TearDown clears the registry.
    FeatureGate* useFeatures(std::shared_ptr<Json> features) {
        FeatureGateSources src;
        // The count sits behind a shared pointer because the fetch lambda is const and is copied
        // along with src. The answers carry rev 1, 2, 3 and so on, so changed switches come with a
        // new revision.
        auto rev = std::make_shared<int>(0);
        src.fetch = [features, rev](QString, qint64) -> QCoro::Task<Result> {
            const Json answer = {{"rev", ++*rev}, {"features", *features}, {"units", Json::object()}};
            co_return Result::fromMap(Json{{"state", 1}, {"value", answer}});
        };
        src.installedBuild = []() -> QCoro::Task<qint64> { co_return 7; };
        // Loads nothing and drops what it is given, so no switches carry over from an earlier
        // load.
        src.cache = FeatureCache{[] { return std::optional<Json>(); }, [](const Json&) {}};
        auto* gate = Registry::instance().put(std::make_unique<FeatureGate>(src), {}, true);
        await(gate->init());
        await(gate->reload());
        return gate;
    }
    // Sends one left-button event straight to w, at a point in w's own coordinates. There is no
    // hit testing, so the caller picks the widget that should handle it. sendEvent returns after
    // the handlers have run, so their direct effects can be checked on the next line.
    static void mouse(QWidget* w, QEvent::Type type, QPoint at) {
        const QPoint global = w->mapToGlobal(at);
        // Qt's buttons() is the state after the event, so a release reports no button while a
        // press or a move reports the left one.
        QMouseEvent e(type, QPointF(at), QPointF(global), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    // Deleted with the fixture object, after TearDown has closed the boxes in it.
    QTemporaryDir dir;
};

TEST_F(HomePagesViewTest, PayCardFollowsTheBalanceAndWalletSwitches) {
    auto features = std::make_shared<Json>(Json{{"balance", true}, {"wallet", false}});
    // The gate has loaded before the card is built, so the first keys can be checked without
    // spinning the event loop.
    FeatureGate* gate = useFeatures(features);
    PayShortcutCard card;
    // Receive and payment go with the balance switch, not the wallet one: balance on and wallet
    // off gives these three, and the reverse below leaves just "wallet".
    EXPECT_EQ(card.shownKeys(), (QStringList{"receive", "payment", "balance"}));
    EXPECT_TRUE(card.findChild<QWidget*>(QStringLiteral("pay_shortcut_card")));
    EXPECT_TRUE(card.findChild<QAbstractButton*>(QStringLiteral("pay_shortcut_payment")));
    {
        // A tap opens the entry's page on the root router.
        auto leaf = [](const char* name) {
            auto e = std::make_shared<RouteEntry>();
            e->name = QString::fromLatin1(name);
            return e;
        };
        // The tree nests "/payment" under "/pay" under "/", which is why the location after the
        // tap reads "/pay/payment", while "/balance" sits directly below the root.
        auto pay = leaf("/pay");
        pay->children = {leaf("/payment"), leaf("/receive")};
        auto root = leaf("/");
        root->children = {pay, leaf("/balance")};
        Router router(root, Registry::instance());
        // The registry is handed the address of a local, so the router has to be removed again
        // before this block ends or a dangling pointer would stay behind.
        Registry::instance().bind<Router>(&router);
        card.findChild<QAbstractButton*>(QStringLiteral("pay_shortcut_payment"))->click();
        EXPECT_EQ(router.currentLocation(), QStringLiteral("/pay/payment"));
        card.findChild<QAbstractButton*>(QStringLiteral("pay_shortcut_balance"))->click();
        EXPECT_EQ(router.currentLocation(), QStringLiteral("/balance"));
        Registry::instance().remove<Router>({}, true);
    }

    *features = Json{{"balance", false}, {"wallet", true}};
    await(gate->reload());
    // The card is not rebuilt by the test: the same object has to follow the reload, which may
    // take some turns of the event loop.
    EXPECT_TRUE(spinUntil([&] { return card.shownKeys() == QStringList{"wallet"}; }));
    // A changed key list does not prove that the old button has gone, so the widget tree is
    // checked as well.
    EXPECT_TRUE(spinUntil([&] { return !card.findChild<QAbstractButton*>(QStringLiteral("pay_shortcut_payment")); }));

    *features = Json{{"balance", false}, {"wallet", false}};
    await(gate->reload());
    EXPECT_TRUE(spinUntil([&] { return card.shownKeys().isEmpty(); }));
    EXPECT_TRUE(card.isHidden());
}

TEST_F(HomePagesViewTest, MouseDragScrollsThePageAndPullsTheRecentPanelAtTheTop) {
    int panels = 0;
    // Keeps the callback that the view passes to the panel, so the test decides when the panel
    // counts as closed.
    std::function<void()> closePanel;
    HomePageParts parts;
    parts.favourites = [](QWidget*) -> QWidget* {
        auto* tall = new QWidget;
        // Much taller than the 600 point view, so the page has room for the 300 points dragged
        // below.
        tall->setMinimumHeight(2000);
        return tall;
    };
    // Opens nothing: it counts the request and stores the callback, which leaves the view waiting
    // in its loading phase.
    parts.recentPanel = [&](QWidget*, std::function<void()> closed) {
        ++panels;
        closePanel = std::move(closed);
    };
    // Declared before the view, which is built on it, so it is destroyed after the view.
    DashboardController controller;
    DashboardView view(controller, parts);
    view.resize(400, 600);
    view.show();
    QWidget* viewport = view.scrollArea()->viewport();
    QScrollBar* bar = view.scrollArea()->verticalScrollBar();
    // The scroll range is zero until the layout has run, and a drag could not scroll before that.
    ASSERT_TRUE(spinUntil([&] { return bar->maximum() > 0; }));
    ASSERT_TRUE(view.findChild<QWidget*>(QStringLiteral("news_compose")));

    // A short pull at the top slides back.
    mouse(viewport, QEvent::MouseButtonPress, {200, 100});
    // The finger moves 150 - 100 = 50 points down with the page at its top. That is short of the
    // 80 needed, so the phase is pulling and the band is as high as the finger has moved.
    mouse(viewport, QEvent::MouseMove, {200, 150});
    EXPECT_EQ(controller.pullPhase().get(), PullPhase::pulling);
    EXPECT_EQ(view.bandHeight(), 50);
    mouse(viewport, QEvent::MouseButtonRelease, {200, 150});
    EXPECT_EQ(panels, 0);
    EXPECT_EQ(view.bandHeight(), 0);

    // 80 points and more: the panel opens and the band stays until it closes.
    mouse(viewport, QEvent::MouseButtonPress, {200, 100});
    // Now 200 - 100 = 100 points, past the 80, so the pull is armed. The panel does not open until
    // the release.
    mouse(viewport, QEvent::MouseMove, {200, 200});
    EXPECT_EQ(controller.pullPhase().get(), PullPhase::armed);
    mouse(viewport, QEvent::MouseButtonRelease, {200, 200});
    EXPECT_EQ(panels, 1);
    EXPECT_EQ(controller.pullPhase().get(), PullPhase::loading);
    closePanel();
    EXPECT_EQ(controller.pullPhase().get(), PullPhase::idle);

    // Dragging up scrolls like a finger; a pull from there does not start.
    mouse(viewport, QEvent::MouseButtonPress, {200, 400});
    // From 400 up to 100 is 300 points, and the bar goes from 0 to exactly 300.
    mouse(viewport, QEvent::MouseMove, {200, 100});
    mouse(viewport, QEvent::MouseButtonRelease, {200, 100});
    EXPECT_EQ(bar->value(), 300);
    mouse(viewport, QEvent::MouseButtonPress, {200, 100});
    // The finger goes 150 points down, but the page starts at 300 and not at its top, so the drag
    // is spent on scrolling: 300 - 150 = 150. The panel count stays at 1.
    mouse(viewport, QEvent::MouseMove, {200, 250});
    mouse(viewport, QEvent::MouseButtonRelease, {200, 250});
    EXPECT_EQ(bar->value(), 150);
    EXPECT_EQ(panels, 1);
    EXPECT_EQ(controller.pullPhase().get(), PullPhase::idle);
}

TEST_F(HomePagesViewTest, SearchPageListsTheCatalogueHitsInOrderAndOpensTheOneTapped) {
    const auto service = [](int id, const char* name) {
        return Json{{"id", id}, {"name", name}, {"icon", "apps"}, {"route", "/main/system"}, {"minbuild", 0}, {"seq", id}};
    };
    // The account's stored catalogue, as the apps service reads it at start.
    const Json catalogue = {
        {"version", "1"},
        {"sorts", Json::array({Json{{"id", 1}, {"name", "Base"}, {"seq", 0}, {"fixed", true},
                                    {"services", Json::array({service(10, "Wallet"), service(11, "Notices")})}},
                               Json{{"id", 2}, {"name", "Money"}, {"seq", 1}, {"fixed", false},
                                    {"services", Json::array({service(20, "My wallet"), service(21, "Swallow")})}}})},
        {"supports", Json::array()}};
    const QString sn = QStringLiteral("1001");
    // Has to be written before init(), since this service is given no repository to fetch a
    // catalogue from. The value is the catalogue's text as one JSON string, not the object itself.
    KvBox::open(QString::fromLatin1(AppsService::kBox))
        .put(AppsService::accountKey(sn, AppsService::catalogName(QString())), Json(catalogue.dump()));
    QStringList opened;
    AppsServiceDeps appsDeps;
    appsDeps.account = [sn] { return sn; };
    appsDeps.openRoute = [&opened](const QString& route) { opened << route; };
    AppsService apps(appsDeps);
    await(apps.init());
    HomeSearchController controller(HomeSearchDeps{&apps, [sn] { return sn; }});
    // Called by hand, as nothing else in the test starts the controller's life cycle.
    controller.onInit();
    const HomePageParts parts;
    HomeSearchView view(controller, parts);
    view.resize(400, 700);

    // The rows of the results on screen (the page they replaced is hidden).
    const auto rows = [&view] {
        // isVisibleTo(&view) asks whether a row would show if the view did, so this also works
        // before view.show(). The rows come in the order of the widget tree, not sorted by
        // position.
        QList<QWidget*> out;
        for (QWidget* w : view.findChildren<QWidget*>())
            if (w->objectName().startsWith(QStringLiteral("search_hit_")) && w->isVisibleTo(&view)) out << w;
        return out;
    };
    const auto names = [&rows] {
        QStringList out;
        for (QWidget* w : rows()) out << w->objectName();
        return out;
    };
    // "wal" is found in Wallet, in My wallet and inside Swallow, whatever the case, but not in
    // Notices, so 11 is missing from the expected names.
    controller.input().setText(QStringLiteral("wal"));
    EXPECT_TRUE(spinUntil([&] {
        return names() == QStringList{"search_hit_10", "search_hit_20", "search_hit_21"};
    })) << names().join(u' ').toStdString();
    controller.input().setText(QStringLiteral("swa"));
    EXPECT_TRUE(spinUntil([&] { return names() == QStringList{"search_hit_21"}; })) << names().join(u' ').toStdString();

    // Shown before the tap so that the row is laid out and its centre is a real point in it.
    view.show();
    ASSERT_EQ(rows().size(), 1);
    QWidget* row = rows().first();
    const QPoint middle = row->rect().center();
    // Press and release at the same point make a tap; with a move in between it could count as a
    // drag.
    mouse(row, QEvent::MouseButtonPress, middle);
    mouse(row, QEvent::MouseButtonRelease, middle);
    EXPECT_TRUE(spinUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{QStringLiteral("/main/system")});
    // The route is the same for all four services, so the recent list is what proves that 21 was
    // the entry opened.
    EXPECT_EQ(apps.recent().get(), QList<qint64>{21});
}

TEST_F(HomePagesViewTest, AKeystrokeKeepsTheRowsOfEntriesStillHitAndMarksTheNewQueryInThem) {
    const auto service = [](int id, const char* name) {
        return Json{{"id", id}, {"name", name}, {"icon", "apps"}, {"route", "/main/system"}, {"minbuild", 0}, {"seq", id}};
    };
    const Json catalogue = {
        {"version", "1"},
        {"sorts", Json::array({Json{{"id", 1}, {"name", "Base"}, {"seq", 0}, {"fixed", true},
                                    {"services", Json::array({service(10, "Wallet"), service(11, "Notices")})}},
                               Json{{"id", 2}, {"name", "Money"}, {"seq", 1}, {"fixed", false},
                                    {"services", Json::array({service(20, "My wallet"), service(21, "Swallow")})}}})},
        {"supports", Json::array()}};
    const QString sn = QStringLiteral("1001");
    KvBox::open(QString::fromLatin1(AppsService::kBox))
        .put(AppsService::accountKey(sn, AppsService::catalogName(QString())), Json(catalogue.dump()));
    QStringList opened;
    AppsServiceDeps appsDeps;
    appsDeps.account = [sn] { return sn; };
    appsDeps.openRoute = [&opened](const QString& route) { opened << route; };
    AppsService apps(appsDeps);
    await(apps.init());
    HomeSearchController controller(HomeSearchDeps{&apps, [sn] { return sn; }});
    controller.onInit();
    const HomePageParts parts;
    HomeSearchView view(controller, parts);
    view.resize(400, 700);
    view.show();

    // Finds a widget by name among those that would be on screen. A null result therefore means
    // not showing, and the widget may still exist hidden.
    const auto row = [&view](const char* name) -> QWidget* {
        for (QWidget* w : view.findChildren<QWidget*>(QString::fromLatin1(name)))
            if (w->isVisibleTo(&view)) return w;
        return nullptr;
    };
    // Gives {-1, -1} when the row or its highlight is missing, which cannot be mistaken for the
    // {0, 0} of a name without a match.
    const auto marked = [](QWidget* hit) {
        auto* title = hit ? hit->findChild<SearchHighlight*>() : nullptr;
        return title ? title->marked() : QPair<qsizetype, qsizetype>{-1, -1};
    };
    controller.input().setText(QStringLiteral("wal"));
    ASSERT_TRUE(spinUntil([&] { return row("search_hit_21") && row("search_hit_10"); }));
    QWidget* swallow = row("search_hit_21");
    // In "Swallow" the letters "wal" start at index 1 and are 3 long.
    EXPECT_EQ(marked(swallow), (QPair<qsizetype, qsizetype>{1, 3}));

    // "swa" still hits Swallow: its row stays, marked from its start; Wallet's goes.
    controller.input().setText(QStringLiteral("swa"));
    // Wallet's row leaving is the sign that the new query has been applied. Swallow's row shows
    // under both queries, so waiting for it would prove nothing.
    ASSERT_TRUE(spinUntil([&] { return !row("search_hit_10"); }));
    // Compares pointers: the row has to be the same widget, not a new one with the same name.
    EXPECT_EQ(row("search_hit_21"), swallow);
    EXPECT_EQ(marked(swallow), (QPair<qsizetype, qsizetype>{0, 3}));
    EXPECT_EQ(row("search_hit_20"), nullptr);

    // Nothing hit: the empty state alone; hits again: the list is back with every row.
    controller.input().setText(QStringLiteral("zzz"));
    ASSERT_TRUE(spinUntil([&] { return row("search_empty") != nullptr; }));
    EXPECT_EQ(row("search_results"), nullptr);
    EXPECT_EQ(row("search_hit_21"), nullptr);
    controller.input().setText(QStringLiteral("wal"));
    ASSERT_TRUE(spinUntil([&] { return row("search_hit_10") && row("search_hit_20") && row("search_hit_21"); }));
    EXPECT_EQ(row("search_empty"), nullptr);
    // The row is looked up again, because the one held in swallow need not have survived the query
    // without hits.
    EXPECT_EQ(marked(row("search_hit_21")), (QPair<qsizetype, qsizetype>{1, 3}));

    // A kept row still opens its own entry.
    QWidget* kept = row("search_hit_21");
    const QPoint middle = kept->rect().center();
    mouse(kept, QEvent::MouseButtonPress, middle);
    mouse(kept, QEvent::MouseButtonRelease, middle);
    ASSERT_TRUE(spinUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(apps.recent().get(), QList<qint64>{21});
}

TEST_F(HomePagesViewTest, ManyHitsBuildRowsOnlyNearTheViewAndScrollingOpensTheHitUnderTheFinger) {
    // 3,000 services, every one a hit of "app".
    Json services = Json::array();
    // The names run from "App 1" to "App 3000", so each one holds the query in another case.
    for (int id = 1; id <= 3000; ++id)
        services.push_back(Json{{"id", id}, {"name", "App " + std::to_string(id)}, {"icon", "apps"},
                                {"route", "/main/system"}, {"minbuild", 0}, {"seq", id}});
    const Json catalogue = {{"version", "1"},
                            {"sorts", Json::array({Json{{"id", 1}, {"name", "All"}, {"seq", 0}, {"fixed", false},
                                                        {"services", services}}})},
                            {"supports", Json::array()}};
    const QString sn = QStringLiteral("1001");
    KvBox::open(QString::fromLatin1(AppsService::kBox))
        .put(AppsService::accountKey(sn, AppsService::catalogName(QString())), Json(catalogue.dump()));
    QStringList opened;
    AppsServiceDeps appsDeps;
    appsDeps.account = [sn] { return sn; };
    appsDeps.openRoute = [&opened](const QString& route) { opened << route; };
    AppsService apps(appsDeps);
    await(apps.init());
    // The search index may be filled after init() returns, and a query typed too early could miss
    // entries.
    ASSERT_TRUE(spinUntil([&] { return apps.catalogSearchIndex().size() == 3000; }));
    HomeSearchController controller(HomeSearchDeps{&apps, [sn] { return sn; }});
    controller.onInit();
    const HomePageParts parts;
    HomeSearchView view(controller, parts);
    view.resize(400, 700);
    view.show();

    const auto built = [&view] {
        QList<QWidget*> out;
        for (QWidget* w : view.findChildren<QWidget*>())
            if (w->objectName().startsWith(QStringLiteral("search_hit_")) && w->isVisibleTo(&view)) out << w;
        return out;
    };
    controller.input().setText(QStringLiteral("app"));
    QScrollArea* list = nullptr;
    // The list is looked up again on each try, as it may not exist until the first hits arrive.
    ASSERT_TRUE(spinUntil([&] {
        list = view.findChild<QScrollArea*>(QStringLiteral("search_results"));
        return list && list->isVisible() && !built().isEmpty();
    }));
    // The controller holds all 3,000 hits; it is the view that limits how many become widgets.
    ASSERT_EQ(controller.serviceHits().get().size(), 3000);
    // Rows for a few screens at most, not one per hit; the column is as tall as all of them.
    const int rowHeight = built().first()->height();
    ASSERT_GT(rowHeight, 0);
    // Allows rows for the viewport plus 600 points above and below it, and two more for rows cut
    // at the edges. With a viewport of 700 and rows of 50 that is 1900 / 50 + 2 = 40.
    const int bound = (list->viewport()->height() + 2 * 600) / rowHeight + 2;
    EXPECT_LE(built().size(), bound);
    // The column must keep its full height although few rows exist, or the scroll bar could not
    // reach the later hits.
    EXPECT_GE(list->widget()->height(), 3000 * rowHeight);

    // Each place down the list holds the hit of that place: the one tapped opens.
    const HomeSearchHits hits = controller.serviceHits().get();
    for (const double at : {0.5, 1.0}) {
        QScrollBar* bar = list->verticalScrollBar();
        bar->setValue(int(bar->maximum() * at));
        // The bound holds after each jump too, so rows left behind have to go when new ones are
        // built.
        ASSERT_TRUE(spinUntil([&] { return built().size() <= bound; }));
        const QPoint middle(list->viewport()->width() / 2, list->viewport()->height() / 2);
        // childAt() gives the deepest child at the point, such as a label, so the loop climbs
        // until it meets a row or runs out of parents.
        QWidget* under = list->viewport()->childAt(middle);
        while (under && !under->objectName().startsWith(QStringLiteral("search_hit_"))) under = under->parentWidget();
        ASSERT_NE(under, nullptr) << at;
        // The k-th hit's row sits k rows below the heading.
        const QWidget* heading = list->widget()->findChild<QWidget*>(QStringLiteral("search_group_services"));
        ASSERT_NE(heading, nullptr);
        // Turns the point into a place in the list. bottom() is the heading's last pixel row,
        // hence the extra 1. With the heading ending at 39, rows of 50 and a content position of
        // 140, (140 - 39 - 1) / 50 = 2, the third hit.
        const qsizetype k = (bar->value() + middle.y() - heading->geometry().bottom() - 1) / rowHeight;
        ASSERT_LT(k, hits.size()) << at;
        EXPECT_EQ(under->objectName(), QStringLiteral("search_hit_%1").arg(hits[k].id)) << at;
        const QPoint centre = under->rect().center();
        // Cleared so that the wait below sees this tap's route and not the one from the previous
        // round.
        opened.clear();
        mouse(under, QEvent::MouseButtonPress, centre);
        mouse(under, QEvent::MouseButtonRelease, centre);
        ASSERT_TRUE(spinUntil([&] { return !opened.isEmpty(); })) << at;
        // The newest entry comes first in the recent list. value(0) gives 0 on an empty list
        // instead of failing hard.
        EXPECT_EQ(apps.recent().get().value(0), hits[k].id) << at;
    }
    // At the end of the list, the last hit is there.
    EXPECT_NE(list->widget()->findChild<QWidget*>(QStringLiteral("search_hit_%1").arg(hits[hits.size() - 1].id)), nullptr);
}

TEST_F(HomePagesViewTest, HighlightMarksTheFirstMatchInTheNameItself) {
    // Starts and lengths count characters of the name. Case is ignored, the first of two matches
    // wins, and both an empty query and one without a match give {0, 0}.
    const struct {
        const char* name;
        const char* query;
        qsizetype start;
        qsizetype length;
    } cases[] = {
        {"My wallet", "Wal", 3, 3},
        {"Wallet", "wal", 0, 3},
        {"Swallow", "wal", 1, 3},
        {"Wallet", "", 0, 0},
        {"Wallet", "pay", 0, 0},
        {"wal wal", "wal", 0, 3},
    };
    for (const auto& c : cases) {
        const auto span = SearchHighlight::span(QString::fromUtf8(c.name), QString::fromUtf8(c.query));
        EXPECT_EQ(span.first, c.start) << c.name << " / " << c.query;
        EXPECT_EQ(span.second, c.length) << c.name << " / " << c.query;
    }
}

}  // namespace
}  // namespace zk::test
