// The stock log page as drawn: the signed change in its colour, the quantity
// after it, the header over an empty log, and the "more" row only while more exist.
#include "features/shop/stock/shop_stock_log_controller.h"
#include "features/shop/stock/ui/shop_stock_log_view.h"

#include "support/test_util.h"
#include "themes/themes.h"
#include "widgets/ui/app_amount_text.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace zk::test {

namespace shop_stock_log_view_test_detail {

// Answers every call with the same page, whatever ids or cursor it is asked with. The lambda keeps
// its own copy, so the caller may pass a temporary.
ShopStockLogDeps answering(ShopStockLogPage page) {
    ShopStockLogDeps d;
    d.log = [page](QString, QString, std::optional<qint64>, QString) -> QCoro::Task<ShopStockLogPage> {
        // The capture is const inside the lambda, so a local copy is what gets returned.
        ShopStockLogPage answer = page;
        co_return answer;
    };
    return d;
}

ShopStockLog entry(const QString& logid, const QString& delta, const QString& after) {
    ShopStockLog l;
    l.logid = logid;
    l.delta = delta;
    l.qtyAfter = after;
    l.reason = 2;
    l.createMs = 1'700'000'000'000;
    return l;
}

}  // namespace shop_stock_log_view_test_detail

namespace log_view_test = shop_stock_log_view_test_detail;

// Rows come from a static function, so no controller or loaded log is needed to check how one
// entry is drawn.
TEST(ShopStockLogViewTest, ChangesShowTheirSignAndColourAndTheQuantityAfter) {
    const struct {
        const char* delta;
        const char* shown;
        bool danger;
    } cases[] = {{"3", "+3", false}, {"-3", "-3", true}, {"0", "0", false}};
    const QColor danger = presentThemeColor().dangerAction();
    for (const auto& c : cases) {
        // The row has no parent, so the unique_ptr deletes it at the end of each turn.
        std::unique_ptr<QWidget> row(ShopStockLogView::row(log_view_test::entry("7", c.delta, "12")));
        EXPECT_EQ(row->objectName(), "shopstk_log_7");
        auto* delta = row->findChild<AppAmountText*>("shopstk_log_delta_7");
        ASSERT_NE(delta, nullptr);
        EXPECT_EQ(delta->text(), c.shown);
        // Comparing two booleans checks both ways: "-3" must have the danger colour, "3" and "0"
        // must not.
        EXPECT_EQ(delta->palette().color(QPalette::WindowText) == danger, c.danger) << c.delta;
        auto* after = row->findChild<AppAmountText*>("shopstk_log_after_7");
        ASSERT_NE(after, nullptr);
        // The bare key is expected, as nothing in this test loads a language pack.
        EXPECT_EQ(after->text(), "shopstk_log_after");
    }
}

TEST(ShopStockLogViewTest, AnEmptyLogShowsItsHeaderAndMoreOnlyWhileMoreExist) {
    for (bool more : {false, true}) {
        ShopStockItem pool;
        pool.stockid = "9";
        // The pool has an id but no name, which is why the title checked below is the untitled
        // key.
        ShopStockLogController c(log_view_test::answering(ShopStockLogPage{{}, more}), ShopManage{}, pool);
        ShopStockLogView view(c, ShopStockLogViewParts{});
        await(c.load());
        QCoreApplication::processEvents();
        EXPECT_NE(view.findChild<QWidget*>("shopstk_log_list"), nullptr);
        EXPECT_NE(view.findChild<QWidget*>("shopstk_log_empty"), nullptr);
        auto* title = view.findChild<QLabel*>("shopstk_log_title");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), "shopstk_untitled");
        // Runs for both values, so a row that is drawn always or never fails one turn.
        EXPECT_EQ(view.findChild<QWidget*>("shopstk_log_more") != nullptr, more);
    }
}

}  // namespace zk::test
