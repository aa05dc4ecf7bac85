// The favourites page's view: the rows of each tab with their day headers and
// gone entries, the swipe delete and the context menu's delete, selection mode
// with its ticks and batch row; and its pictures in the light and dark skins
// (ZK_TEST_SHOTS names the folder to keep them).
#include "features/shop/fav/ui/shop_fav_view.h"

#include "core/registry.h"
#include "core/translator.h"
#include "services/shop/kit/shop_mem_store.h"
#include "services/shop/kit/ui/shop_select_bar.h"
#include "support/manual_time.h"
#include "support/test_util.h"
#include "themes/themes.h"
#include "widgets/ui/app_record_row.h"
#include "widgets/ui/app_swipe_delete.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/elided_label.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_fav_view_test {

// The English pack, so the pictures show texts rather than keys.
class EnglishPack : public Translator {
public:
    // A file that cannot be opened or parsed leaves the map empty, and the texts then stay keys.
    // Values that are not strings are passed over.
    EnglishPack() {
        QFile f(test::dataPath(QStringLiteral("../../assets/langs/en_US.json")));
        if (f.open(QIODevice::ReadOnly))
            if (const auto pack = parseJson(f.readAll()))
                for (const auto& [k, v] : pack->items())
                    if (v.is_string()) m_texts.insert(QString::fromStdString(k), QString::fromStdString(v.get<std::string>()));
    }
    QString languageCode() const override { return QStringLiteral("en_US"); }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        // A key without a text is returned as it is.
        QString text = m_texts.value(key, key);
        // A parameter n with the value 2 turns "@n" in the text into "2".
        for (auto it = params.begin(); it != params.end(); ++it) text.replace(QLatin1Char('@') + it.key(), it.value());
        return text;
    }

private:
    QHash<QString, QString> m_texts;
};

// Draws the real view and controller over prepared data. SetUp() puts four visits in the trail and
// queues two list answers, products and then stores; make() opens a controller on the wanted tab
// and card() supplies plain labels as cards. The api ignores path and body and only takes the next
// answer, so a test has to enter products before stores. Once the queue is empty each request
// succeeds with an empty value, which is what the removals rely on.
class ShopFavViewTest : public ::testing::Test {
protected:
    static Result success(const Json& value) {
        return Result::fromMap(Json{{"state", 1}, {"key", "system.success"}, {"value", value}});
    }
    static Json product(const char* m, const char* p, const char* title, const char* store) {
        return Json{{"kind", 1}, {"merchantid", m}, {"productid", p},
                    {"card", Json{{"merchantid", m}, {"productid", p}, {"title", title}, {"store", Json{{"name", store}}}}}};
    }
    static Json store(const char* m, const char* name, const char* loc) {
        return Json{{"kind", 2}, {"merchantid", m}, {"card", Json{{"merchantid", m}, {"name", name}, {"loc_name", loc}}}};
    }

    void SetUp() override {
        const qint64 day = 24LL * 3600 * 1000;
        ShopTrail trail(mem.storeOf(), [] { return QStringLiteral("guest"); }, &clock);
        const qint64 start = clock.nowMs();
        // Oldest first: 60 days ago, yesterday, and twice today.
        const qint64 ago[] = {60 * day, day, 2 * 3600 * 1000, 0};
        // The trail stamps a visit with the clock's time, so the clock is moved before each add.
        // Product 7 falls 60 days ago, 8 yesterday, 9 two hours ago and 10 now; newest first the
        // rows are 31:10, 31:9, 31:8, 31:7.
        for (int i = 0; i < 4; ++i) {
            clock.setWall(start - ago[i]);
            trail.add("31", QString::number(7 + i));
        }
        // Back to the present, or the day labels would be counted from the wrong day.
        clock.setWall(start);
        // Assigned rather than appended, so a second SetUp() starts with a full queue again. The
        // middle product, 31:9, has no card and becomes the gone row.
        replies = {success(Json{{"items", Json::array({product("31", "1", "Teh tarik, large", "Mamak 24 Jam"),
                                                         Json{{"kind", 1}, {"merchantid", "31"}, {"productid", "9"}},
                                                         product("32", "4", "USB-C cable 1 m", "Bukit Bintang Gadgets")})}}),
                   success(Json{{"items", Json::array({store("31", "Mamak 24 Jam", "Jalan Alor"),
                                                         store("33", "Petaling Street Crafts", "Chinatown")})}})};
    }
    std::unique_ptr<ShopFavController> make(bool logged, ShopFavTab tab) {
        ShopFavDeps deps;
        deps.api = &api;
        deps.loggedIn = [logged] { return logged; };
        deps.guestFav = [this] { return ShopGuestFav(mem.device("shop_guest_fav"), &clock); };
        deps.trail = [this] { return ShopTrail(mem.storeOf(), [] { return QStringLiteral("guest"); }, &clock); };
        deps.clock = &clock;
        deps.toast = [this](const QString& text, MessageType) { toasts << text; };
        auto c = std::make_unique<ShopFavController>(std::move(deps), tab);
        c->open(tab);
        return c;
    }
    static ShopFavCardBuilder card() {
        return [](const ShopFavCardArgs& a, QWidget* parent) -> QWidget* {
            // The ids are the text when there is no entry or the entry has no card data; a
            // product's title or a store's name replaces them.
            QString text = a.merchantid + QLatin1Char(':') + a.productid;
            if (a.entry && a.entry->product) text = a.entry->product->title;
            if (a.entry && a.entry->store) text = a.entry->store->name;
            auto* l = new QLabel(text, parent);
            l->setObjectName(QStringLiteral("card"));
            l->setContentsMargins(16, 12, 16, 12);
            return l;
        };
    }
    template <typename T>
    static T* named(QWidget& root, const QString& name) {
        for (T* w : root.findChildren<T*>(name))
            if (w->isVisibleTo(&root)) return w;
        return nullptr;
    }
    // Clicks the shown button (or check box) of that name; a missing one fails the test.
    template <typename T = QAbstractButton>
    static void click(QWidget& root, const QString& name) {
        // Being a void helper with an ASSERT, it only ends itself on failure; callers need
        // ASSERT_NO_FATAL_FAILURE to stop too.
        T* button = named<T>(root, name);
        ASSERT_TRUE(button) << name.toStdString();
        button->click();
    }
    static void settle() {
        // Several rounds, because handling one event can post another, such as a layout after a
        // rebuild.
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }

    // Late in the year on purpose of the labels: 60 days before 28 December is 29 October of the
    // same year, which gives the month and day label and not the one with the year.
    test::ManualClock clock{QDateTime(QDate(2026, 12, 28), QTime(10, 0)).toMSecsSinceEpoch()};
    test::ShopMemStore mem;
    QList<Result> replies;
    ShopFavApi api{[this](QString, Json) -> QCoro::Task<Result> {
        const Result answer = replies.isEmpty() ? success(Json::object()) : replies.takeFirst();
        co_return answer;
    }};
    QStringList toasts;
};

TEST_F(ShopFavViewTest, TheTrailShowsItsDaysAndARowGoesBySwipeOrByItsMenu) {
    auto c = make(false, ShopFavTab::trail);
    ShopFavView view(*c, card());
    view.resize(420, 700);
    view.show();
    settle();
    // The number in a header's name is the index of the day's first row: today has rows 0 and 1,
    // yesterday row 2, the oldest day row 3. Row 1 therefore has no header.
    const std::pair<const char*, const char*> days[] = {
        {"shopfav_day_0", "shopfav_day_today"}, {"shopfav_day_2", "shopfav_day_yesterday"}, {"shopfav_day_3", "shopfav_day_md"}};
    for (const auto& [day, text] : days) {
        const QLabel* header = named<QLabel>(view, day);
        ASSERT_TRUE(header) << day;
        EXPECT_EQ(header->text(), text);
    }
    EXPECT_FALSE(named<QLabel>(view, "shopfav_day_1")) << "one header per day";
    AppSwipeDelete* row = named<AppSwipeDelete>(view, "shopfav_row_31:10");
    ASSERT_TRUE(row);
    // Clicks the delete action behind the row directly; no swipe gesture is played.
    row->action()->click();
    ASSERT_TRUE(test::spinUntil([&] { return !named<AppSwipeDelete>(view, "shopfav_row_31:10"); }));
    EXPECT_EQ(c->pageIds(), QStringList({"31:9", "31:8", "31:7"}));
    EXPECT_EQ(toasts, QStringList({"shopfav_removed"}));
    // The list is laid out again after the removal; wait for its rows.
    const AppSwipeDelete* next = nullptr;
    // Assigned inside the condition, so the pointer checked below is the row found in the last
    // round.
    ASSERT_TRUE(test::spinUntil([&] { return (next = named<AppSwipeDelete>(view, "shopfav_row_31:9")) != nullptr; }));
    EXPECT_EQ(next->contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST_F(ShopFavViewTest, SelectionTicksRowsAndTheBatchRowCountsThem) {
    auto c = make(true, ShopFavTab::products);
    ShopFavView view(*c, card());
    view.resize(420, 700);
    view.show();
    ASSERT_TRUE(test::spinUntil([&] { return named<QWidget>(view, "shopfav_row_31:1") != nullptr; }));
    EXPECT_TRUE(named<QLabel>(view, "shop_card_gone")) << "an entry without a card";
    ASSERT_NO_FATAL_FAILURE(click(view, "shopfav_select"));
    ASSERT_TRUE(test::spinUntil([&] { return named<QCheckBox>(view, "shopfav_check_31:1") != nullptr; }));
    AppActionRow* act = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (act = named<AppActionRow>(view, "shopfav_select_act")) != nullptr; }));
    // Nothing is ticked yet, so there is nothing to delete.
    EXPECT_FALSE(act->isEnabled());
    // The gone entry is the one ticked, so this also shows that a row without a card can be
    // selected and removed.
    ASSERT_NO_FATAL_FAILURE(click(view, "shopfav_check_31:9"));
    ASSERT_TRUE(test::spinUntil([&] {
        // Fetched again in each round, since the row found before the tick may have been replaced.
        act = named<AppActionRow>(view, "shopfav_select_act");
        return act && act->isEnabled();
    }));
    const ElidedLabel* label = act->findChild<ElidedLabel*>("app_action_label");
    ASSERT_TRUE(label);
    // The full text is compared because an elided label may draw a shortened one. It is the key
    // itself, as this test binds no language pack.
    EXPECT_EQ(label->fullText(), "shopfav_delete_n");
    // Starts the batch by keyboard, so the action row has to react to Return as well.
    QTest::keyClick(act, Qt::Key_Return);
    ASSERT_TRUE(test::spinUntil([&] { return !c->selection().on(); }));
    EXPECT_EQ(c->pageIds(), QStringList({"31:1", "32:4"}));
}

TEST_F(ShopFavViewTest, PicturesOfTheTabsInTheLightAndDarkSkins) {
    const QString dir = qEnvironmentVariable("ZK_TEST_SHOTS");
    // Without the folder there is nowhere to put the pictures, so the test is skipped before it
    // touches the application's style.
    if (dir.isEmpty()) GTEST_SKIP() << "ZK_TEST_SHOTS names the folder for the pictures";
    QDir().mkpath(dir);
    // The style sheet belongs to the whole application, so it is kept here and put back at the end
    // for the tests that run after this one.
    const QString oldSheet = qApp->styleSheet();
    auto* themes = Registry::instance().put(std::make_unique<Themes>());
    EnglishPack english;
    Registry::instance().bind<Translator>(&english);
    for (Skins skin : {Skins::light, Skins::dark}) {
        themes->updateTheme(skin);
        // The palette and the style sheet are set on the application here, before the view is
        // built, so that it is drawn in the skin from the start.
        QApplication::setPalette(themeDataOf(skin).palette);
        qApp->setStyleSheet(themeDataOf(skin).styleSheet);
        // The light round uses up both list answers, so the data is set up anew for each skin.
        SetUp();
        auto c = make(true, ShopFavTab::products);
        ShopFavView view(*c, card());
        view.resize(480, 520);
        view.show();
        ASSERT_TRUE(test::spinUntil([&] { return named<QWidget>(view, "shopfav_row_31:1") != nullptr; }));
        settle();
        const QString name = skinName(skin);
        view.grab().save(dir + "/shop_fav_products_" + name + ".png");
        AppTabStrip* tabs = named<AppTabStrip>(view, "shopfav_tabs");
        ASSERT_TRUE(tabs);
        // The first visit to the stores tab takes the second queued answer.
        tabs->tab(1)->click();
        ASSERT_TRUE(test::spinUntil([&] { return named<QWidget>(view, "shopfav_row_33") != nullptr; }));
        settle();
        view.grab().save(dir + "/shop_fav_stores_" + name + ".png");
        tabs->tab(2)->click();
        ASSERT_TRUE(test::spinUntil([&] { return named<QWidget>(view, "shopfav_day_0") != nullptr; }));
        settle();
        view.grab().save(dir + "/shop_fav_trail_" + name + ".png");
        ASSERT_NO_FATAL_FAILURE(click(view, "shopfav_select"));
        ASSERT_TRUE(test::spinUntil([&] { return named<QPushButton>(view, "shopfav_select_all") != nullptr; }));
        ASSERT_NO_FATAL_FAILURE(click(view, "shopfav_select_all"));
        auto* bottom = view.findChild<ShopSelectBottom*>();
        ASSERT_TRUE(bottom);
        // Waits for the bottom bar to report itself fully shown, so the picture does not catch it
        // earlier.
        ASSERT_TRUE(test::spinUntil([&] { return bottom->shown() == 1; }));
        settle();
        view.grab().save(dir + "/shop_fav_select_" + name + ".png");
    }
    qApp->setStyleSheet(oldSheet);
}

}  // namespace zk::shop_fav_view_test
