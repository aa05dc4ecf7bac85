// The simulation sheet as drawn: the SKU select only for several SKUs, the
// location select only with locations, type, rank and pro hidden for a guest,
// the moment's clear button, the run button's state, and the breakdown of
// the last run under its key.
#include "features/shop/price/ui/shop_price_sim_sheet.h"

#include "services/shop/price/ui/shop_price_breakdown_view.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_switch.h"

#include "support/test_util.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace zk {
namespace shop_price_sim_sheet_test {

struct Shown {
    explicit Shown(QList<ShopLocation> locations) {
        ShopPriceSimDeps d;
        d.locations = [locations](QString) -> QCoro::Task<QList<ShopLocation>> { co_return locations; };
        d.productSkus = [](QString, QString productid) -> QCoro::Task<QList<QPair<QString, QString>>> {
            if (productid == "8") co_return QList<QPair<QString, QString>>{{"81", ""}, {"82", "L"}};
            co_return QList<QPair<QString, QString>>{{"71", "M"}};
        };
        d.simulate = [this](QString, ShopSimQuery) -> QCoro::Task<std::optional<ShopPriceBreakdown>> {
            ++runs;
            co_return ShopPriceBreakdown::fromJson(Json{{"currency", "MYR"}, {"line", "2250"}});
        };
        d.pickTime = []() -> QCoro::Task<std::optional<qint64>> { co_return 1780000000000; };
        c = std::make_unique<ShopPriceSimController>(std::move(d), ShopManage{});
        sheet.reset(shopPriceSimSheet(*c));
        test::await(c->load());
    }
    template <typename T = QWidget>
    T* at(const QString& key) const {
        QApplication::processEvents();  // rows drawn over go at the next turn
        return sheet->findChild<T*>(key);
    }
    int runs = 0;
    std::unique_ptr<ShopPriceSimController> c;
    std::unique_ptr<AppFormSheet> sheet;
};

TEST(ShopPriceSimSheetTest, RowsFollowTheProductTheLocationsAndTheBuyer) {
    Shown none({});
    EXPECT_EQ(none.at("shopr_sim_loc"), nullptr);  // no location in use: online only
    EXPECT_EQ(none.at<QLabel>("shopr_sim_product_value")->text(), "shopr_period_none");
    EXPECT_FALSE(none.at<QPushButton>("shopr_sim_run")->isEnabled());
    test::await(none.c->pickProduct("7"));
    EXPECT_EQ(none.at("shopr_sim_sku"), nullptr);  // the one SKU is taken
    EXPECT_TRUE(none.at<QPushButton>("shopr_sim_run")->isEnabled());
    test::await(none.c->pickProduct("8"));
    EXPECT_NE(none.at("shopr_sim_sku"), nullptr);
    EXPECT_FALSE(none.at<QPushButton>("shopr_sim_run")->isEnabled());

    ShopLocation bangsar;
    bangsar.locationid = "2";
    Shown one({bangsar});
    EXPECT_NE(one.at("shopr_sim_loc"), nullptr);
    EXPECT_NE(one.at("shopr_sim_type"), nullptr);
    one.at<AppSwitch>("shopr_sim_guest")->click();
    EXPECT_TRUE(one.c->state().get().as.guest);
    for (const char* hidden : {"shopr_sim_type", "shopr_sim_rank", "shopr_sim_pro"})
        EXPECT_EQ(one.at(hidden), nullptr) << hidden;

    EXPECT_EQ(one.at("shopr_sim_at_clear"), nullptr);
    test::await(one.c->pickTime());
    ASSERT_NE(one.at<QToolButton>("shopr_sim_at_clear"), nullptr);
    one.at<QToolButton>("shopr_sim_at_clear")->click();
    EXPECT_EQ(one.c->state().get().atMs, 0);
    EXPECT_EQ(one.at("shopr_sim_at_clear"), nullptr);
}

TEST(ShopPriceSimSheetTest, TheLastRunsBreakdownShowsUnderTheInputs) {
    Shown s({});
    test::await(s.c->pickProduct("7"));
    EXPECT_EQ(s.at("shopr_sim_result"), nullptr);
    s.at<QPushButton>("shopr_sim_run")->click();
    ASSERT_TRUE(test::spinUntil([&] { return s.at("shopr_sim_result") != nullptr; }));
    EXPECT_EQ(s.runs, 1);
    auto* card = s.at("shopr_sim_result")->findChild<ShopPriceBreakdownView*>("shopr_break");
    ASSERT_NE(card, nullptr);
    s.c->setSku("71");  // choosing a SKU again takes the breakdown away
    EXPECT_EQ(s.at("shopr_sim_result"), nullptr);
}

}  // namespace shop_price_sim_sheet_test
}  // namespace zk
