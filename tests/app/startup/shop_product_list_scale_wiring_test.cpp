// The store owner's product list in the composed app against the test peer,
// with a thousand more products listed: paged by "more" to its end, it holds
// rows only near the view, its last product stands under the last page, and a
// tap on a row in view opens that product's editor.
#include "routing/app_pages.h"
#include "services/shop/kit/shop_services.h"
#include "support/composed_app_test.h"
#include "support/test_util.h"

#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace zk::shop_product_list_scale_wiring_test {

class ShopProductListScaleWiringTest : public test::ComposedAppTest {
protected:
    void installPeer() override { kex.setSessionSn(shop.merchant.ownerSn); }
};

TEST_F(ShopProductListScaleWiringTest, PagedToItsEndTheListHoldsRowsNearTheViewAndATapOpensTheProduct) {
    const QString merchantid = shop.stores().at(0).merchantid;
    const QStringList listed = shop.batches.addListed(merchantid, 1000, QStringLiteral("Kopi beans no."));
    ASSERT_EQ(listed.size(), 1000);
    composeSignedInWithRoles(shop.merchant.ownerSn, {});
    if (HasFatalFailure()) return;
    window->resize(480, 900);
    ASSERT_TRUE(openRoute(RouteId::shopManage, {{QStringLiteral("merchantid"), merchantid}}));
    QWidget* products = enabled<QWidget>(QStringLiteral("shop_manage_products"), 15000);
    ASSERT_NE(products, nullptr);
    QTest::mouseClick(products, Qt::LeftButton, {}, QPoint(12, 8));
    auto* list = shown<QScrollArea>(QStringLiteral("shop_product_list"), 15000);
    ASSERT_NE(list, nullptr);
    QScrollBar* bar = list->verticalScrollBar();
    const QRegularExpression rowName(QStringLiteral("^shop_product_row_"));
    const auto heldRows = [&] {
        int n = 0;
        for (QWidget* row : window->findChildren<QWidget*>(rowName)) n += row->isHidden() ? 0 : 1;
        return n;
    };
    int pages = 0;
    int mostHeld = 0;
    // "more" tapped at the end of the list until no page is left.
    while (pages < 60) {
        bar->setValue(bar->maximum());
        QCoreApplication::sendPostedEvents();
        auto* more = window->findChild<QWidget*>(QStringLiteral("shop_product_more"));
        if (!more) break;
        ASSERT_TRUE(test::spinUntil([&] { return more->isEnabled() && more->isVisible(); }, 15000));
        const int rowsBefore = list->widget()->height();
        QTest::mouseClick(more, Qt::LeftButton, {}, QPoint(12, 8));
        ASSERT_TRUE(test::spinUntil([&] { return list->widget()->height() > rowsBefore || !window->findChild<QWidget*>(QStringLiteral("shop_product_more")); }, 15000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mostHeld = std::max(mostHeld, heldRows());
        ++pages;
    }
    EXPECT_GE(pages, 20) << "a thousand products and more come in pages of 50";
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("shop_product_more")), nullptr) << "the last page came";
    EXPECT_LE(mostHeld, 80) << "rows far out of view are not held";
    // The last listed product's row is in view at the end (the list's range follows its last page).
    const QString last = QStringLiteral("shop_product_row_") + listed.last();
    ASSERT_TRUE(test::spinUntil([&] {
        bar->setValue(bar->maximum());
        auto* row = window->findChild<QWidget*>(last);
        return row && row->isVisible() && !row->visibleRegion().isEmpty();
    }, 15000));
    window->grab().save(test::shotPath(QStringLiteral("merchant_products_paged_to_end")));
    // A tap on the row in the middle of the view opens its product.
    bar->setValue(bar->maximum() / 2);
    QCoreApplication::sendPostedEvents();
    const QPoint middle(list->viewport()->width() / 2, list->viewport()->height() / 2);
    ASSERT_TRUE(test::spinUntil([&] {
        QWidget* at = list->viewport()->childAt(middle);
        while (at && !rowName.match(at->objectName()).hasMatch()) at = at->parentWidget();
        return at != nullptr;
    }, 15000));
    QWidget* under = list->viewport()->childAt(middle);
    while (under && !rowName.match(under->objectName()).hasMatch()) under = under->parentWidget();
    ASSERT_NE(under, nullptr);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(list->viewport(), middle));
    EXPECT_NE(shown<QWidget>(QStringLiteral("shop_edit_view"), 15000), nullptr);
}

}  // namespace zk::shop_product_list_scale_wiring_test
