// The items page as drawn: a next page keeps the rows already drawn and adds
// its own, a row saved in the sheet is drawn again where it stands (muted and
// "following" once it has no own price), and a locked store's rows do not open.
#include "features/shop_price/ui/shop_price_items_view.h"

#include "core/text/shop_money.h"
#include "core/translator.h"
#include "support/test_util.h"
#include "widgets/ui/app_amount_text.h"
#include "widgets/ui/app_record_row.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_price_items_view_test_detail {

// Base, own and follow prices all differ, so the text drawn tells which one was used. A null price
// means the item has none of its own.
ShopPriceItem item(const QString& skuid, std::optional<QString> price) {
    ShopPriceItem i;
    i.skuid = skuid;
    i.title = QStringLiteral("Latte");
    i.base = QStringLiteral("1250");
    i.follow = QStringLiteral("1130");
    i.price = std::move(price);
    return i;
}

// The index is appended to the prefix: three items from "a" are a0, a1 and a2. An empty `next`
// marks the last page.
ShopPriceItemPage page(const QString& from, int count, const QString& next) {
    ShopPriceItemPage p;
    for (int i = 0; i < count; ++i) p.items << item(from + QString::number(i), QStringLiteral("990"));
    p.next = next;
    return p;
}

ShopManage store(qint64 state = 1) {
    ShopManage m;
    m.merchantid = QStringLiteral("1001");
    m.currency = QStringLiteral("MYR");
    m.state = state;
    m.my.rel = 1;
    return m;
}

// The lambdas of deps() read this object, so it must outlive the controller; the tests declare it
// first. Each load takes one page from the front, and takeFirst needs one to be there, so script
// as many pages as loads.
struct Scripted {
    QList<ShopPriceItemPage> pages;
    std::optional<ShopPriceItem> saved;
    int edits = 0;
    ShopPriceItemsDeps deps() {
        ShopPriceItemsDeps d;
        d.items = [this](QString, QString, QString) -> QCoro::Task<ShopPriceItemPage> {
            ShopPriceItemPage out = pages.takeFirst();
            co_return out;
        };
        d.edit = [this](ShopManage, QString, QString, ShopPriceItem, bool) -> QCoro::Task<std::optional<ShopPriceItem>> {
            ++edits;
            std::optional<ShopPriceItem> out = saved;
            co_return out;
        };
        return d;
    }
};

// The visible widget of that name: rows replaced go hidden before they are deleted.
template <typename T = QWidget>
T* visible(QWidget& root, const QString& name) {
    // isVisible() is true only when the parents are shown too, so the view must have been shown
    // before a name can be found.
    for (T* w : root.findChildren<T*>(name))
        if (w->isVisible()) return w;
    return nullptr;
}

TEST(ShopPriceItemsViewTest, ANextPageKeepsTheDrawnRowsAndASavedRowIsDrawnAgainInPlace) {
    Scripted s;
    s.pages = {page("a", 3, "c1"), page("b", 2, "")};
    ShopPriceItemsController c(s.deps(), store(), ShopPriceList{}, QString());
    ShopPriceListItemsView view(c);
    view.resize(480, 900);
    view.show();
    ASSERT_TRUE(spinUntil([&] { return view.findChild<QWidget*>(QStringLiteral("shopr_item_a0")) != nullptr; }));
    // Kept to compare addresses later: the same pointer after a load or a save means the row
    // widget was not rebuilt.
    QWidget* first = view.findChild<QWidget*>(QStringLiteral("shopr_item_a0"));
    ASSERT_NE(view.findChild<QWidget*>(QStringLiteral("shopr_items_more")), nullptr);
    // The first page came without a call here, so this takes the second one, whose empty `next`
    // removes the widget for more.
    await(c.load(false));
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("shopr_item_a0")), first) << "not drawn again";
    EXPECT_TRUE(spinUntil([&] { return visible(view, QStringLiteral("shopr_item_b1")) != nullptr; }));
    EXPECT_EQ(visible(view, QStringLiteral("shopr_items_more")), nullptr) << "the last page has come";

    s.saved = item(QStringLiteral("a1"), std::nullopt);
    // Row 1 is a1, which comes back without its 990. The row must then show 1130, the follow
    // price, and not the base of 1250.
    await(c.editRow(1));
    ASSERT_TRUE(spinUntil([&] {
        auto* price = visible<AppAmountText>(view, QStringLiteral("shopr_item_price_a1"));
        return price && price->text() == ShopMoney::text(QStringLiteral("1130"), QStringLiteral("MYR"));
    })) << "the follow price, in the row's place";
    bool following = false;
    for (QLabel* l : visible(view, QStringLiteral("shopr_item_a1"))->findChildren<QLabel*>())
        following = following || l->text() == zk::tr(QStringLiteral("shopr_items_follow"));
    EXPECT_TRUE(following);
    EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("shopr_item_a0")), first);
}

TEST(ShopPriceItemsViewTest, ALockedStoresRowsDoNotOpen) {
    Scripted s;
    s.pages = {page("a", 1, "")};
    // State 0 instead of the default 1 is what locks this store.
    ShopPriceItemsController c(s.deps(), store(0), ShopPriceList{}, QString());
    ShopPriceListItemsView view(c);
    view.show();
    ASSERT_TRUE(spinUntil([&] { return view.findChild<AppRecordRow*>(QStringLiteral("shopr_item_a0")) != nullptr; }));
    auto* row = view.findChild<AppRecordRow*>(QStringLiteral("shopr_item_a0"));
    EXPECT_FALSE(row->tappable());
    EXPECT_FALSE(row->hasChevron());
}

}  // namespace shop_price_items_view_test_detail

}  // namespace zk::test
