// The condition page as drawn: each kind's fields under their keys, a tick
// or selection going into the working condition and drawing the page again,
// the error under the fields after a refused confirm, and the location page
// of a store without locations.
#include "features/shop/price/ui/shop_price_cond_page.h"

#include "widgets/ui/app_select_field.h"
#include "widgets/ui/app_text_field.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk {
namespace shop_price_cond_page_test {

// Puts the condition page over a real controller made from a condition's JSON, and lets the tests
// find widgets by object name, click them and read the outcome back from the controller's cond().
// A tick travels from the widget to the working condition, and the page is then drawn again from
// it, so widgets are looked up anew with at() after a change. The page keeps a reference to the
// controller; being declared after it, the page is destroyed first.
struct Shown {
    explicit Shown(const Json& cond, QList<ShopLocation> locations = {}) {
        ShopPriceCondDeps deps;
        deps.pickDay = [](QString, QDate, QDate, QDate) -> QCoro::Task<std::optional<QDate>> {
            co_return QDate(2026, 8, 3);
        };
        c = std::make_unique<ShopPriceCondController>(
            std::move(deps), ShopPriceCondArgs{ShopPriceCond::fromJson(cond), std::move(locations), {}});
        page = std::make_unique<ShopPriceCondPage>(*c, [] {});
    }
    // Gives null when no child has that name and type, which is how the tests check that a row is
    // absent.
    template <typename T = QWidget>
    T* at(const QString& key) const {
        QApplication::processEvents();  // rows drawn over go at the next turn
        return page->findChild<T*>(key);
    }
    std::unique_ptr<ShopPriceCondController> c;
    std::unique_ptr<ShopPriceCondPage> page;
};

TEST(ShopPriceCondPageTest, EachKindShowsItsFields) {
    struct Case {
        const char* kind;
        QStringList keys;
    };
    // Where a kind repeats a row for each weekday, only the keys of days 1 and 7 are looked for.
    const std::vector<Case> cases{
        {"tier", {"shopr_tier_type_1", "shopr_tier_type_4", "shopr_tier_lo", "shopr_tier_hi", "shopr_tier_pro"}},
        {"qty", {"shopr_qty_min", "shopr_qty_max"}},
        {"week", {"shopr_week_1", "shopr_week_7", "shopr_week_d1_add", "shopr_week_d7_add"}},
        {"date", {"shopr_date_mode", "shopr_date_from", "shopr_date_to"}},
        {"use_week", {"shopr_useweek_1", "shopr_useweek_7"}},
        {"channel", {"shopr_ch_1", "shopr_ch_32"}},
    };
    for (const Case& k : cases) {
        // The blank condition goes out as JSON and is read back by Shown, so each kind's empty
        // form must survive that round trip too.
        Shown s(ShopPriceCond::blank(k.kind).json());
        for (const QString& key : k.keys) EXPECT_NE(s.at(key), nullptr) << k.kind << " " << key.toStdString();
        EXPECT_NE(s.at("shopr_cond_ok"), nullptr);
        // The label is expected to hold the text key itself, such as "shopr_cond_h_tier" for the
        // tier kind.
        EXPECT_EQ(s.at<QLabel>("shopr_cond_hint")->text(), QStringLiteral("shopr_cond_h_") + k.kind);
    }
}

TEST(ShopPriceCondPageTest, TicksAndSelectionsGoIntoTheConditionAndTheErrorShowsUnderTheFields) {
    // An empty list of buyer types is what makes the first confirm fail with the tier error.
    Shown s(Json{{"t", "tier"}, {"types", Json::array()}});
    auto* pro = s.at<AppSelectField<qint64>>("shopr_tier_pro");
    EXPECT_EQ(AppSelectField<qint64>::shownText(pro->args()), "shopr_pro_no");  // no "pro" from the server reads 0
    s.at<QPushButton>("shopr_cond_ok")->click();
    // The page is never shown, so isVisible() would be false for every child; isVisibleTo() tells
    // whether the label would appear if the page did.
    EXPECT_TRUE(s.at<QLabel>("shopr_cond_error")->isVisibleTo(s.page.get()));
    EXPECT_EQ(s.at<QLabel>("shopr_cond_error")->text(), "shopr_err_cond_tier");
    s.at<QCheckBox>("shopr_tier_type_2")->click();
    EXPECT_EQ(s.c->cond().ints("types"), QList<qint64>{2});
    EXPECT_TRUE(s.at<QCheckBox>("shopr_tier_type_2")->isChecked());  // drawn again from the condition
    EXPECT_FALSE(s.at<QLabel>("shopr_cond_error")->isVisibleTo(s.page.get()));
    // The field's callback is called directly, without opening its list; the chosen 4 must land in
    // "rank_max".
    s.at<AppSelectField<qint64>>("shopr_tier_hi")->args().onChanged(4);
    EXPECT_EQ(s.c->cond().num("rank_max"), 4);

    Shown qty(ShopPriceCond::blank("qty").json());
    auto* min = qty.at<AppTextField>("shopr_qty_min");
    qty.c->qtyMin().setText("3.5");
    qty.at<QPushButton>("shopr_cond_ok")->click();
    EXPECT_EQ(qty.c->cond().str("min"), "");  // taken only by a confirm that passes; the field stays
    // The same pointer means the refused confirm did not build the field again, so what was typed
    // is still there.
    EXPECT_EQ(qty.at<AppTextField>("shopr_qty_min"), min);

    Shown dates(Json{{"t", "date"}, {"list", {"2026-05-01"}}});
    EXPECT_NE(dates.at("shopr_date_item_2026-05-01"), nullptr);
    // at() returns a plain QWidget here, and click() needs the button type. Deleting the only date
    // removes its row and leaves the list empty.
    qobject_cast<QAbstractButton*>(dates.at("shopr_date_del_2026-05-01"))->click();
    EXPECT_EQ(dates.at("shopr_date_item_2026-05-01"), nullptr);
    EXPECT_TRUE(dates.c->cond().strs("list").isEmpty());
}

TEST(ShopPriceCondPageTest, ALocationPageWithoutLocationsShowsOnlyItsNote) {
    Shown none(ShopPriceCond::blank("location").json());
    EXPECT_NE(none.at("shopr_loc_none"), nullptr);
    EXPECT_TRUE(none.page->findChildren<QCheckBox*>().isEmpty());
    // With no location to tick, the condition cannot get an id, so confirming ends in the error
    // for an empty choice.
    none.at<QPushButton>("shopr_cond_ok")->click();
    EXPECT_EQ(none.at<QLabel>("shopr_cond_error")->text(), "shopr_err_cond_empty");

    ShopLocation a;
    a.locationid = "4";
    a.name = ShopLabels::fromJson(Json{{"zh", "总店"}});
    Shown some(Json{{"t", "location"}, {"ids", {"4"}}}, {a});
    EXPECT_EQ(some.at("shopr_loc_none"), nullptr);
    ASSERT_NE(some.at<QCheckBox>("shopr_loc_4"), nullptr);
    EXPECT_TRUE(some.at<QCheckBox>("shopr_loc_4")->isChecked());
    // "4" is the only id in the condition, so taking its tick away must leave an empty list and
    // not the old id.
    some.at<QCheckBox>("shopr_loc_4")->click();
    EXPECT_TRUE(some.c->cond().strs("ids").isEmpty());
}

}  // namespace shop_price_cond_page_test
}  // namespace zk
