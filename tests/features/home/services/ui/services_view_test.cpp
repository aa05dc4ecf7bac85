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
#include "widgets/ui/list_builders.h"
#include "widgets/ui/scaled_label.h"
#include "widgets/ui/text_scale.h"
#include "themes/themes.h"
#include "peer/apps_peer.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QVBoxLayout>
#include <QScrollArea>
#include <QSet>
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

    // A touch pad's scroll up at the top of a tab pulls; past 80 points lifting the fingers reloads everything.
    view.selectTab(0);
    auto* list = view.findChild<QScrollArea*>(QStringLiteral("services_mine_list"));
    ASSERT_TRUE(list);
    const int catalogs = count("/apps/catalog");
    const QPointF at(10, 10);
    for (const auto& [phase, dy] : {std::pair{Qt::ScrollBegin, 0}, {Qt::ScrollUpdate, 120}, {Qt::ScrollEnd, 0}}) {
        QWheelEvent wheel(at, list->viewport()->mapToGlobal(at), QPoint(0, dy), QPoint(0, dy * 3), Qt::NoButton,
                          Qt::NoModifier, phase, false);
        QCoreApplication::sendEvent(list->viewport(), &wheel);
    }
    // The reload's requests go out one after another: wait for both.
    EXPECT_TRUE(spinUntil([&] { return count("/apps/catalog") > catalogs && count("/apps/mine/get") > 1; }));
}

// Where a shown title may go on to its next line: between words, after a
// hyphen, or beside a Han character (which breaks between characters).
bool breaksBetweenWords(const QString& full, const QStringList& lines, QString* why) {
    qsizetype at = 0;
    for (int i = 0; i < lines.size(); ++i) {
        if (full.mid(at, lines[i].size()) != lines[i]) {
            *why = QStringLiteral("line \"%1\" is not the name's next part").arg(lines[i]);
            return false;
        }
        at += lines[i].size();
        if (i + 1 == lines.size()) break;
        const bool han = full.at(at - 1).script() == QChar::Script_Han ||
                         (at < full.size() && full.at(at).script() == QChar::Script_Han);
        if (at < full.size() && full.at(at) == QLatin1Char(' '))
            ++at;
        else if (full.at(at - 1) != QLatin1Char('-') && !han) {
            *why = QStringLiteral("a word is split after \"%1\"").arg(lines[i]);
            return false;
        }
    }
    if (at != full.size()) *why = QStringLiteral("the lines end before the name");
    return at == full.size();
}

TEST_F(ServicesViewTest, StaffServiceNamesShowWholeInTwoLinesAtEveryTextSize) {
    struct Size {
        const char* name;
        double factor;
    };
    // The text sizes of the settings page.
    const Size sizes[] = {{"Small", 0.9},  {"Standard", 1.0},   {"Large", 1.1},
                          {"Larger", 1.2}, {"Very large", 1.35}, {"Largest", 1.5}};
    mine = {};
    for (const char* lang : {"en_US", "ms_MY", "zh_CN"}) {
        // The staff categories as the peer names them for a content moderating system administrator.
        sorts = Json::array({peer::AppsPeer::operationsSort(QString::fromLatin1(lang), true, 1),
                             peer::AppsPeer::systemSort(QString::fromLatin1(lang), 2)});
        ASSERT_TRUE(await(apps->refreshCatalog()));
        const int names = int(sorts[0]["services"].size() + sorts[1]["services"].size());
        for (const Size& size : sizes) {
            // The content width of a wide window, and a narrow one that leaves each tile little room.
            for (const int width : {960, 420}) {
                SCOPED_TRACE(std::string(lang) + " " + size.name + " " + std::to_string(width));
                ServicesDeps deps;
                deps.apps = apps;
                ServicesController controller(deps);
                controller.onInit();
                HomePagePorts ports;
                QWidget host;
                host.setProperty(textScaleProperty(), size.factor);
                auto* hostCol = new QVBoxLayout(&host);
                hostCol->setContentsMargins(0, 0, 0, 0);
                auto* view = new ServicesView(controller, &ports, &host);
                hostCol->addWidget(view);
                host.resize(width, 700);
                host.show();
                view->selectTab(1);
                // The tab builds its categories anew once the catalogue is in: take the grids shown after that.
                QList<CatalogGrid*> grids;
                const auto shown = [&] {
                    grids.clear();
                    int tiles = 0;
                    for (CatalogGrid* g : view->findChildren<CatalogGrid*>()) {
                        if (!g->isVisible()) continue;
                        grids << g;
                        tiles += int(g->items().size());
                    }
                    return tiles == names;
                };
                ASSERT_TRUE(spinUntil(shown));
                // A later rebuild shows its new grids on the next turn: take the grids once they are all up again.
                settle();
                ASSERT_TRUE(spinUntil(shown));
                const int cols = grids.value(0)->columns();
                for (CatalogGrid* grid : std::as_const(grids)) {
                    EXPECT_EQ(grid->columns(), cols) << "the categories' columns line up";
                    for (QWidget* tile : grid->items()) {
                        auto* title = tile->findChild<ScaledLabel*>(QStringLiteral("catalog_title"));
                        ASSERT_TRUE(title);
                        const QString full = title->fullText();
                        const QStringList lines = title->text().split(QLatin1Char('\n'));
                        const QFontMetrics fm(title->font());
                        EXPECT_LE(lines.size(), 2) << full.toStdString() << ": " << title->text().toStdString();
                        QString why;
                        EXPECT_TRUE(breaksBetweenWords(full, lines, &why)) << full.toStdString() << ": " << why.toStdString();
                        for (const QString& line : lines)
                            EXPECT_LE(fm.horizontalAdvance(line), title->contentsRect().width()) << line.toStdString();
                        EXPECT_TRUE(title->toolTip().isEmpty()) << full.toStdString();
                        // Wide enough, the tiles make room for the words at the asked size.
                        const double asked = CatalogTile::titleFont(tile).pointSizeF();
                        if (width > 900)
                            EXPECT_DOUBLE_EQ(title->drawnPoints(), asked) << full.toStdString();
                        else
                            EXPECT_GE(title->drawnPoints(), asked * CatalogTile::kTitleMinScale - 0.01);
                    }
                }
            }
        }
    }
}

// The all-services tab lists the same services in every language, each once under its own
// name: none is dropped or merged because its name in that language is another's too
// ("Notices" twice in English, "Notis" twice in Malay) or differs from the English one.
TEST_F(ServicesViewTest, TheAllServicesTabListsTheSameServicesInEveryLanguage) {
    mine = {};
    QList<qint64> english;
    for (const char* lang : {"en_US", "zh_CN", "ms_MY"}) {
        SCOPED_TRACE(lang);
        const QString code = QString::fromLatin1(lang);
        // The peer's whole catalogue for a content moderating system administrator.
        sorts = peer::AppsPeer::sorts(code);
        sorts.push_back(peer::AppsPeer::operationsSort(code, true, int(sorts.size()) + 1));
        sorts.push_back(peer::AppsPeer::systemSort(code, int(sorts.size()) + 1));
        ASSERT_TRUE(await(apps->refreshCatalog()));
        QMap<qint64, QString> named;
        for (const Json& sort : sorts) {
            if (sort.value("fixed", false)) continue;
            for (const Json& item : sort["services"])
                named.insert(item["id"].get<qint64>(), QString::fromStdString(item["name"].get<std::string>()));
        }
        ServicesDeps deps;
        deps.apps = apps;
        ServicesController controller(deps);
        controller.onInit();
        HomePagePorts ports;
        ServicesView view(controller, &ports);
        view.resize(900, 700);
        view.show();
        view.selectTab(1);
        // Each tile with the name it shows, in the tab's order, once its categories are built.
        QList<qint64> ids;
        QStringList titles;
        const auto listed = [&] {
            ids.clear();
            titles.clear();
            for (CatalogGrid* g : view.findChildren<CatalogGrid*>()) {
                if (!g->isVisible()) continue;
                for (QWidget* tile : g->items()) {
                    ids << tile->objectName().mid(QStringLiteral("catalog_tile_").size()).toLongLong();
                    auto* title = tile->findChild<ScaledLabel*>(QStringLiteral("catalog_title"));
                    titles << (title ? title->fullText() : QString());
                }
            }
            return !ids.isEmpty();
        };
        ASSERT_TRUE(spinUntil(listed));
        settle();
        ASSERT_TRUE(spinUntil(listed));
        for (int i = 0; i < ids.size(); ++i) {
            EXPECT_TRUE(named.contains(ids[i])) << ids[i];
            EXPECT_EQ(titles[i], named.value(ids[i])) << ids[i];
        }
        EXPECT_EQ(QSet<qint64>(ids.begin(), ids.end()).size(), ids.size()) << "each service once";
        // Both notice pages, named alike in English and in Malay.
        EXPECT_TRUE(ids.contains(82) && ids.contains(116));
        if (english.isEmpty())
            english = ids;
        else
            EXPECT_EQ(ids, english) << "the same services in the same order as in English";
    }
    EXPECT_FALSE(english.isEmpty());
}

// A title of whole words is drawn a little smaller before it is cut; a word
// that no smaller size holds is cut, its whole name in the tooltip.
TEST_F(ServicesViewTest, WholeWordTitlesShrinkBeforeTheyCut) {
    QWidget host;
    host.resize(400, 200);
    host.show();
    const QFontMetrics fm(ScaledLabel(QString(), 10, &host).font());
    const double base = ScaledLabel(QString(), 10, &host).font().pointSizeF();
    struct Case {
        QString text;
        int width;
        bool smaller;
        bool cut;
    };
    const int word = fm.horizontalAdvance(QStringLiteral("Dictionaries"));
    const Case cases[] = {
        {QStringLiteral("Dictionaries"), word + 2, false, false},
        {QStringLiteral("Dictionaries"), word * 9 / 10, true, false},
        {QStringLiteral("Data dictionaries"), word * 9 / 10, true, false},
        {QStringLiteral("Supercalifragilisticexpialidocious"), word, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " in " + std::to_string(c.width));
        ScaledLabel label(c.text, 10, &host);
        label.setMaxLines(2);
        label.setWholeWords(CatalogTile::kTitleMinScale);
        label.resize(c.width, 60);
        label.show();
        const QStringList lines = label.text().split(QLatin1Char('\n'));
        EXPECT_LE(lines.size(), 2) << label.text().toStdString();
        EXPECT_EQ(label.drawnPoints() < base, c.smaller) << label.drawnPoints();
        EXPECT_GE(label.drawnPoints(), base * CatalogTile::kTitleMinScale - 0.01);
        EXPECT_EQ(label.text().endsWith(QChar(0x2026)), c.cut) << label.text().toStdString();
        EXPECT_EQ(label.toolTip().isEmpty(), !c.cut);
        const QFontMetrics drawn(label.font());
        for (const QString& line : lines) EXPECT_LE(drawn.horizontalAdvance(line), c.width) << line.toStdString();
        QString why;
        if (!c.cut) EXPECT_TRUE(breaksBetweenWords(c.text, lines, &why)) << why.toStdString();
    }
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
    // Its tiles may join over later turns.
    QWidget* fav = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (fav = favourites.findChild<QWidget*>(QStringLiteral("home_fav_11"))) != nullptr; }));
    ServiceCountBadge* favBadge = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (favBadge = fav->findChild<ServiceCountBadge*>(QStringLiteral("svc_notice_1"))) != nullptr; }));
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
        ASSERT_NO_FATAL_FAILURE(ServicesFixture::SetUp());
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
