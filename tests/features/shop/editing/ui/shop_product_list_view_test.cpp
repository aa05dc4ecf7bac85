// The product list page as a user sees it: tabs with counts, rows with their
// badges and prices, the quota line with "shopp_new" off, swipe rows only for
// a member who may edit.
#include "features/shop/editing/ui/shop_product_list_view.h"

#include "support/test_util.h"
#include "widgets/ui/elided_label.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace zk {
namespace shop_product_list_view_test {

QCoro::Task<ShopProductPage> answer(ShopProductPage page) { co_return page; }

ShopProductPage fullPage() {
    return ShopProductPage::fromJson(Json::parse(R"({
      "items": [
        {"productid": "1", "title": "Kopi O", "price_min": "350", "price_max": "450", "currency": "MYR", "state": 1,
         "stock": {"out": 1, "low": 0, "skus": 1}},
        {"productid": "2", "title": "Teh Tarik", "price_min": "400", "price_max": "400", "currency": "MYR", "audit": 1,
         "official": true},
        {"productid": "3", "title": "", "ban": 1, "stock": {"out": 0, "low": 2, "skus": 4}}
      ],
      "next": "c1",
      "counts": {"on": 12, "off": 0, "review": 1, "draft": 2, "banned": 1, "hold": 0},
      "quota": {"products": 10, "used": 10}
    })"));
}

std::unique_ptr<ShopProductListController> controller(bool mayEdit) {
    ShopProductListDeps d;
    d.list = [](QString, QString, ShopProductListArgs) { return answer(fullPage()); };
    ShopManage store;
    store.merchantid = "7";
    store.my.rel = 2;  // staff: the permission decides
    if (mayEdit) store.my.perms = {"product"};
    return std::make_unique<ShopProductListController>(std::move(d), store, "on");
}

TEST(ShopProductListViewTest, TabsRowsBadgesAndAFullQuota) {
    auto c = controller(true);
    ShopProductListView view(*c, {});
    view.resize(720, 900);
    view.show();
    ASSERT_TRUE(test::spinUntil([&] { return view.findChild<QWidget*>("shop_product_row_1") != nullptr; }));
    EXPECT_NE(view.findChild<QWidget*>("shop_product_swipe_1"), nullptr);
    EXPECT_NE(view.findChild<QWidget*>("shop_product_stock_badge"), nullptr);
    EXPECT_NE(view.findChild<QWidget*>("shop_product_more"), nullptr);
    EXPECT_NE(view.findChild<QWidget*>("shop_product_quota_full"), nullptr);
    auto* add = view.findChild<QPushButton*>("shop_product_new");
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(add->isEnabled()) << "a full quota allows no new product";
    EXPECT_EQ(c->tabLabel(1), "shopp_tab_on 12");
}

ShopProductPage pageOf(int from, int count, bool more, const QString& changedTitle = {}) {
    Json items = Json::array();
    for (int i = from; i < from + count; ++i) {
        const std::string title = i == 2 && !changedTitle.isEmpty() ? toStd(changedTitle) : "Product " + std::to_string(i);
        items.push_back(Json{{"productid", std::to_string(i)}, {"title", title}, {"price_min", "100"},
                             {"price_max", "100"}, {"currency", "MYR"}, {"state", 1}});
    }
    return ShopProductPage::fromJson(Json{{"items", items}, {"next", more ? "c" + std::to_string(from + count) : ""},
                                          {"counts", Json{{"on", 5}}}});
}

// "More" adds the next page's rows under the drawn ones, which stay the very
// widgets in their places; a reload that changed one product draws that row
// again alone.
TEST(ShopProductListViewTest, APageAppendedKeepsTheDrawnRowsAndAChangedProductRedrawsItsRowAlone) {
    QString changed;
    ShopProductListDeps d;
    d.list = [&changed](QString, QString, ShopProductListArgs args) {
        if (args.after.isEmpty()) return answer(changed.isEmpty() ? pageOf(1, 3, true) : pageOf(1, 5, false, changed));
        return answer(pageOf(4, 2, false));
    };
    ShopManage store;
    store.merchantid = "7";
    store.my.rel = 1;
    ShopProductListController c(std::move(d), store, "on");
    ShopProductListView view(c, {});
    view.resize(480, 900);
    view.show();
    const auto rowOf = [&](int id) { return view.findChild<QWidget*>("shop_product_row_" + QString::number(id)); };
    ASSERT_TRUE(test::spinUntil([&] { return rowOf(3) != nullptr && rowOf(3)->isVisible(); }));
    QList<QWidget*> before;
    QList<QRect> places;
    for (int id = 1; id <= 3; ++id) {
        before << rowOf(id);
        places << rowOf(id)->geometry();
    }
    c.more();
    ASSERT_TRUE(test::spinUntil([&] { return rowOf(5) != nullptr && rowOf(5)->isVisible(); }));
    for (int id = 1; id <= 3; ++id) {
        EXPECT_EQ(rowOf(id), before.at(id - 1)) << id;
        EXPECT_EQ(rowOf(id)->geometry(), places.at(id - 1)) << id;
    }
    EXPECT_EQ(view.findChild<QWidget*>("shop_product_more"), nullptr) << "the last page came";
    // The rows stand one under the other.
    for (int id = 2; id <= 5; ++id)
        EXPECT_GE(rowOf(id)->mapTo(&view, QPoint()).y(), rowOf(id - 1)->mapTo(&view, QPoint(0, rowOf(id - 1)->height())).y()) << id;

    QList<QWidget*> all;
    for (int id = 1; id <= 5; ++id) all << rowOf(id);
    changed = QStringLiteral("Product 2, renamed");
    c.reload();
    ASSERT_TRUE(test::spinUntil([&] { return rowOf(2) != all.at(1) && rowOf(2) != nullptr; }));
    QCoreApplication::sendPostedEvents();
    for (int id : {1, 3, 4, 5}) EXPECT_EQ(rowOf(id), all.at(id - 1)) << id;
    auto* title = rowOf(2)->findChild<ElidedLabel*>("app_record_title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->fullText(), QStringLiteral("Product 2, renamed"));
}

TEST(ShopProductListViewTest, AHalfTypedSearchSurvivesALoad) {
    auto c = controller(true);
    ShopProductListView view(*c, {});
    view.show();
    ASSERT_TRUE(test::spinUntil([&] { return view.findChild<QWidget*>("shop_product_row_1") != nullptr; }));
    auto* input = view.findChild<QLineEdit*>("shop_product_search");
    ASSERT_NE(input, nullptr);
    QTest::keyClicks(input, "kop");
    test::await(c->load(true));
    ASSERT_TRUE(test::spinUntil([&] { return view.findChild<QWidget*>("shop_product_row_1") != nullptr; }));
    EXPECT_EQ(view.findChild<QLineEdit*>("shop_product_search")->text(), "kop");
    EXPECT_TRUE(c->keyword().isEmpty()) << "not submitted yet";
}

TEST(ShopProductListViewTest, AMemberWhoMayNotEditGetsNoSwipeAndNoBottomBar) {
    auto c = controller(false);
    ShopProductListView view(*c, {});
    view.resize(480, 800);
    view.show();
    ASSERT_TRUE(test::spinUntil([&] { return view.findChild<QWidget*>("shop_product_row_1") != nullptr; }));
    EXPECT_EQ(view.findChild<QWidget*>("shop_product_swipe_1"), nullptr);
    EXPECT_EQ(view.findChild<QWidget*>("shop_product_new"), nullptr);
}

}  // namespace shop_product_list_view_test
}  // namespace zk
