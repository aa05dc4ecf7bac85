// Pictures of the condition page of every kind and of the simulation sheet
// with a breakdown, in the English pack and the light skin (ZK_TEST_SHOTS
// names their folder).
#include "features/shop/price/ui/shop_price_cond_page.h"
#include "features/shop/price/ui/shop_price_sim_sheet.h"

#include "core/kv_box.h"
#include "core/registry.h"
#include "locales/locales.h"
#include "support/test_util.h"
#include "themes/themes.h"
#include "widgets/ui/app_form_sheet.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_price_shots_test_detail {

// Draws the condition pages and the simulation sheet from real controllers and writes each as an
// image to the path shotPath() gives. SetUp() puts the English texts and the present theme in
// place; condPage() builds a page from a condition's JSON and passes it to save(), which sets it
// in a plain window 420 wide, lets it lay itself out and grabs it. The checks cover only that a
// picture was grabbed and written and that the simulation had a result; how it looks is left to
// the person who opens the images.
ShopLocation loc(const char* id, const char* en) {
    ShopLocation l;
    l.locationid = id;
    l.name = ShopLabels::fromJson(Json{{"en", en}});
    return l;
}

// The amounts agree with each other, so the picture reads as a real sum: 90 % of 1250 is 1125, the
// option's 150 makes 1275 a piece, and two pieces make 2550. The points do too: 12 a piece, 24 for
// the line.
Json breakdown() {
    return Json{
        {"currency", "MYR"},
        {"base", {{"src", "sku"}, {"price", "1250"}}},
        {"rules",
         Json::array({Json{{"ruleid", "31"}, {"name", "From 2 pieces, 90 %"}, {"before", "1250"}, {"after", "1125"}}})},
        {"unit_price", "1125"},
        {"adds",
         Json::array({Json{{"kind", "option"}, {"name", "Oat milk"}, {"each", "150"}, {"n", "1"}, {"amount", "150"}}})},
        {"per_unit", "1275"},
        {"qty", "2"},
        {"line", "2550"},
        {"points", {{"per_unit", "12"}, {"line", "24"}}},
        {"list_price", "2800"},
        {"member_hint", true}};
}

}  // namespace shop_price_shots_test_detail

class ShopPriceShotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Boxes still open from an earlier test are closed before the directory changes, so
        // "langs" is opened in this test's own temporary folder.
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        KvBox::open(QStringLiteral("langs"));
        locales = std::make_unique<Locales>(QLocale(QLocale::English, QLocale::UnitedStates), true);
        Registry::instance().bind<Translator>(locales.get());
        themes = Registry::instance().put(std::make_unique<Themes>(), {}, true);
        const ThemeData& data = themes->presentTheme();
        QApplication::setPalette(data.palette);
        QApplication::setFont(data.font());
        qApp->setStyleSheet(data.styleSheet);
    }
    void TearDown() override {
        qApp->setStyleSheet(QString());
        // The registry was given a bare pointer, so the binding has to go before the object it
        // points to is destroyed.
        Registry::instance().bind<Translator>(nullptr);
        locales.reset();
        // The temporary folder is deleted with the fixture, after this method, so the boxes in it
        // are closed first.
        KvBox::closeAll();
    }
    // Takes over `content`: the layout makes it a child of the local window, which deletes it on
    // return. Callers must pass a widget made with new and not touch it afterwards.
    void save(QWidget* content, const QString& name, int height) {
        QWidget page;
        page.setAutoFillBackground(true);
        auto* col = new QVBoxLayout(&page);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(content, 1);
        page.resize(420, height);
        page.show();
        // Handling the first round of events can post more, such as a new layout, so a second
        // round runs before the grab.
        QApplication::processEvents();
        QApplication::processEvents();
        const QImage image = page.grab().toImage();
        // A fatal failure only leaves save() itself, which is why the tests wrap their calls in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(shotPath(name)));
    }
    // `edit` runs once the page exists, so the page sees the change it makes. save() deletes the
    // page before the local controller goes, which keeps the page's reference valid. The
    // controller's callbacks are all unset here, so `edit` must not do anything that calls one.
    void condPage(const Json& cond, const QString& name, int height, QList<ShopLocation> locations = {},
                  const std::function<void(ShopPriceCondController&)>& edit = {}) {
        ShopPriceCondController c(ShopPriceCondDeps{},
                                  ShopPriceCondArgs{ShopPriceCond::fromJson(cond), std::move(locations), {}});
        auto* page = new ShopPriceCondPage(c, [] {});
        if (edit) edit(c);
        save(page, name, height);
    }

    QTemporaryDir dir;
    std::unique_ptr<Locales> locales;
    // Not owned here: the object was moved into the registry, which hands back this pointer.
    Themes* themes = nullptr;
};

TEST_F(ShopPriceShotsTest, EveryConditionKindsPage) {
    namespace d = shop_price_shots_test_detail;
    ASSERT_NO_FATAL_FAILURE(
        condPage(Json{{"t", "tier"}, {"types", {1, 2}}, {"rank_min", 3}, {"rank_max", 0}, {"pro", 1}},
                 "shop_price_cond_tier", 860));
    ASSERT_NO_FATAL_FAILURE(condPage(Json{{"t", "qty"}, {"min", "2"}, {"max", ""}}, "shop_price_cond_qty", 520));
    // The largest quantity, 2.25, lies below the smallest, 2.5; ok() is called on it so that the
    // picture includes the error under the fields.
    ASSERT_NO_FATAL_FAILURE(condPage(Json{{"t", "qty"}, {"min", "2.5"}, {"max", "2.25"}}, "shop_price_cond_qty_error",
                                     560, {}, [](ShopPriceCondController& c) { c.ok(); }));
    // Day 1 has two segments, days 5 and 6 have one each and the others none, so one picture shows
    // rows of each length.
    ASSERT_NO_FATAL_FAILURE(
        condPage(Json{{"t", "week"},
                      {"seg",
                       {Json{{"d", 1}, {"s", 540}, {"e", 720}}, Json{{"d", 1}, {"s", 840}, {"e", 1080}},
                        Json{{"d", 5}, {"s", 1320}, {"e", 1560}}, Json{{"d", 6}, {"s", 60}, {"e", 180}}}}},
                 "shop_price_cond_week", 1500));
    ASSERT_NO_FATAL_FAILURE(condPage(Json{{"t", "date"}, {"list", {"2026-05-01", "2026-05-02", "2026-10-06"}}},
                                     "shop_price_cond_date_list", 640));
    ASSERT_NO_FATAL_FAILURE(
        condPage(Json{{"t", "date"}, {"from", "2026-12-20"}, {"to", ""}}, "shop_price_cond_date_range", 560));
    ASSERT_NO_FATAL_FAILURE(condPage(Json{{"t", "use_week"}, {"days", {6, 7}}}, "shop_price_cond_use_week", 720));
    ASSERT_NO_FATAL_FAILURE(condPage(
        Json{{"t", "location"}, {"ids", {"2"}}}, "shop_price_cond_location", 560,
        {d::loc("1", "Bangsar flagship"), d::loc("2", "Mont Kiara kiosk"), d::loc("3", "Pavilion food hall")}));
    ASSERT_NO_FATAL_FAILURE(
        condPage(Json{{"t", "location"}, {"ids", Json::array()}}, "shop_price_cond_location_none", 520));
    // Nothing follows this call, so there is nothing to stop if it fails.
    condPage(Json{{"t", "channel"}, {"ch", {1, 2}}}, "shop_price_cond_channel", 680);
}

TEST_F(ShopPriceShotsTest, TheSimulationWithABreakdown) {
    namespace d = shop_price_shots_test_detail;
    ShopPriceSimDeps deps;
    // These coroutine lambdas capture nothing, so they do not depend on their closure still
    // existing when they resume.
    deps.locations = [](QString) -> QCoro::Task<QList<ShopLocation>> {
        co_return QList<ShopLocation>{d::loc("1", "Bangsar flagship"), d::loc("2", "Mont Kiara kiosk")};
    };
    deps.productSkus = [](QString, QString) -> QCoro::Task<QList<QPair<QString, QString>>> {
        co_return QList<QPair<QString, QString>>{{"71", "Size M"}, {"72", "Size L"}};
    };
    deps.pickProduct = [](QString) -> QCoro::Task<std::optional<QPair<QString, QString>>> {
        co_return QPair<QString, QString>{"7", "Iced kopi"};
    };
    deps.simulate = [](QString, ShopSimQuery) -> QCoro::Task<std::optional<ShopPriceBreakdown>> {
        co_return ShopPriceBreakdown::fromJson(d::breakdown());
    };
    ShopManage store;
    store.merchantid = "1001";
    ShopPriceSimController c(std::move(deps), store);
    // The sheet is built before anything is loaded, so it has to follow the controller through
    // every step below to end up with the right picture.
    AppFormSheet* sheet = shopPriceSimSheet(c);
    await(c.load());
    await(c.choose());
    // The product has two SKUs, so choosing it selects neither, and a run needs one.
    c.setSku("71");
    c.qty().setText("2");
    c.setLocation("1");
    c.setRank(3);
    await(c.run());
    // Without this check a failed run would still give a picture, only one without the breakdown.
    ASSERT_TRUE(c.state().get().result);
    save(sheet, "shop_price_sim", 1720);
}

}  // namespace zk::test
