// The product list page's sorting and selection as a user sees them: drag
// handles that move a row by mouse, a refused move drawn back, ticks and the
// publish bar in selection mode, the progress bar while a batch runs and the
// reason under a row that failed.
#include "features/shop/editing/ui/shop_product_list_view.h"

#include "core/waker.h"
#include "support/test_util.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace zk {
namespace shop_product_sort_view_test {

// Runs the real product list controller and view over stubbed dependencies and reads the result
// from the widgets on screen. Page bundles the two with a gate: moves and publishes are recorded
// or answered at the call, but their results wait until the test notifies the gate. That lets a
// test check the state in between, such as a row already moved or ticks locked, before it lets the
// reply through. The paging test wires its own list dependency instead, because it needs two pages
// and a row that changes.
ShopProductPage fourRows() {
    Json items = Json::array();
    for (int n = 1; n <= 4; ++n)
        items.push_back(Json{{"productid", std::to_string(n)}, {"title", "P" + std::to_string(n)}, {"version", "1"}});
    return ShopProductPage::fromJson(Json{{"items", items}});
}

// The shown widget of that name (a replaced one waits hidden for its deletion).
QWidget* visible(QWidget* view, const QString& name) {
    for (QWidget* w : view->findChildren<QWidget*>(name))
        if (w->isVisible()) return w;
    return nullptr;
}

// Both parameters are taken by value, so the coroutine's frame keeps the gate and the result alive
// while it waits.
QCoro::Task<Result> gated(std::shared_ptr<Waker> gate, Result result) {
    co_await gate->next();
    co_return result;
}

// The view is declared after the controller it is built on, so it is destroyed first.
struct Page {
    std::unique_ptr<ShopProductListController> c;
    std::unique_ptr<ShopProductListView> view;
    QStringList moves;
    std::shared_ptr<Waker> gate = std::make_shared<Waker>();
    // Copied when a move is asked for, so a test must set it before the drag, not before the
    // notify.
    Result moveResult = Result::fromSuccess({});
    // Called at the moment of publishing, before the wait; it must be set by then, since calling
    // an empty std::function throws.
    std::function<Result(const QList<ShopProductVersion>&)> publishAnswer;

    // The filter is what the stubbed picker answers when the test opens it; nullopt answers with
    // no filter.
    explicit Page(std::optional<ShopProductFilter> filter) {
        ShopProductListDeps d;
        d.list = [](QString, QString, ShopProductListArgs) -> QCoro::Task<ShopProductPage> { co_return fourRows(); };
        d.pickFilter = [filter](ShopProductFilter, QList<QPair<QString, QString>>,
                                QList<QPair<QString, QString>>) -> QCoro::Task<std::optional<ShopProductFilter>> { co_return filter; };
        d.move = [this](QString, QString, QString pid, QString after) {
            // Written as the moved id, then the id it now follows: "1>3" puts 1 after 3, and "4>0"
            // puts 4 first.
            moves << pid + ">" + after;
            return gated(gate, moveResult);
        };
        d.publish = [this](QString, QList<ShopProductVersion> items, bool) { return gated(gate, publishAnswer(items)); };
        ShopManage store;
        store.merchantid = "7";
        store.state = 1;
        store.my.rel = 2;
        store.my.perms = {"product"};
        c = std::make_unique<ShopProductListController>(std::move(d), store, "all");
        view = std::make_unique<ShopProductListView>(*c, ShopProductListViewParts{});
        view->resize(480, 800);
        view->show();
    }
    // Reads the order from the rows' heights on the screen rather than from the controller, so a
    // move and its undoing count only once they are drawn.
    QStringList order() const {
        QList<QWidget*> rows;
        // The list and the hint share the rows' name prefix and have to be left out by name.
        for (QWidget* w : view->findChildren<QWidget*>())
            if (w->isVisible() && w->objectName().startsWith("shop_product_sort_") && w->objectName() != "shop_product_sort_list" &&
                w->objectName() != "shop_product_sort_hint")
                rows << w;
        std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) { return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y(); });
        QStringList ids;
        // 18 is the length of "shop_product_sort_", so "shop_product_sort_3" gives "3".
        for (QWidget* w : rows) ids << w->objectName().mid(18);
        return ids;
    }
    // A failed ASSERT only returns from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop the test as well.
    void drag(const QString& id, const QString& onto) {
        auto* handle = view->findChild<QWidget*>("shop_product_drag_" + id);
        auto* target = view->findChild<QWidget*>("shop_product_sort_" + onto);
        ASSERT_TRUE(handle && target);
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(6, 6));
        // Qt keeps sending the mouse to the widget where the press began, so the release goes to
        // the handle too, with the middle of the target row expressed in the handle's coordinates.
        QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFromGlobal(target->mapToGlobal(QPoint(10, target->height() / 2))));
    }
};

TEST(ShopProductSortViewTest, AHandleDraggedOntoARowMovesItAndARefusedMoveIsDrawnBack) {
    Page p(ShopProductFilter{"501", {}, "all", {}});
    // The picker answers with filter 501, and the rows then appear as sortable ones.
    test::await(p.c->openFilter());
    ASSERT_TRUE(test::spinUntil([&] { return p.order().size() == 4; }));
    EXPECT_NE(p.view->findChild<QWidget*>("shop_product_sort_hint"), nullptr);
    EXPECT_EQ(p.view->findChild<QWidget*>("shop_product_swipe_1"), nullptr) << "sorted rows do not swipe";
    p.moveResult = Result::fromMap(Json{{"state", -1}, {"key", "shop.sort_refused"}, {"message", "no"}});
    ASSERT_NO_FATAL_FAILURE(p.drag("1", "3"));
    ASSERT_EQ(p.moves, QStringList{"1>3"});
    // Row 1 takes the place of row 3: without it the list is 2, 3, 4, and put back at index 2 it
    // gives 2, 3, 1, 4. The gate is still closed, so this is drawn before the reply.
    ASSERT_TRUE(test::spinUntil([&] { return p.order() == QStringList({"2", "3", "1", "4"}); }));
    auto* handle = p.view->findChild<QWidget*>("shop_product_drag_2");
    ASSERT_TRUE(handle);
    EXPECT_FALSE(handle->isEnabled()) << "no second drop while the move runs";
    p.gate->notify();
    ASSERT_TRUE(test::spinUntil([&] { return p.order() == QStringList({"1", "2", "3", "4"}); }));
    // Looked up again, because a redraw can replace the handle found earlier.
    EXPECT_TRUE(p.view->findChild<QWidget*>("shop_product_drag_2")->isEnabled());

    ASSERT_NO_FATAL_FAILURE(p.drag("4", "1"));
    EXPECT_EQ(p.moves.last(), "4>0") << "dropped above the first row, it goes first";
}

TEST(ShopProductSortViewTest, SelectionTicksTheRowsAndABatchShowsItsProgressThenTheReasons) {
    Page p(std::nullopt);
    p.publishAnswer = [](const QList<ShopProductVersion>& items) {
        Json out = Json::array();
        for (const ShopProductVersion& v : items)
            out.push_back(v.productid == "2" ? Json{{"productid", "2"}, {"key", "shop.bad_product"}} : Json{{"productid", v.productid.toStdString()}});
        // The batch as a whole succeeds with state 1; only the item for product 2 carries an error
        // key.
        return Result::fromMap(Json{{"state", 1}, {"value", Json{{"items", out}}}});
    };
    ASSERT_TRUE(test::spinUntil([&] { return p.view->findChild<QWidget*>("shop_product_row_1") != nullptr; }));
    auto* enter = p.view->findChild<QWidget*>("shop_product_select");
    ASSERT_TRUE(enter && enter->isVisible());
    QTest::mouseClick(enter, Qt::LeftButton);
    auto* all = p.view->findChild<QWidget*>("shop_product_select_all");
    ASSERT_TRUE(all);
    QTest::mouseClick(all, Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] {
        // Row 4 is the last one, so its tick shows that select all reached the end of the list.
        auto* tick = p.view->findChild<QCheckBox*>("shop_product_check_4");
        return tick && tick->isChecked() && p.view->findChild<QWidget*>("shop_product_selrow_4");
    }));
    // The bar follows the selection in a later turn.
    ASSERT_TRUE(test::spinUntil([&] { return visible(p.view.get(), "shop_product_select_act") != nullptr; }));
    EXPECT_EQ(visible(p.view.get(), "shop_product_new"), nullptr) << "the publish bar replaces the new button";
    p.c->publish();
    ASSERT_TRUE(test::spinUntil([&] { return p.view->findChild<QProgressBar*>() != nullptr; }));
    EXPECT_FALSE(p.view->findChild<QCheckBox*>("shop_product_check_1")->isEnabled()) << "ticks are locked during the batch";
    p.gate->notify();
    ASSERT_TRUE(test::spinUntil([&] { return p.view->findChild<QLabel*>("shop_product_fail_2") != nullptr; }));
    // The label shows its own text for the item's key shop.bad_product, not the key itself.
    EXPECT_EQ(p.view->findChild<QLabel*>("shop_product_fail_2")->text(), "shopcln_batch_fix");
    EXPECT_EQ(p.c->select().ids(), QStringList{"2"}) << "only the failed one stays selected";
}

TEST(ShopProductSortViewTest, MoreAddsOnlyTheNewRowsAndAChangedRowIsDrawnAgain) {
    // Captured by reference below, so changing it between two loads changes row 1 of the next
    // first page.
    int audit = 0;
    ShopProductListDeps d;
    d.list = [&audit](QString, QString, ShopProductListArgs args) -> QCoro::Task<ShopProductPage> {
        // Without a cursor the answer is rows 1 and 2 with the next cursor c1; with one it is rows
        // 3 and 4 and an empty cursor, which ends the paging.
        const bool more = !args.after.isEmpty();
        Json items = Json::array();
        for (int n = more ? 3 : 1; n <= (more ? 4 : 2); ++n)
            items.push_back(Json{{"productid", std::to_string(n)}, {"title", "P"}, {"audit", n == 1 ? audit : 0}});
        co_return ShopProductPage::fromJson(Json{{"items", items}, {"next", more ? "" : "c1"}});
    };
    ShopManage store;
    store.merchantid = "7";
    store.state = 1;
    store.my.rel = 1;
    ShopProductListController c(std::move(d), store, "on");
    ShopProductListView view(c, {});
    view.resize(480, 800);
    view.show();
    ASSERT_TRUE(test::spinUntil([&] { return visible(&view, "shop_product_row_2") != nullptr; }));
    // Kept only to compare addresses: the same widget later means that the row was not rebuilt.
    QWidget* first = visible(&view, "shop_product_row_1");
    test::await(c.loadMore());
    ASSERT_TRUE(test::spinUntil([&] { return visible(&view, "shop_product_row_4") != nullptr; }));
    EXPECT_EQ(visible(&view, "shop_product_row_1"), first) << "the rows drawn stay";
    EXPECT_EQ(visible(&view, "shop_product_more"), nullptr) << "the last page has no more row";
    int rows = 0;
    for (QWidget* w : view.findChildren<QWidget*>())
        if (w->isVisible() && w->objectName().startsWith("shop_product_row_")) ++rows;
    // Two rows from each page; a row drawn twice would raise the count.
    EXPECT_EQ(rows, 4);
    audit = 1;
    // The reload gets the first page again, with audit now 1 on row 1, so that row needs a new
    // widget and rows 3 and 4 go.
    test::await(c.load(true));
    ASSERT_TRUE(test::spinUntil([&] { return visible(&view, "shop_product_row_1") != first; }));
    EXPECT_EQ(visible(&view, "shop_product_row_4"), nullptr) << "the reload shows its own page";
}

}  // namespace shop_product_sort_view_test
}  // namespace zk
