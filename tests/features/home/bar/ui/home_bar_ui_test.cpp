#include "features/home/bar/home_bar_controller.h"
#include "features/home/bar/home_bar_nav.h"
#include "features/home/bar/ui/home_bar_add_sheet.h"
#include "features/home/bar/ui/home_bar_view.h"
#include "widgets/ui/overlay/overlay_host.h"
#include "features/home/bar/ui/home_bar_widget.h"
#include "layout/page_chrome.h"
#include "models/staff/admin/admin_pending_counts.h"
#include "services/home/bar/home_bar_fixture.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/bottom_bar_widget.h"
#include "widgets/ui/app_switch.h"
#include "widgets/ui/list_builders.h"
#include "core/router/router.h"
#include "core/registry.h"
#include "peer/apps_peer.h"
#include "services/home/apps/apps_service.h"
#include "widgets/ui/catalog_grid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk::test {
namespace {

HomeBarPlan planOf(std::initializer_list<const char*> routes) {
    HomeBarPlan p;
    qint64 id = 1;
    for (const char* r : routes) p.cells << HomeBarCell{id++, QString::fromLatin1(r), {}, {}};
    return p;
}

TEST(HomeBarElementTest, RoutesSelectTheLongestCellAndIconsFallBackToApps) {
    struct Case {
        const char* route;
        int index;
    };
    const HomeBarPlan plan = planOf({"/im", "/home/my", "", "/im/settings", "/im"});
    for (const Case& c : {Case{"/im", 0}, Case{"/im/list", 0}, Case{"/im/settings/x", 3}, Case{"/imx", -1},
                          Case{"/home", -1}, Case{"/home/my", 1}, Case{"", -1}})
        EXPECT_EQ(HomeBarWidget::indexOfRoute(plan, QString::fromLatin1(c.route)), c.index) << c.route;
    EXPECT_EQ(HomeBarWidget::iconOf(QStringLiteral("qr_code")), AppIcon::qrCode);
    EXPECT_EQ(HomeBarWidget::iconOf(QStringLiteral("inventory")), AppIcon::inventory);
    EXPECT_EQ(HomeBarWidget::iconOf(QStringLiteral("no_such_icon")), AppIcon::apps);
    EXPECT_EQ(HomeBarWidget::iconOf(QStringLiteral("policy_outlined")), AppIcon::policy);
    // Every staff pending kind has a glyph of its own.
    for (const AdminPendingKind& k : adminPendingKinds())
        EXPECT_NE(HomeBarWidget::iconOf(QLatin1String(k.icon)), AppIcon::apps) << k.kind;
    EXPECT_EQ(HomeBarWidget::iconOf(QString()), AppIcon::apps);
}

class HomeBarUiTest : public HomeBarFixture {
protected:
    // The items' keys, left half | right half.
    static QString barKeys(const HomeBarWidget& w) {
        QStringList left, right;
        const BottomBarWidget* bar = w.bar();
        for (QWidget* c : bar->findChildren<QWidget*>()) {
            if (!c->objectName().startsWith(QLatin1String("home_bar_cell_")) || c->isHidden()) continue;
            const bool onRight = bar->isSplit() && c->mapTo(bar, QPoint(0, 0)).x() > bar->gap()->x();
            (onRight ? right : left) << c->objectName().mid(14);
        }
        return left.join(u',') + (bar->isSplit() ? QStringLiteral("|") + right.join(u',') : QString());
    }
    // The peer's catalogue for this account in the box, read by a registered
    // catalogue service (no languages registered: the language code is empty).
    AppsService* useCatalogue() {
        const Json v = {{"version", "r1"}, {"sorts", peer::AppsPeer::sorts(QStringLiteral("en_US"))},
                        {"supports", Json::array()}};
        KvBox::open(QStringLiteral("apps")).put(QStringLiteral("1001:catalog:"), Json(v.dump()));
        AppsServiceDeps deps;
        deps.account = [this] { return session.isLoggedIn() ? session.sn() : QString(); };
        auto* apps = Registry::instance().put(std::make_unique<AppsService>(std::move(deps)), {}, true);
        await(apps->init());
        service->setCatalog(apps);
        return apps;
    }
    // The add section as "<category>: <tile>..." lines, each tile its id and
    // "=" in the bar, "+" addable, "~" dimmed (checked against its mark,
    // tooltip and whether it answers a tap).
    static QStringList addSection(const QWidget& view) {
        QStringList out;
        const QRegularExpression headings(QStringLiteral("^home_bar_sort_\\d+$"));
        for (const QLabel* heading : view.findChildren<QLabel*>(headings)) {
            if (!heading->isVisible()) continue;  // the content of a drawing that is going
            const QString sortId = heading->objectName().mid(14);
            const CatalogGrid* grid = nullptr;
            for (const auto* g : view.findChildren<CatalogGrid*>(QStringLiteral("home_bar_grid_") + sortId))
                if (g->isVisible()) grid = g;
            if (!grid) {
                out << heading->text() + QStringLiteral(": no grid");
                continue;
            }
            QString line = heading->text() + u':';
            for (QWidget* item : grid->items()) {
                auto* tile = qobject_cast<CatalogTile*>(item);
                const QString id = item->objectName().mid(17);
                const bool in = tile->findChild<QWidget*>(QStringLiteral("home_bar_in_") + id);
                const bool plus = tile->findChild<QWidget*>(QStringLiteral("home_bar_add_") + id);
                const QString tip = tile->toolTip();
                QString state = in && !plus && !tile->dimmed() && !tile->active() && tip == QStringLiteral("home_bar_in_bar")
                                    ? QStringLiteral("=")
                                : plus && !in && tip == QStringLiteral("home_bar_add")
                                    ? (tile->dimmed() && !tile->active()   ? QStringLiteral("~")
                                       : !tile->dimmed() && tile->active() ? QStringLiteral("+")
                                                                           : QStringLiteral("?"))
                                    : QStringLiteral("?");
                line += u' ' + id + state;
            }
            out << line;
        }
        return out;
    }
    ShellChrome chrome;
};

TEST_F(HomeBarUiTest, BarSplitsAroundTheCentreButtonAndFollowsTheConfiguration) {
    QWidget window;
    window.resize(800, 600);
    HomeBarNav nav(*service);
    auto* bar = new HomeBarWidget(nav, nullptr, &window);
    auto* fab = new HomeBarCenterFab(nav, &window);
    // Docked as the home shell docks it: in the notch, rising above the bar.
    QWidget* frame = BottomBarWidget::frame(bar, &window, fab);
    frame->setGeometry(0, 600 - frame->sizeHint().height(), 800, frame->sizeHint().height());
    window.show();
    EXPECT_EQ(barKeys(*bar), QStringLiteral("44,49|45,46"));
    ASSERT_TRUE(fab->button());
    EXPECT_EQ(fab->button()->objectName(), QStringLiteral("home_bar_center_3"));
    EXPECT_TRUE(fab->isVisible());
    EXPECT_EQ(fab->parentWidget(), frame);
    const QRect gap(bar->bar()->gap()->mapTo(frame, QPoint(0, 0)), bar->bar()->gap()->size());
    EXPECT_EQ(fab->geometry().center().x(), gap.center().x());
    EXPECT_LT(fab->geometry().top(), bar->mapTo(frame, QPoint(0, 0)).y());
    window.grab().save(shotPath(QStringLiteral("home_bar_split")));

    // The server's bar arrives: four cells stand in one row, no centre button.
    home.putBar(QStringLiteral("1001"), kPc, userBar({46, 45, 44, 49}, 2));
    settle(1);
    EXPECT_TRUE(spinUntil([&] { return barKeys(*bar) == QStringLiteral("46,45,44,49"); }));
    EXPECT_FALSE(fab->button());
    EXPECT_FALSE(fab->isVisible());  // the frame drops its notch with it
    window.grab().save(shotPath(QStringLiteral("home_bar_row")));
}

TEST_F(HomeBarUiTest, TheBareShellRouteSelectsTheTabItShows) {
    auto leaf = [](const char* name) {
        auto e = std::make_shared<RouteEntry>();
        e->name = QString::fromLatin1(name);
        return e;
    };
    auto home = leaf("/home");
    home->children = {leaf("/dashboard"), leaf("/services"), leaf("/my")};
    auto root = leaf("/");
    root->children = {home};
    Router router(root, Registry::instance());
    Registry::instance().bind<Router>(&router);
    router.replaceAll(QStringLiteral("/home"));

    QWidget window;
    HomeBarNav nav(*service);
    auto* bar = new HomeBarWidget(nav, nullptr, &window);
    const HomeBarPlan plan = HomeBarWidget::planOf(nav, bar);
    const int first = HomeBarWidget::indexOfRoute(plan, HomeBarService::firstTabRoute(plan));
    ASSERT_GE(first, 0);
    QStringList selected;
    for (NavItem* item : bar->bar()->findChildren<NavItem*>())
        if (item->isSelected()) selected << item->objectName();
    EXPECT_EQ(selected, QStringList{QStringLiteral("home_bar_cell_") + QString::number(plan.cells[first].id)});
    Registry::instance().remove<Router>({}, true);
}

TEST_F(HomeBarUiTest, TheChatsCellShowsADotWhileTheUnreadTotalIsAboveZero) {
    QWidget window;
    window.resize(800, 600);
    HomeBarNav nav(*service);
    Rx<int> unread{0};
    auto* bar = new HomeBarWidget(nav, &unread, &window);
    const auto dots = [&] {
        QStringList out;
        for (NavItem* item : bar->bar()->findChildren<NavItem*>())
            if (item->hasDot()) out << item->objectName();
        return out;
    };
    ASSERT_TRUE(bar->bar()->findChild<NavItem*>(QStringLiteral("home_bar_cell_45")));
    EXPECT_TRUE(dots().isEmpty());
    // Each count change sets or clears the dot on the bar there is, never a new one.
    const BottomBarWidget* shown = bar->bar();
    unread.set(3);
    EXPECT_EQ(dots(), QStringList{QStringLiteral("home_bar_cell_45")});
    unread.set(4);
    EXPECT_EQ(dots(), QStringList{QStringLiteral("home_bar_cell_45")});
    unread.set(0);
    EXPECT_TRUE(dots().isEmpty());
    EXPECT_EQ(bar->bar(), shown);
    // A bar built again (a feature switch, a route) starts with the dot the total gives.
    unread.set(2);
    bar->rebuild();
    EXPECT_NE(bar->bar(), shown);
    EXPECT_EQ(dots(), QStringList{QStringLiteral("home_bar_cell_45")});
}

TEST_F(HomeBarUiTest, EditorShowsRowsBadgesAndDisablesEverythingWhileBusy) {
    home.putBar(QStringLiteral("1001"), kPc, userBar({44, 46, 49}, 2));
    AppsService* catalogue = useCatalogue();
    HomeBarDeps deps;
    deps.service = service.get();
    deps.catalog = catalogue;
    deps.chrome = &chrome;
    deps.screenType = kPc;
    HomeBarController controller(deps);
    controller.onInit();
    HomeBarView view(controller);
    view.resize(420, 900);
    view.show();
    // What the page shows now: a page drawn anew keeps its old content, hidden, until it is deleted.
    auto find = [&](const QString& name) -> QWidget* {
        for (QWidget* w : view.findChildren<QWidget*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    };
    // Busy: the held (built-in) bar with every control off.
    ASSERT_TRUE(find(QStringLiteral("home_bar_reset")));
    EXPECT_FALSE(find(QStringLiteral("home_bar_reset"))->isEnabled());
    EXPECT_FALSE(find(QStringLiteral("home_bar_remove_44"))->isEnabled());
    // Busy: what is not in the (held) bar is dimmed and cannot be added yet.
    EXPECT_EQ(addSection(view).value(0), QStringLiteral("Base services: 60~ 61~ 62~ 49="));

    EXPECT_TRUE(spinUntil([&] { return !controller.busy().get() && find(QStringLiteral("home_bar_row_49")) &&
                                       find(QStringLiteral("home_bar_reset"))->isEnabled(); }));
    EXPECT_FALSE(find(QStringLiteral("home_bar_row_3")));
    EXPECT_TRUE(find(QStringLiteral("home_bar_locked_46")));
    EXPECT_FALSE(find(QStringLiteral("home_bar_remove_46")));  // locked: no remove, but a handle
    EXPECT_TRUE(find(QStringLiteral("home_bar_drag_46")));
    EXPECT_TRUE(find(QStringLiteral("home_bar_middle_46")));  // the second of three
    EXPECT_TRUE(find(QStringLiteral("home_bar_remove_44"))->isEnabled());
    auto* center = qobject_cast<AppSwitch*>(find(QStringLiteral("home_bar_center")));
    ASSERT_TRUE(center);
    EXPECT_TRUE(center->isChecked());
    EXPECT_TRUE(center->isEnabled());
    // Per catalogue category its native services, in catalogue order: those in the bar
    // inactive but not dimmed, the rest addable.
    const QStringList ready = {
        QStringLiteral("Base services: 60+ 61+ 62+ 49="),
        QStringLiteral("Messages: 45+ 44= 82+ 83+ 46= 84+"),
        QStringLiteral("Pay: 3+ 80+ 81+"),
        QStringLiteral("Help: 70+ 71+"),
        QStringLiteral("Shop: 90+ 91+ 92+"),  // the shop, "My stores" and "My coupons"
    };
    EXPECT_EQ(addSection(view), ready);
    view.grab().save(shotPath(QStringLiteral("home_bar_editor")));

    // Removing one leaves two cells: the switch turns off and says why.
    static_cast<QAbstractButton*>(find(QStringLiteral("home_bar_remove_44")))->click();
    EXPECT_TRUE(spinUntil([&] { return !controller.busy().get() && !find(QStringLiteral("home_bar_row_44")); }));
    EXPECT_TRUE(spinUntil([&] {
        auto* c = qobject_cast<AppSwitch*>(find(QStringLiteral("home_bar_center")));
        return c && !c->isChecked() && !c->isEnabled();
    }));
    EXPECT_EQ(home.bar(QStringLiteral("1001"), kPc)["items"].dump(), "[46,49]");
    const auto* desc = qobject_cast<QLabel*>(find(QStringLiteral("home_bar_center_desc")));
    EXPECT_EQ(desc->text(), QStringLiteral("home_bar_center_even"));
    EXPECT_EQ(qobject_cast<QLabel*>(find(QStringLiteral("home_bar_count")))->text(),
              QStringLiteral("home_bar_count(max=11,n=2)"));

    // Tapping an addable tile saves it at the end of the bar; its tile then shows it in the bar.
    auto tileOf = [&](const char* id) { return qobject_cast<CatalogTile*>(find(QStringLiteral("home_bar_add_row_") + QString::fromLatin1(id))); };
    // The page is drawn anew after it, where the user had scrolled to.
    auto* list = view.findChild<QScrollArea*>(QStringLiteral("home_bar_list"));
    ASSERT_TRUE(list);
    QScrollBar* scroll = list->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    scroll->setValue(scroll->maximum());
    const int at = scroll->value();
    // The user taps what the page shows: the tile once it is drawn addable after the save.
    ASSERT_TRUE(spinUntil([&] { return tileOf("44") && tileOf("44")->active(); }));
    // A click also gives the tile focus, which must not pull the page up when the tile goes.
    view.activateWindow();
    QApplication::setActiveWindow(&view);
    QTest::mouseClick(tileOf("44"), Qt::LeftButton, {}, QPoint(10, 10));  // back to "+" after the removal
    EXPECT_TRUE(spinUntil([&] { return !controller.busy().get() && addSection(view).value(1).contains(QStringLiteral("44=")); }));
    EXPECT_EQ(home.bar(QStringLiteral("1001"), kPc)["items"].dump(), "[46,49,44]");
    EXPECT_TRUE(spinUntil([&] { return scroll->value() == at; })) << scroll->value() << " of " << at;
}

TEST_F(HomeBarUiTest, AFullBarDimsEveryTileNotInItAndTapsDoNothing) {
    Json bar = userBar({44, 46, 49}, 2);
    bar["max"] = 3;
    home.putBar(QStringLiteral("1001"), kPc, bar);
    AppsService* catalogue = useCatalogue();
    HomeBarDeps deps;
    deps.service = service.get();
    deps.catalog = catalogue;
    deps.chrome = &chrome;
    deps.screenType = kPc;
    HomeBarController controller(deps);
    controller.onInit();
    HomeBarView view(controller);
    view.resize(420, 900);
    view.show();
    EXPECT_TRUE(spinUntil([&] { return !controller.busy().get() && view.findChild<QLabel*>(QStringLiteral("home_bar_full")); }));
    EXPECT_TRUE(spinUntil([&] { return addSection(view).value(1) == QStringLiteral("Messages: 45~ 44= 82~ 83~ 46= 84~"); }));
    EXPECT_EQ(addSection(view).value(3), QStringLiteral("Help: 70~ 71~"));
    auto* tile = view.findChild<CatalogTile*>(QStringLiteral("home_bar_add_row_70"));
    ASSERT_TRUE(tile);
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(10, 10));
    QCoreApplication::processEvents();
    EXPECT_EQ(home.count(QStringLiteral("/user/home/set")), 0);
    // The tiles sit in catalogue-width columns inside their cards.
    auto* grid = view.findChild<CatalogGrid*>(QStringLiteral("home_bar_grid_2"));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->columns(), CatalogGrid::colsFor(1, grid->width() - 8));
    EXPECT_GE(grid->columns(), 3);
    view.grab().save(shotPath(QStringLiteral("home_bar_editor_full")));
}

TEST_F(HomeBarUiTest, AddSheetAddsAServiceOrSaysWhyItCannot) {
    home.putBar(QStringLiteral("1001"), kPc, userBar({44, 46}, 2));
    HomeBarNav nav(*service);
    QWidget window;
    window.resize(800, 600);
    auto* central = new QWidget(&window);
    central->resize(800, 600);
    window.show();
    auto* host = new OverlayHost(central);
    // Answers the sheet once it shows: taps the row when it is enabled, else closes.
    QStringList seen;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, &answer, [&] {  // the timer goes before the locals
        auto* row = window.findChild<QWidget*>(QStringLiteral("home_bar_add_to_home"));
        if (!row || !row->isVisible()) return;
        seen << (row->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"));
        if (row->isEnabled()) {
            QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, row->height() / 2));
        } else if (auto* close = window.findChild<QAbstractButton*>(QStringLiteral("app_form_sheet_close"))) {
            close->click();
        }
    });
    answer.start();
    auto ask = [&](qint64 id, bool miniApp = false) {
        await(openHomeBarAddSheet(central, HomeBarAddEntry{id, QStringLiteral("Settings"), miniApp}, nav, host));
        QCoreApplication::processEvents();
    };
    ask(60);
    EXPECT_EQ(seen, QStringList{QStringLiteral("enabled")});
    EXPECT_EQ(home.bar(QStringLiteral("1001"), kPc)["items"].dump(), "[44,46,60]");
    EXPECT_EQ(toasts.last(), QStringLiteral("1|home_bar_added"));
    ask(44);  // already there: the row is off
    EXPECT_EQ(seen.last(), QStringLiteral("disabled"));
    seen.clear();
    ask(77);      // nothing to show
    ask(100001, true);  // mini-apps never
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(home.count(QStringLiteral("/user/home/set")), 1);
}

TEST_F(HomeBarUiTest, TheAddAsksItsSheetThroughThePortAndACancelledSheetSavesNothing) {
    home.putBar(QStringLiteral("1001"), kPc, userBar({44, 46}, 2));
    HomeBarNav nav(*service);
    struct Asked {
        QString title;
        QString subtitle;
        bool enabled;
    };
    QList<Asked> asked;
    bool tap = false;
    HomeBarNav::AddSheet sheet = [&](QString title, QString subtitle, bool enabled) -> QCoro::Task<bool> {
        asked << Asked{title, subtitle, enabled};
        co_return tap;
    };
    QObject context;
    await(nav.offerAdd(HomeBarNav::typeOf(QSize(800, 600)), 60, QStringLiteral("Settings"), sheet, &context));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].title, QStringLiteral("Settings"));
    EXPECT_TRUE(asked[0].enabled);
    EXPECT_EQ(home.count(QStringLiteral("/user/home/set")), 0) << "a dismissed sheet saves nothing";

    await(nav.offerAdd(HomeBarNav::typeOf(QSize(800, 600)), 44, QStringLiteral("Messages"), sheet, &context));
    ASSERT_EQ(asked.size(), 2);
    EXPECT_FALSE(asked[1].enabled) << "a service already in the bar cannot be added";
    EXPECT_EQ(asked[1].subtitle, zk::tr(QStringLiteral("home_bar_in_bar")));

    tap = true;
    await(nav.offerAdd(HomeBarNav::typeOf(QSize(800, 600)), 60, QStringLiteral("Settings"), sheet, nullptr));
    EXPECT_EQ(asked.size(), 2) << "no sheet once the asker is gone";
    await(nav.offerAdd(HomeBarNav::typeOf(QSize(800, 600)), 60, QStringLiteral("Settings"), sheet, &context));
    EXPECT_EQ(home.bar(QStringLiteral("1001"), kPc)["items"].dump(), "[44,46,60]");
}

}  // namespace
}  // namespace zk::test
