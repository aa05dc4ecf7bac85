// The description page: "done" hands the blocks back, a refusal is shown and
// keeps the page, leaving with changes asks first.
#include "page_parts/shop/editing/ui/shop_product_desc_page.h"

#include "support/test_util.h"

#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zk {
namespace shop_product_desc_page_test {

// Answers the leave question at once and counts how often it was asked. The counter is written
// through a pointer, so it must outlive the page.
QCoro::Task<bool> answer(bool yes, int* asked) {
    ++*asked;
    co_return yes;
}

// The three texts come to 55 characters together, so the untouched page passes the limit of 60 and
// the first "done" can succeed.
ShopDescPageArgs args() {
    ShopDescPageArgs a;
    a.merchantid = "7";
    a.lang = "en";
    a.blocks = {ShopDescBlock{"h", "Kopi O", std::nullopt}, ShopDescBlock{"p", "Roasted with margarine and sugar.", std::nullopt},
                ShopDescBlock{"q", "The best in Ipoh", std::nullopt}};
    a.limits.descCharsMax = 60;
    return a;
}

TEST(ShopProductDescPageTest, DoneGivesTheBlocksOrShowsWhyNot) {
    QStringList failed;
    int asked = 0;
    // Captured by reference below, so changing it later changes the next answer without building a
    // new page. It is declared before the page and so outlives it.
    bool leave = false;
    ShopDescPageParts parts;
    parts.fail = [&](const QString& text) { failed << text; };
    parts.confirmLeave = [&] { return answer(leave, &asked); };
    ShopProductDescPage page(args(), std::move(parts));
    page.resize(720, 800);
    page.show();
    QSignalSpy finished(&page, &ShopProductDescPage::finished);
    QSignalSpy left(&page, &ShopProductDescPage::left);
    page.findChild<QPushButton*>("shop_desc_done")->click();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0][0].value<QList<ShopDescBlock>>().size(), 3);

    // One character past the limit of 60. The edit also makes the page count as changed, which the
    // leave question further down depends on.
    page.state().editing().blocks().get()[1]->textCtrl->setText(QString(61, 'x'));
    page.findChild<QPushButton*>("shop_desc_done")->click();
    EXPECT_EQ(finished.size(), 1) << "too long: the page stays";
    EXPECT_EQ(failed, QStringList{"shopp_desc_too_long"});

    page.leave();
    ASSERT_TRUE(test::spinUntil([&] { return asked == 1; })) << "a changed page asks before leaving";
    // Gives a wrongly sent left() the chance to arrive; without this turn the check for zero could
    // pass too early.
    QCoreApplication::processEvents();
    EXPECT_EQ(left.size(), 0);
    leave = true;
    // The refused attempt must not block a second one: the page asks again and now goes.
    page.leave();
    ASSERT_TRUE(test::spinUntil([&] { return left.size() == 1; }));
}

}  // namespace shop_product_desc_page_test
}  // namespace zk
