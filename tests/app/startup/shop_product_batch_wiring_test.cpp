// The product list's drag sorting and batch publishing and the editor's
// preview, as the composed app builds them, against the test peer: a move the
// server refuses puts the row back; 120 selected drafts go as 50, 50 and 20,
// and "shop.write_too_often" on the second chunk leaves 70 selected with
// "shopcln_batch_later"; the editor of a saved product opens its preview in
// the buyer's format.
#include "app/startup/app_extensions.h"
#include "core/uncaught_error.h"
#include "core/translator.h"
#include "layout/ui/appbar_widget.h"
#include "routing/navigation.h"
#include "services/shop/product/ui/shop_product_entries.h"
#include "support/composed_app_test.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace zk::shop_product_batch_wiring_test {

// Opens the product list and the editor through the pages registered in the app's window
// extensions, so the start-up wiring itself is exercised. A test prepares drafts and refusals on
// the peer, acts on widgets, and then reads request counts, chunk sizes and records back from the
// peer. Widget names end in the product id, which links rows, ticks and drag handles to those
// records. Refusals are armed before the action they concern and cleared before the same action is
// tried again.
class ShopProductBatchWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override { kex.setSessionSn(shop.merchant.ownerSn); }

    // Callers check HasFatalFailure() afterwards, because the assertion leaves this helper and not
    // the test.
    void tap(const QString& name) {
        QWidget* w = enabled<QWidget>(name, 60000);
        ASSERT_NE(w, nullptr) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(12, 8));
    }
    // The bags are held by their base type, so the product pages are found by a dynamic cast; the
    // first match is returned and stays owned by its bag. Without a match the result is null, and
    // callers check both the pointer and the page function they need.
    const ShopProductPages* productPages() {
        for (const std::unique_ptr<ExtensionBag>& bag : find<AppExtensions>().windowBags)
            if (auto* pages = dynamic_cast<const ShopProductPages*>(bag.get())) return pages;
        return nullptr;
    }
    // Built afresh from the peer's first store on each call, so the pages and the checks on the
    // peer refer to the same merchantid.
    ShopManage store() {
        ShopManage s;
        s.merchantid = shop.stores().at(0).merchantid;
        s.currency = shop.stores().at(0).currency;
        s.lang = QStringLiteral("en");
        s.my.rel = 1;
        s.state = 1;  // open: its staff may edit
        return s;
    }
    // The shown sortable rows' ids, top to bottom.
    QStringList sortOrder() {
        QList<QWidget*> rows;
        // The list container and the hint share the rows' name prefix and have to be left out, or
        // they would be counted as products.
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->objectName().startsWith(QLatin1String("shop_product_sort_")) && w->objectName() != QLatin1String("shop_product_sort_list") &&
                w->objectName() != QLatin1String("shop_product_sort_hint") && w->isVisible())
                rows << w;
        // findChildren() follows the object tree, which need not match the screen after a move, so
        // rows are ordered by their global vertical position.
        std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) { return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y(); });
        QStringList ids;
        // Cuts the prefix off: "shop_product_sort_17" gives "17".
        for (QWidget* w : rows) ids << w->objectName().mid(QStringLiteral("shop_product_sort_").size());
        return ids;
    }
    int checked() {
        int n = 0;
        for (QCheckBox* box : window->findChildren<QCheckBox*>())
            if (box->objectName().startsWith(QLatin1String("shop_product_check_")) && box->isVisible() && box->isChecked()) ++n;
        return n;
    }
    // The list's rows are made near the view only: every tick shown is ticked, and the bar counts n selected.
    bool allTicked(int n) {
        // Both sides are needed: the ticks cover just the rows built near the view, and the title
        // covers the whole selection. With no row shown, 0 ticked of 0 would match, so at least
        // one is required. Bars of hidden pages are skipped.
        int shown = 0;
        for (QCheckBox* box : window->findChildren<QCheckBox*>())
            if (box->objectName().startsWith(QLatin1String("shop_product_check_")) && box->isVisible()) ++shown;
        const QString title = zk::tr(QStringLiteral("shopsel_selected_n"), {{QStringLiteral("n"), QString::number(n)}});
        const QList<AppbarWidget*> bars = window->findChildren<AppbarWidget*>();
        const bool counted = std::any_of(bars.begin(), bars.end(), [&](AppbarWidget* b) { return b->isVisible() && b->titleText() == title; });
        return shown > 0 && checked() == shown && counted;
    }
};

TEST_F(ShopProductBatchWiringTest, ARefusedDragMovePutsTheRowBack) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    window->resize(480, 1000);
    // Four drafts in section 503 give the filtered list at least the three rows the drag needs.
    shop.batches.addDrafts(store().merchantid, 4, QStringLiteral("Gift box"), QStringLiteral("503"));
    const ShopProductPages* pages = productPages();
    ASSERT_TRUE(pages && pages->list);
    runDetached(pages->list(store(), QStringLiteral("all")), QStringLiteral("product list"));
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_product_list"), 15000), nullptr);
    // One section, the tab "all".
    tap(QStringLiteral("search_filter"));
    if (HasFatalFailure()) return;
    tap(QStringLiteral("shop_product_filter_sec_503"));
    if (HasFatalFailure()) return;
    tap(QStringLiteral("shop_product_filter_state_all"));
    if (HasFatalFailure()) return;
    tap(QStringLiteral("shop_product_filter_confirm"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_product_sort_list"), 15000), nullptr);
    // The third row is the drop target, so before.at(2) must exist.
    ASSERT_TRUE(test::spinUntil([&] { return sortOrder().size() >= 3; }, 15000));
    const QStringList before = sortOrder();
    EXPECT_EQ(shown<QWidget>(QStringLiteral("shop_product_select"), 0), nullptr) << "no selection while sorting";

    // The refusal is tied to the id of the first row, the one about to be dragged.
    shop.batches.refuseMove.insert(before.at(0), QStringLiteral("shop.sort_refused"));
    QWidget* handle = enabled<QWidget>(QStringLiteral("shop_product_drag_") + before.at(0), 15000);
    QWidget* third = shown<QWidget>(QStringLiteral("shop_product_sort_") + before.at(2), 0);
    ASSERT_TRUE(handle && third);
    const int sortsBefore = peer.countFor(QStringLiteral("/api/v1/shop/product/sort"));
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(8, 8));
    // Qt delivers a release to the widget that took the press, so both events go to the handle,
    // and the drop point in the third row is converted into the handle's coordinates.
    QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFromGlobal(third->mapToGlobal(QPoint(20, third->height() / 2))));
    // The request is waited for first: the order checked next is also the order before the drag,
    // so without this the check could pass before anything had happened.
    ASSERT_TRUE(test::spinUntil([&] { return peer.countFor(QStringLiteral("/api/v1/shop/product/sort")) == sortsBefore + 1; }, 15000));
    ASSERT_TRUE(test::spinUntil([&] {
        // The handle is looked up again on each poll, since the rows may have been rebuilt, and it
        // must be enabled again before the order counts as settled.
        QWidget* h = shown<QWidget>(QStringLiteral("shop_product_drag_") + before.at(0), 0);
        return h && h->isEnabled() && sortOrder() == before;
    }, 15000)) << sortOrder().join(',').toStdString();

    // Allowed, the move stands and the server keeps it.
    shop.batches.refuseMove.clear();
    handle = enabled<QWidget>(QStringLiteral("shop_product_drag_") + before.at(0), 15000);
    third = shown<QWidget>(QStringLiteral("shop_product_sort_") + before.at(2), 0);
    ASSERT_TRUE(handle && third);
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFromGlobal(third->mapToGlobal(QPoint(20, third->height() / 2))));
    // The first row lands behind the third: A, B, C becomes B, C, A. Rows further down are not
    // compared.
    const QStringList moved{before.at(1), before.at(2), before.at(0)};
    ASSERT_TRUE(test::spinUntil([&] {
        QWidget* h = shown<QWidget>(QStringLiteral("shop_product_drag_") + before.at(0), 0);
        return h && h->isEnabled() && sortOrder().mid(0, 3) == moved;
    }, 15000)) << sortOrder().join(',').toStdString();
}

TEST_F(ShopProductBatchWiringTest, WritingTooOftenOnTheSecondChunkLeavesSeventySelected) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    window->resize(480, 1000);
    QStringList toasts;
    // Messages are collected as they are raised, so one that has already left the screen is not
    // missed.
    test::onToast([&toasts](const QString& text, int) { toasts << text; });
    const QStringList drafts = shop.batches.addDrafts(store().merchantid, 120, QStringLiteral("Batch kopi"));
    ASSERT_EQ(drafts.size(), 120);
    // Makes the peer refuse the second publishing call; 0 turns this off again further down.
    shop.batches.tooOftenCall = 2;
    const ShopProductPages* pages = productPages();
    ASSERT_TRUE(pages && pages->list);
    runDetached(pages->list(store(), QStringLiteral("draft")), QStringLiteral("product list"));
    auto* search = enabled<QLineEdit>(QStringLiteral("shop_product_search"), 15000);
    ASSERT_NE(search, nullptr);
    // Narrows the draft tab to the 120 products made above, so other drafts do not enter the
    // selection.
    QTest::keyClicks(search, QStringLiteral("Batch kopi"));
    QTest::keyClick(search, Qt::Key_Return);
    // Pages hold 50 products, so drafts 49, 99 and 119 are the last of the three pages. Each is
    // waited for before the next step, so that selecting all finds the 120 loaded.
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_product_slot_") + drafts.at(49), 15000), nullptr);
    tap(QStringLiteral("shop_product_more"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_product_slot_") + drafts.at(99), 15000), nullptr);
    tap(QStringLiteral("shop_product_more"));
    if (HasFatalFailure()) return;
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_product_slot_") + drafts.at(119), 15000), nullptr);
    tap(QStringLiteral("shop_product_select"));
    if (HasFatalFailure()) return;
    tap(QStringLiteral("shop_product_select_all"));
    if (HasFatalFailure()) return;
    ASSERT_TRUE(test::spinUntil([&] { return allTicked(120); }, 15000)) << checked();
    tap(QStringLiteral("shop_product_select_act"));
    if (HasFatalFailure()) return;
    const QString later = zk::tr(QStringLiteral("shopcln_batch_later"));
    ASSERT_TRUE(test::spinUntil([&] { return toasts.contains(later); }, 15000)) << toasts.join('|').toStdString();
    // The refused chunk is recorded as well, hence two entries although one was published. The
    // third chunk of 20 is not sent after the refusal, which leaves 120 - 50 = 70.
    EXPECT_EQ(shop.batches.chunkSizes, (QList<int>{50, 50}));
    // The reload shows the first 50 again; the 70 stay selected.
    const QString seventy = zk::tr(QStringLiteral("shopsel_selected_n"), {{QStringLiteral("n"), QStringLiteral("70")}});
    ASSERT_TRUE(test::spinUntil([&] {
        const QList<AppbarWidget*> bars = window->findChildren<AppbarWidget*>();
        return std::any_of(bars.begin(), bars.end(), [&](AppbarWidget* b) { return b->isVisible() && b->titleText() == seventy; });
    }, 15000));
    // The drafts left: the first page of them shows, every row ticked.
    ASSERT_NE(shown<QWidget>(QStringLiteral("shop_product_slot_") + drafts.at(50), 15000), nullptr);
    // Only part of the 70 is loaded after the reload, so the title carries the full count while
    // the ticks vouch for the rows in view.
    EXPECT_TRUE(test::spinUntil([&] { return allTicked(70); }, 15000)) << checked();
    // Draft 0 belongs to the first chunk and draft 50 opens the refused one, so these two records
    // show where publishing stopped.
    EXPECT_EQ(shop.merchant.record(store().merchantid, drafts.at(0))->value("state", 0), 1) << "the first chunk is published";
    EXPECT_EQ(shop.merchant.record(store().merchantid, drafts.at(50))->value("state", 0), 0);

    // The next try, with the server keeping up, publishes the 70 as 50 and 20.
    shop.batches.tooOftenCall = 0;
    // Nothing is selected again before this tap: the 70 kept from the failed run are what gets
    // sent.
    tap(QStringLiteral("shop_product_select_act"));
    if (HasFatalFailure()) return;
    // The sizes add up over both runs, two from the first and two from this one, so the new ones
    // start at index 2.
    ASSERT_TRUE(test::spinUntil([&] { return shop.batches.chunkSizes.size() == 4; }, 15000));
    EXPECT_EQ(shop.batches.chunkSizes.mid(2), (QList<int>{50, 20}));
    EXPECT_EQ(shop.merchant.record(store().merchantid, drafts.at(119))->value("state", 0), 1);
    // Nothing stays selected, so selection ends.
    const QString plain = zk::tr(QStringLiteral("shopp_title"));
    EXPECT_TRUE(test::spinUntil([&] {
        const QList<AppbarWidget*> bars = window->findChildren<AppbarWidget*>();
        return std::any_of(bars.begin(), bars.end(), [&](AppbarWidget* b) { return b->isVisible() && b->titleText() == plain; });
    }, 15000));
}

TEST_F(ShopProductBatchWiringTest, TheEditorOfASavedProductOpensItsPreview) {
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    window->resize(480, 1000);
    const QString merchantid = store().merchantid;
    QString productid;
    // The peer's products may belong to several stores; the first one of this store is taken.
    for (const auto& p : shop.products())
        if (p.merchantid == merchantid) {
            productid = p.productid;
            break;
        }
    ASSERT_FALSE(productid.isEmpty());
    const ShopProductPages* pages = productPages();
    ASSERT_TRUE(pages && pages->editor);
    runDetached(pages->editor(store(), productid), QStringLiteral("editor"));
    tap(QStringLiteral("shop_edit_preview"));
    if (HasFatalFailure()) return;
    auto* shownTitle = shown<QLabel>(QStringLiteral("shop_preview_title"), 15000);
    ASSERT_NE(shownTitle, nullptr);
    EXPECT_FALSE(shownTitle->text().isEmpty());
    EXPECT_NE(shown<QWidget>(QStringLiteral("shop_preview_price"), 0), nullptr);
    EXPECT_NE(shown<QWidget>(QStringLiteral("shop_preview_aftersale"), 0), nullptr);
    EXPECT_EQ(shop.productEdit.posts(QStringLiteral("/shop/product/preview")), 1);

    // A new product has no preview.
    runDetached(pages->editor(store(), QStringLiteral("0")), QStringLiteral("new editor"));
    ASSERT_TRUE(test::spinUntil([&] {
        const QList<QWidget*> titles = window->findChildren<QWidget*>(QStringLiteral("shop_edit_title_en"));
        return std::any_of(titles.begin(), titles.end(), [](QWidget* w) { return w->isVisible(); });
    }, 15000));
    // The first editor was not closed, so its preview button may still be found in the window. The
    // check therefore asks that none is visible, not that none exists.
    const QList<QWidget*> buttons = window->findChildren<QWidget*>(QStringLiteral("shop_edit_preview"));
    EXPECT_TRUE(std::none_of(buttons.begin(), buttons.end(), [](QWidget* w) { return w->isVisible(); }));
}

}  // namespace zk::shop_product_batch_wiring_test
