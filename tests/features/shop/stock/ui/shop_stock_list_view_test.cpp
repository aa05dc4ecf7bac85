// The pool list pane as drawn: its rows are built once and kept; a reload
// where one pool reads differently builds that row again in its place, a
// location named later builds again the rows of its pools, and a page
// appended builds only its own rows, the list staying where it was scrolled.
#include "features/shop/stock/shop_stock_list_controller.h"
#include "features/shop/stock/ui/shop_stock_list_view.h"

#include "core/json.h"
#include "support/test_util.h"

#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_stock_list_view_test_detail {

template <typename W = QWidget>
W* shownIn(QWidget* root, const QString& name) {
    for (W* w : root->findChildren<W*>(name))
        if (w->isVisibleTo(root)) return w;
    return nullptr;
}

QCoro::Task<ShopStockPage> ready(ShopStockPage page) {
    co_return page;
}

}  // namespace shop_stock_list_view_test_detail

TEST(ShopStockListViewTest, RowsStayAcrossAnAppendedPageAndAChangedPoolIsBuiltAgainAlone) {
    namespace t = shop_stock_list_view_test_detail;
    std::string changedQty = "5";
    ShopStockListDeps d;
    // Pools 100 to 109 and then 200 to 209; the odd ones at location 3, the rest at the store.
    d.list = [&changedQty](QString, QString, QString, std::optional<qint64>, bool, QString after) {
        const int from = after.isEmpty() ? 100 : 200;
        Json items = Json::array();
        for (int i = from; i < from + 10; ++i)
            items.push_back(Json{{"stockid", std::to_string(i)},
                                 {"name", "Pool " + std::to_string(i)},
                                 {"mode", 1},
                                 {"locationid", i % 2 ? "3" : "0"},
                                 {"qty", i == 105 ? changedQty : "5"}});
        return t::ready(
            ShopStockPage::fromJson(Json{{"items", items}, {"next", after.isEmpty() ? "c2" : ""}, {"count", 20}}));
    };
    ShopManage store;
    store.merchantid = QStringLiteral("1001");
    store.state = 1;
    store.my.rel = 1;
    ShopStockListController c(std::move(d), store, {});
    QWidget window;
    window.resize(480, 900);
    auto* view = new ShopStockListView(c, &window);
    view->resize(window.size());
    window.show();
    ASSERT_TRUE(spinUntil([&] { return t::shownIn(view, QStringLiteral("shopstk_row_109")) != nullptr; }));
    const auto rowOf = [&](int id) { return t::shownIn(view, QStringLiteral("shopstk_row_") + QString::number(id)); };
    const auto qtyOf = [&](int id) {
        auto* qty = t::shownIn<QLabel>(view, QStringLiteral("shopstk_qty_") + QString::number(id));
        return qty ? qty->text() : QString();
    };
    QMap<int, QPointer<QWidget>> drawn;
    for (int id = 100; id < 110; ++id) drawn[id] = rowOf(id);
    const QString qtyBefore = qtyOf(105);
    const QPoint at = drawn[105]->mapTo(view, QPoint());

    changedQty = "7";
    c.reload();
    ASSERT_TRUE(spinUntil([&] { return !c.state().get().loading && rowOf(105) && rowOf(105) != drawn[105]; }));
    EXPECT_NE(qtyOf(105), qtyBefore);
    EXPECT_EQ(rowOf(105)->mapTo(view, QPoint()), at);
    for (int id = 100; id < 110; ++id)
        if (id != 105) EXPECT_EQ(rowOf(id), drawn[id]) << id;
    drawn[105] = rowOf(105);

    // Location 3 named: its pools read the name, the store's pools stand as they were.
    c.setLocations({ShopLocation::fromJson(Json{{"locationid", "3"}, {"name", "Kopi Corner"}})});
    for (int id = 100; id < 110; ++id) {
        ASSERT_NE(rowOf(id), nullptr) << id;
        EXPECT_EQ(rowOf(id) == drawn[id], id % 2 == 0) << id;
        drawn[id] = rowOf(id);
    }

    QPointer<QScrollArea> scroll = t::shownIn<QScrollArea>(view, QStringLiteral("shopstk_list"));
    ASSERT_NE(scroll, nullptr);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
    const int scrolled = scroll->verticalScrollBar()->value();
    c.more();
    ASSERT_TRUE(spinUntil([&] { return !c.state().get().loadingMore && rowOf(209) != nullptr; }));
    for (int id = 100; id < 110; ++id) EXPECT_EQ(rowOf(id), drawn[id]) << id;
    ASSERT_EQ(t::shownIn<QScrollArea>(view, QStringLiteral("shopstk_list")), scroll.data());
    EXPECT_EQ(scroll->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(t::shownIn(view, QStringLiteral("shopstk_more")), nullptr) << "the list ended";
}

}  // namespace zk::test
