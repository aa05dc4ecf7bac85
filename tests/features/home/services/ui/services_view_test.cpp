#include "features/home/services/services_controller.h"
#include "features/home/services/services_fixture.h"
#include "features/home/services/ui/home_fav_menu.h"
#include "features/home/services/ui/service_tiles.h"
#include "features/home/services/ui/services_view.h"
#include "layout/home_page_ports.h"
#include "layout/ui/home_page_ports.h"
#include "themes/theme_data.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/catalog_grid.h"
#include "widgets/ui/scaled_label.h"
#include "widgets/ui/text_scale.h"
#include "themes/themes.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QVBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QWheelEvent>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk::test {
namespace {

class ServicesViewTest : public ServicesFixture {
protected:
    void settle() {
        for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    }
    static QStringList names(QWidget* root, const QString& prefix) {
        QStringList out;
        for (QWidget* w : root->findChildren<QWidget*>())
            if (w->objectName().startsWith(prefix) && !w->isHidden()) out << w->objectName().mid(prefix.size());
        out.sort();
        return out;
    }
};

TEST_F(ServicesViewTest, ThePageShowsTheCatalogueButNeverItself) {
    mine = {21, 12, 11};
    ServicesDeps deps;
    deps.apps = apps;
    ServicesController controller(deps);
    controller.onInit();
    HomePagePorts ports;
    QList<ServiceEntry> edited;
    ports.editMine = [&edited](QPointer<QWidget>, QList<ServiceEntry> entries)
        -> QCoro::Task<std::optional<QList<qint64>>> {
        edited = entries;
        co_return QList<qint64>{11};
    };
    ServicesView view(controller, &ports);
    view.resize(900, 700);
    view.show();
    ASSERT_TRUE(spinUntil([&] { return apps->mine().get().size() == 3 && !apps->sorts().get().isEmpty(); }));
    settle();

    EXPECT_TRUE(view.findChild<QWidget*>(QStringLiteral("services_tabs_true")) ||
                view.findChild<QWidget*>(QStringLiteral("services_tabs_false")));
    // Nothing of the page shows as a window of its own.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_TRUE(w == &view || !w->isVisible()) << w->metaObject()->className() << " " << w->objectName().toStdString();
    EXPECT_EQ(names(&view, QStringLiteral("services_base_")), QStringList({"11", "grid"}));
    EXPECT_EQ(names(&view, QStringLiteral("services_mine_")), QStringList({"11", "21", "grid", "list"}));
    // The system tab: the category of only the services page is gone, an
    // unknown route shows nowhere.
    view.selectTab(1);
    settle();
    EXPECT_EQ(names(&view, QStringLiteral("services_sort_")), QStringList({"3"}));
    EXPECT_EQ(names(&view, QStringLiteral("catalog_tile_")), QStringList({"21", "22"}));
    // Staff service names run long: their titles wrap to two lines, the rows one line taller.
    auto* sortGrid = view.findChild<CatalogGrid*>(QStringLiteral("services_sort_3"));
    ASSERT_TRUE(sortGrid);
    EXPECT_EQ(sortGrid->rowHeight(), CatalogGrid::rowHeightFor(KitTextScale::of(sortGrid), false, false, 2));
    for (QWidget* tile : sortGrid->items()) {
        EXPECT_EQ(tile->height(), sortGrid->rowHeight());
        EXPECT_EQ(tile->findChild<ScaledLabel*>(QStringLiteral("catalog_title"))->maxLines(), 2);
    }

    // The add mark shows on services not in the list and adds them.
    auto* tile22 = view.findChild<QWidget*>(QStringLiteral("catalog_tile_22"));
    auto* tile21 = view.findChild<QWidget*>(QStringLiteral("catalog_tile_21"));
    ASSERT_TRUE(tile22 && tile21);
    EXPECT_FALSE(tile21->findChild<QWidget*>(QStringLiteral("icon-add")));
    auto* add = tile22->findChild<QWidget*>(QStringLiteral("icon-add"));
    ASSERT_TRUE(add);
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return apps->mine().get() == Ids({21, 12, 11, 22}); }));
    settle();
    tile22 = view.findChild<QWidget*>(QStringLiteral("catalog_tile_22"));
    ASSERT_TRUE(tile22);
    EXPECT_FALSE(tile22->findChild<QWidget*>(QStringLiteral("icon-add")));
    EXPECT_EQ(*last("/apps/mine/set"), (Json{{"ids", {21, 12, 11, 22}}}));

    // The list editor is the one the ports offer: it gets the shown entries
    // and its answer is saved (with nothing hidden here, as it came).
    auto* edit = view.findChild<QPushButton*>(QStringLiteral("services_edit"));
    ASSERT_TRUE(edit);
    edit->click();
    ASSERT_TRUE(spinUntil([&] { return apps->mine().get() == Ids({11}); }));
    QList<qint64> editedIds;
    for (const ServiceEntry& e : edited) editedIds << e.id;
    EXPECT_EQ(editedIds, Ids({21, 12, 11, 22}));
    EXPECT_EQ(*last("/apps/mine/set"), (Json{{"ids", {11}}}));
    settle();

    // A tap opens the service's page and remembers it.
    // The list changed: the tiles were built anew.
    auto* tile = qobject_cast<TapTarget*>(view.findChild<QWidget*>(QStringLiteral("catalog_tile_21")));
    ASSERT_TRUE(tile);
    tile->tap();
    ASSERT_TRUE(spinUntil([&] { return opened.contains(QStringLiteral("/feedback")); }));
    EXPECT_EQ(apps->recent().get().value(0), 21);

    // Scrolling up at the top of a tab pulls; past 80 points letting go reloads everything.
    view.selectTab(0);
    auto* list = view.findChild<QScrollArea*>(QStringLiteral("services_mine_list"));
    ASSERT_TRUE(list);
    const int catalogs = count("/apps/catalog");
    const QPointF at(10, 10);
    QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 360), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(list->viewport(), &wheel);
    // The reload's requests go out one after another: wait for both.
    EXPECT_TRUE(spinUntil([&] { return count("/apps/catalog") > catalogs && count("/apps/mine/get") > 1; }));
}

// Unread counts a test sets, and the refreshes it was asked for.
class ScriptedBadges : public NoticeBadges {
public:
    const Rx<int>& badgeOf(int kind) override { return kind == 1 ? system : announce; }
    QCoro::Task<> refreshBadges(bool force) override {
        refreshes << force;
        co_return;
    }
    Rx<int> system{0};
    Rx<int> announce{0};
    QList<bool> refreshes;
};

TEST_F(ServicesViewTest, NoticeTilesShowTheUnreadCountsAndFollowThem) {
    sorts[2]["services"].push_back(item(24, "/main/announce", "campaign"));
    mine = {11};
    ScriptedBadges badges;
    badges.system.set(3);
    badges.announce.set(120);
    ServicesDeps deps;
    deps.apps = apps;
    deps.notices = &badges;
    ServicesController controller(deps);
    controller.onInit();
    HomePagePorts ports;
    ServicesView view(controller, &ports);
    view.resize(900, 700);
    view.show();
    ASSERT_TRUE(spinUntil([&] { return !apps->sorts().get().isEmpty(); }));
    settle();
    // The badges are painted over the icon: their text is what they show.
    const auto shownOn = [&view](const char* tile, int kind) -> QString {
        auto* t = view.findChild<QWidget*>(QString::fromLatin1(tile));
        if (!t) return QStringLiteral("<no tile>");
        auto* b = t->findChild<ServiceCountBadge*>(QStringLiteral("svc_notice_") + QString::number(kind));
        return b ? b->shownText() : QStringLiteral("<no badge>");
    };
    EXPECT_EQ(shownOn("services_base_11", 1), QStringLiteral("3"));
    // The base grid filled after the page's first layout, and its tiles show whole.
    auto* baseTile = view.findChild<QWidget*>(QStringLiteral("services_base_11"));
    ASSERT_NE(baseTile, nullptr);
    EXPECT_EQ(baseTile->visibleRegion().boundingRect().height(), baseTile->height());
    // The dashboard's favourites card counts on the same tile.
    HomeFavMenu favourites(controller.catalog(), {}, nullptr, &badges);
    favourites.resize(360, 400);
    favourites.show();
    favourites.rebuild();
    settle();
    auto* fav = favourites.findChild<QWidget*>(QStringLiteral("home_fav_11"));
    ASSERT_NE(fav, nullptr);
    auto* favBadge = fav->findChild<ServiceCountBadge*>(QStringLiteral("svc_notice_1"));
    ASSERT_NE(favBadge, nullptr);
    EXPECT_EQ(favBadge->shownText(), QStringLiteral("3"));
    // The system tab builds its categories when it is shown.
    view.selectTab(1);
    settle();
    EXPECT_EQ(shownOn("catalog_tile_24", 2), QStringLiteral("99+"));
    EXPECT_EQ(shownOn("catalog_tile_21", 1), QStringLiteral("<no badge>"));
    badges.system.set(0);
    badges.announce.set(7);
    EXPECT_EQ(shownOn("services_base_11", 1), QString());
    EXPECT_EQ(shownOn("catalog_tile_24", 2), QStringLiteral("7"));

    // Opening asks for the counts, a forced reload forces them, a view coming back asks again.
    EXPECT_EQ(badges.refreshes, QList<bool>{false});
    await(controller.reload(true));
    controller.attachView();
    EXPECT_EQ(badges.refreshes, (QList<bool>{false, true, false}));
    controller.detachView();
}

TEST_F(ServicesViewTest, OwnMiniAppsShowTheirHostAndReviewState) {
    myApps = Json::array({app(100001, "Pub", true, 2), app(100002, "Draft", true, 5), app(100003, "Private")});
    ServicesDeps deps;
    deps.apps = apps;
    ServicesController controller(deps);
    controller.onInit();
    ASSERT_TRUE(spinUntil([&] { return apps->myApps().get().size() == 3; }));
    if (!FeatureGate::isOn(QStringLiteral("apps"))) GTEST_SKIP() << "mini-apps are off by default";
    HomePagePorts ports;
    ServicesView view(controller, &ports);
    view.resize(900, 700);
    view.show();
    settle();
    EXPECT_EQ(names(&view, QStringLiteral("apps_row_")), QStringList({"100001", "100002", "100003"}));
    EXPECT_EQ(names(&view, QStringLiteral("apps_state_")), QStringList({"2", "5"}));
    // No app sheet registered: no create button.
    EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("apps_create")));
}

TEST_F(ServicesViewTest, FavouritesPageTwoRowsAndReturnToTheFirstPage) {
    sorts[2]["services"] = Json::array();
    for (qint64 id = 21; id < 30; ++id) sorts[2]["services"].push_back(item(id, "/feedback"));
    mine.clear();
    for (qint64 id = 21; id < 30; ++id) mine << id;  // nine entries
    loadAll();
    const ServicesCatalog catalogue(*apps, nullptr);
    HomeFavMenu menu(catalogue, {});
    menu.resize(360, 400);  // 304 points inside: 4 columns
    menu.show();
    menu.rebuild();
    settle();
    EXPECT_EQ(menu.columns(), 4);
    EXPECT_EQ(menu.pageCount(), 2);
    EXPECT_TRUE(menu.findChild<QWidget*>(QStringLiteral("home_fav_dots"))->isVisible());
    EXPECT_TRUE(menu.findChild<QWidget*>(QStringLiteral("home_fav_dot_1")));
    menu.goPage(1);
    EXPECT_EQ(menu.page(), 1);
    // Down to one page: back on the first, no dots.
    mine = {21, 22, 23};
    await(apps->refreshMine());
    settle();
    EXPECT_EQ(menu.pageCount(), 1);
    EXPECT_EQ(menu.page(), 0);
    EXPECT_FALSE(menu.findChild<QWidget*>(QStringLiteral("home_fav_dots"))->isVisible());
    EXPECT_TRUE(menu.findChild<QWidget*>(QStringLiteral("home_fav_23")));
    // An empty list takes no room.
    mine.clear();
    await(apps->refreshMine());
    settle();
    EXPECT_FALSE(menu.isVisible());
}

TEST(ServicesTilesTest, ShortAndFullGridsShareTheTileWidth) {
    QWidget page;
    auto* col = new QVBoxLayout(&page);
    auto entries = [](int n) {
        QList<ServiceEntry> out;
        for (int i = 1; i <= n; ++i) {
            ServiceItem item;
            item.id = i;
            item.name = QStringLiteral("S%1").arg(i);
            out << ServiceEntry::ofItem(item);
        }
        return out;
    };
    QList<ServiceGrid*> grids;
    for (int n : {4, 1, 3, 6}) {
        auto* grid = new ServiceGrid(QStringLiteral("services_mine_empty"), {}, {}, nullptr, &page);
        grid->setEntries(entries(n));
        col->addWidget(grid);
        grids << grid;
    }
    page.resize(600, 800);
    page.show();
    QCoreApplication::processEvents();
    const int width = grids[0]->tiles()[0]->width();
    EXPECT_GT(width, 0);
    for (ServiceGrid* grid : grids) {
        for (ServiceTile* tile : grid->tiles()) EXPECT_EQ(tile->width(), width) << grid->entries().size();
    }
    // Refilling keeps no stale filler: four tiles again span the row as before.
    grids[1]->setEntries(entries(4));
    QCoreApplication::processEvents();
    EXPECT_EQ(grids[1]->tiles()[3]->geometry(), grids[0]->tiles()[3]->geometry());
}

TEST(ServicesTilesTest, CountBadgeLabel) {
    ServiceCountBadge badge(new QWidget, 0);
    EXPECT_EQ(badge.shownText(), QString());
    badge.setCount(99);
    EXPECT_EQ(badge.shownText(), QStringLiteral("99"));
    badge.setCount(100);
    EXPECT_EQ(badge.shownText(), QStringLiteral("99+"));
    badge.setCount(-3);
    EXPECT_EQ(badge.shownText(), QString());
}

}  // namespace
}  // namespace zk::test

namespace zk::test {
namespace {

// The English pack, for pictures a person looks at.
class EnglishPack : public Translator {
public:
    EnglishPack() {
        QFile f(dataPath(QStringLiteral("../../assets/langs/en_US.json")));
        if (f.open(QIODevice::ReadOnly))
            if (const auto pack = parseJson(f.readAll()))
                for (const auto& [k, v] : pack->items())
                    if (v.is_string()) m_texts.insert(QString::fromStdString(k), QString::fromStdString(v.get<std::string>()));
    }
    QString languageCode() const override { return QStringLiteral("en_US"); }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        QString text = m_texts.value(key, key);
        for (auto it = params.begin(); it != params.end(); ++it) text.replace(QLatin1Char('@') + it.key(), it.value());
        return text;
    }

private:
    QHash<QString, QString> m_texts;
};

// Pictures of the page in the light skin (ZK_TEST_SHOTS names the folder to keep them).
class ServicesShotsTest : public ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        Registry::instance().bind<Translator>(&english);
        const ThemeData& theme = themeDataOf(Skins::light);
        oldSheet = qApp->styleSheet();
        QApplication::setPalette(theme.palette);
        qApp->setStyleSheet(theme.styleSheet);
        const auto svc = [](qint64 id, const char* name, const char* icon, const char* route) {
            return Json{{"id", id}, {"name", name}, {"icon", icon}, {"route", route}, {"minbuild", 0}, {"seq", id}};
        };
        sorts = Json::array(
            {Json{{"id", 1}, {"name", "Base"}, {"seq", 0}, {"fixed", true},
                  {"services", Json::array({svc(11, "Notices", "notifications", "/main/notice"),
                                            svc(12, "Announcements", "campaign", "/main/announce"),
                                            svc(13, "Scan", "qr_code_scanner", "/pay/scan"),
                                            svc(14, "Services", "apps", "/home/services")})}},
             Json{{"id", 2}, {"name", "Money"}, {"seq", 1}, {"fixed", false},
                  {"services", Json::array({svc(21, "Balance", "account_balance", "/balance"),
                                            svc(22, "Wallet", "account_balance_wallet", "/main/wallet"),
                                            svc(23, "Receive", "qr_code", "/pay/receive"),
                                            svc(24, "Pay", "payments", "/pay/payment")})}},
             Json{{"id", 3}, {"name", "Account and device"}, {"seq", 2}, {"fixed", false},
                  {"services", Json::array({svc(31, "Settings", "settings", "/main/settings"),
                                            svc(32, "System", "tune", "/main/system"),
                                            svc(33, "This device", "devices", "/main/device_info"),
                                            svc(34, "Chat backup", "backup", "/im/backup"),
                                            svc(35, "Feedback", "feedback", "/feedback"),
                                            svc(36, "Support", "support_agent", "/support")})}}});
        mine = {21, 22, 31, 35, 100001, 23, 24, 32, 33};
        myApps = Json::array({app(100001, "Calculator", true, 2), app(100002, "Team notes", true, 1),
                              app(100003, "Timer")});
        loadAll();
    }
    void TearDown() override {
        qApp->setStyleSheet(oldSheet);
        ServicesFixture::TearDown();
    }
    static void settle() {
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    }
    static void save(QWidget& w, const char* name) {
        settle();
        EXPECT_TRUE(w.grab().save(shotPath(QString::fromLatin1(name))));
    }

    EnglishPack english;
    QString oldSheet;
};

TEST_F(ServicesShotsTest, PageTabsEditorAndFavourites) {
    ServicesDeps deps;
    deps.apps = apps;
    ServicesController controller(deps);
    controller.onInit();
    HomePagePorts ports;
    ports.editApp = [](QPointer<QWidget>, std::optional<MiniApp>) -> QCoro::Task<std::optional<AppSheetValues>> {
        co_return std::nullopt;
    };
    ServicesView view(controller, &ports);
    view.setAutoFillBackground(true);
    view.resize(900, 760);
    view.show();
    ASSERT_TRUE(spinUntil([&] { return apps->mine().get().size() == 9; }));
    save(view, "services_mine");
    view.selectTab(1);
    save(view, "services_system");
    if (FeatureGate::isOn(QStringLiteral("apps"))) {
        view.selectTab(2);
        save(view, "services_apps");
    }

    QWidget dash;
    dash.setAutoFillBackground(true);
    auto* dcol = new QVBoxLayout(&dash);
    dcol->setContentsMargins(0, 0, 0, 0);
    const ServicesCatalog catalogue(*apps, nullptr);
    auto* menu = new HomeFavMenu(catalogue, {});
    dcol->addWidget(menu);
    dcol->addStretch(1);
    dash.resize(420, 320);
    dash.show();
    settle();
    menu->rebuild();
    save(dash, "home_fav_menu");
}

}  // namespace
}  // namespace zk::test
