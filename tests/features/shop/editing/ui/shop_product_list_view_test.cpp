// The product list page as a user sees it: tabs with counts, rows with their
// badges and prices, the quota line with "shopp_new" off, swipe rows only for
// a member who may edit.
#include "features/shop/editing/ui/shop_product_list_view.h"

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "support/test_util.h"
#include "widgets/ui/elided_label.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace zk {
namespace shop_product_list_view_test {

// Wraps a finished page as a task. The page is taken by value and so lives in the coroutine frame.
// A list lambda that calls this is no coroutine itself, so its captures need not outlive the call.
QCoro::Task<ShopProductPage> answer(ShopProductPage page) { co_return page; }

// One product per kind of row: a price range with stock out, a single price under audit, and a
// banned one with an empty title and low stock. "next" is set, so there is more to load, and 10 of
// 10 products are used, so the quota is full.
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

// A controller on the "on" tab whose list gives the same page for any tab, search or cursor. With
// rel 2 the "product" permission alone makes the difference between the two kinds of member.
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
    // The name is shared by the rows, so this proves at least one stock badge, from product 1 or
    // 3, and not which.
    EXPECT_NE(view.findChild<QWidget*>("shop_product_stock_badge"), nullptr);
    EXPECT_NE(view.findChild<QWidget*>("shop_product_more"), nullptr);
    EXPECT_NE(view.findChild<QWidget*>("shop_product_quota_full"), nullptr);
    auto* add = view.findChild<QPushButton*>("shop_product_new");
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(add->isEnabled()) << "a full quota allows no new product";
    // The 12 comes from the page's counts, not from its three rows.
    EXPECT_EQ(c->tabLabel(1), "shopp_tab_on 12");
}

// Products numbered from "from" on, count of them. With more set, the cursor names the next
// number: pageOf(0, 50, true) holds 0 to 49 and gives "c50". An empty cursor marks the last page.
// A changed title goes to product 2 alone.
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
    // Without a cursor the first answer is products 1 to 3 with more to come, and with one it is 4
    // and 5. Once changed is set, the reload gets all five at once, so rows 4 and 5 have a reason
    // to stay.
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
    // Waits until the row is visible, not just made, so that the places noted below are those
    // after layout.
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

    // These pointers are compared later and not followed, since the old row 2 may be deleted by
    // then.
    QList<QWidget*> all;
    for (int id = 1; id <= 5; ++id) all << rowOf(id);
    changed = QStringLiteral("Product 2, renamed");
    c.reload();
    // Between the old row and the new one there may be none at all, so the wait asks for a row
    // that is both present and different.
    ASSERT_TRUE(test::spinUntil([&] { return rowOf(2) != all.at(1) && rowOf(2) != nullptr; }));
    QCoreApplication::sendPostedEvents();
    for (int id : {1, 3, 4, 5}) EXPECT_EQ(rowOf(id), all.at(id - 1)) << id;
    auto* title = rowOf(2)->findChild<ElidedLabel*>("app_record_title");
    ASSERT_NE(title, nullptr);
    // The label may shorten what it draws in a 480 wide view, so the full text is compared.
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
    // Loads the first page again while "kop" stands in the field without having been submitted.
    test::await(c->load(true));
    ASSERT_TRUE(test::spinUntil([&] { return view.findChild<QWidget*>("shop_product_row_1") != nullptr; }));
    // Looked up again, as the load may have redrawn the header with a new input.
    EXPECT_EQ(view.findChild<QLineEdit*>("shop_product_search")->text(), "kop");
    EXPECT_TRUE(c->keyword().isEmpty()) << "not submitted yet";
}

TEST(ShopProductListViewTest, AMemberWhoMayNotEditGetsNoSwipeAndNoBottomBar) {
    auto c = controller(false);
    ShopProductListView view(*c, {});
    view.resize(480, 800);
    view.show();
    ASSERT_TRUE(test::spinUntil([&] { return view.findChild<QWidget*>("shop_product_row_1") != nullptr; }));
    // findChild sees hidden widgets too, so null means the swipe row was not built, rather than
    // merely hidden.
    EXPECT_EQ(view.findChild<QWidget*>("shop_product_swipe_1"), nullptr);
    EXPECT_EQ(view.findChild<QWidget*>("shop_product_new"), nullptr);
}


// A long list paged by "more" holds rows only in and near the view: wherever
// it is scrolled (and after a page appended at its end), the rows in the
// viewport are made, stand in the products' order one under the other, and a
// tap opens the product under the finger.
TEST(ShopProductListViewTest, ALongListMakesRowsOnlyNearTheViewAndKeepsTheirOrderAndTapsWhileScrolled) {
    // Eight pages of 50. The cursor's number follows its first letter, so "c350" asks for 350 to
    // 399, and as 350 + 50 is not below 400 that page carries no further cursor.
    constexpr int kTotal = 400;
    ShopProductListDeps d;
    d.list = [](QString, QString, ShopProductListArgs args) {
        const int from = args.after.isEmpty() ? 0 : args.after.mid(1).toInt();
        return answer(pageOf(from, 50, from + 50 < kTotal));
    };
    QStringList opened;
    // The editor stays open to the test's end: no reload comes after a tap.
    auto editorOpen = std::make_shared<FlightSignal>();
    // Notes the product and then waits on a signal this test does not send. As the coroutine stays
    // suspended, its captures must outlive the call, hence keepCaptures and the shared pointer.
    d.openEditor = keepCaptures([&opened, editorOpen](ShopManage, QString productid) -> QCoro::Task<> {
        opened << productid;
        co_await qCoro(editorOpen.get(), &FlightSignal::done);
    });
    ShopManage store;
    store.merchantid = "7";
    store.my.rel = 1;
    ShopProductListController c(std::move(d), store, "on");
    ShopProductListView view(c, {});
    view.resize(480, 900);
    view.show();
    // Zero until the first page has arrived, as the state holds no page before that.
    const auto shownCount = [&] { return c.state().get().page ? c.state().get().page->items.size() : 0; };
    ASSERT_TRUE(test::spinUntil([&] { return shownCount() == 50; }));
    auto* scroll = view.findChild<QScrollArea*>("shop_product_list");
    ASSERT_NE(scroll, nullptr);
    QScrollBar* bar = scroll->verticalScrollBar();
    // Anchored at both ends so that parts with longer names do not match; the group gives the
    // product's number.
    const QRegularExpression rowName(QStringLiteral("^shop_product_row_(\\d+)$"));
    // Rows dropped go on the next turn; those still held are the ones not hidden.
    const auto madeRows = [&] {
        const QList<QWidget*> rows = view.findChildren<QWidget*>(rowName);
        return std::count_if(rows.begin(), rows.end(), [](QWidget* r) { return !r->isHidden(); });
    };
    // The products whose places cross the viewport, top to bottom, with their rows.
    const auto inView = [&] {
        // Goes by the slots, which keep a product's place even when its row is not made. The row
        // in a pair can therefore be null, and check() waits until none is.
        QList<QPair<int, QWidget*>> seen;
        const QRect port(QPoint(), scroll->viewport()->size());
        for (int id = 0; id < shownCount(); ++id) {
            auto* slot = view.findChild<QWidget*>("shop_product_slot_" + QString::number(id));
            if (!slot) continue;
            const QRect at(slot->mapTo(scroll->viewport(), QPoint()), slot->size());
            if (at.intersects(port)) seen << qMakePair(id, view.findChild<QWidget*>("shop_product_row_" + QString::number(id)));
        }
        return seen;
    };
    // Checks the list at its present scroll position. An ASSERT in here leaves just the lambda, so
    // callers wrap it in ASSERT_NO_FATAL_FAILURE.
    const auto check = [&](const char* where) {
        SCOPED_TRACE(where);
        QCoreApplication::sendPostedEvents();
        // Deferred deletes are not delivered by the plain call above and have to be asked for by
        // type. Without this, dropped rows could still be found by name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(test::spinUntil([&] {
            const auto seen = inView();
            return !seen.isEmpty() && std::all_of(seen.begin(), seen.end(), [](const auto& s) { return s.second && s.second->isVisible(); });
        }));
        const auto seen = inView();
        for (qsizetype k = 1; k < seen.size(); ++k) {
            // Neighbours must differ by exactly one, so no product between the first and the last
            // in view lacks a row.
            EXPECT_EQ(seen.at(k).first, seen.at(k - 1).first + 1);
            EXPECT_GE(seen.at(k).second->mapTo(&view, QPoint()).y(),
                      seen.at(k - 1).second->mapTo(&view, QPoint(0, seen.at(k - 1).second->height())).y());
        }
        // The bound stays at 60 while the list grows to 400, so the number of rows may not follow
        // the number of products.
        EXPECT_LE(madeRows(), 60) << "rows far out of view are not held";
        // A tap in the middle of the viewport opens the product whose row is there.
        const QPoint middle(scroll->viewport()->width() / 2, scroll->viewport()->height() / 2);
        // childAt gives the innermost widget, perhaps a label inside the row, so the loop climbs
        // until a name matches the row pattern. It ends at null when the point is on no row.
        QWidget* under = scroll->viewport()->childAt(middle);
        while (under && !rowName.match(under->objectName()).hasMatch()) under = under->parentWidget();
        ASSERT_NE(under, nullptr);
        // Drops the taps of earlier checks, so first() below is this one.
        opened.clear();
        // The point is turned into the row's own coordinates, so the press lands at the middle of
        // the viewport wherever the row begins.
        QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(scroll->viewport(), middle));
        ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty(); }));
        const QString id = rowName.match(under->objectName()).captured(1);
        EXPECT_EQ(opened.first(), id);
        auto* slot = view.findChild<QWidget*>("shop_product_slot_" + id);
        ASSERT_NE(slot, nullptr);
        // The slot has to cover the point too: a row drawn away from its own product's place would
        // open the right id and still fail here.
        EXPECT_TRUE(QRect(slot->mapTo(scroll->viewport(), QPoint()), slot->size()).contains(middle));
    };
    // Seven rounds, from 50 to 400. Each scrolls to the end first, so that the page is appended
    // while the last rows are in view.
    while (shownCount() < kTotal) {
        const qsizetype before = shownCount();
        bar->setValue(bar->maximum());
        c.more();
        ASSERT_TRUE(test::spinUntil([&] { return shownCount() > before; }));
        ASSERT_NO_FATAL_FAILURE(check("after a page appended at the end"));
    }
    // Over twenty viewports long, so the end, the middle and the top lie far apart and share no
    // rows near the view.
    ASSERT_TRUE(test::spinUntil([&] { return bar->maximum() > 20 * scroll->viewport()->height(); }));
    bar->setValue(bar->maximum());
    ASSERT_NO_FATAL_FAILURE(check("at the end"));
    bar->setValue(bar->maximum() / 2);
    ASSERT_NO_FATAL_FAILURE(check("in the middle"));
    bar->setValue(0);
    ASSERT_NO_FATAL_FAILURE(check("back at the top"));
    // Carries out the deletes left by the last jump, so that a row 399 still found would be one
    // really held.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(view.findChild<QWidget*>("shop_product_row_0"), nullptr);
    EXPECT_EQ(view.findChild<QWidget*>("shop_product_row_399"), nullptr) << "the end's rows went when scrolled far away";
}

}  // namespace shop_product_list_view_test
}  // namespace zk
