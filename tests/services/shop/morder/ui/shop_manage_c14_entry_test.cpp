/*
 * Checks the rows that merchant orders add to the store console: their order and titles, who sees
 * each one, and what opening them calls. The pages are lambdas that note the store and the export
 * right, so one list shows every opening in order.
 */
#include "services/shop/morder/ui/shop_manage_c14_entry.h"

#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

TEST(ShopManageC14EntryTest, RowsShownByStandingAndOpenedThroughTheirPages) {
    // Only orders and fund are set. The statistics page stays empty, and opening its row must
    // still finish quietly.
    ShopMOrderPages pages;
    QStringList opened;
    pages.orders = [&](const ShopManage& store) -> QCoro::Task<> {
        opened << store.merchantid + ":orders";
        co_return;
    };
    pages.fund = [&](const ShopManage& store, bool canExport) {
        opened << store.merchantid + (canExport ? ":fund:export" : ":fund");
    };
    const QList<ShopConsoleRow> rows = shopMOrderConsoleRows(pages);
    ASSERT_EQ(rows.size(), 3);
    QStringList keys, titles;
    for (const ShopConsoleRow& e : rows) keys << e.key, titles << e.title;
    EXPECT_EQ(keys, (QStringList{"shop_manage_orders", "shop_manage_fund", "shop_manage_stats"}));
    EXPECT_EQ(titles, (QStringList{"shopm_ord_title", "shopm_fund_title", "shopm_stats_title"}));

    ShopManage store;
    store.merchantid = "7";
    // Puts the given standing into the store and returns the keys of the rows shown for it, in row
    // order.
    const auto shown = [&](const ShopMy& my) {
        store.my = my;
        QStringList out;
        for (const ShopConsoleRow& e : rows)
            if (e.shownFor(store)) out << e.key;
        return out;
    };
    ShopMy owner;
    owner.rel = 1;
    EXPECT_EQ(shown(owner), keys);
    ShopMy cashierAtOne;
    // A permission at a single location is enough to see the orders row.
    cashierAtOne.permsByLocation = {{"5", {"cashier"}}};
    EXPECT_EQ(shown(cashierAtOne), QStringList{"shop_manage_orders"});
    ShopMy finance;
    finance.perms = {"finance"};
    EXPECT_EQ(shown(finance), (QStringList{"shop_manage_fund", "shop_manage_stats"}));
    EXPECT_EQ(shown(ShopMy()), QStringList());

    store.my = finance;
    for (const ShopConsoleRow& e : rows) await(e.open(store));  // statistics are not there yet: nothing
    // The same row opened by the owner passes the export right, which finance alone did not get:
    // "7:fund" becomes "7:fund:export".
    store.my = owner;
    await(rows[1].open(store));
    EXPECT_EQ(opened, (QStringList{"7:orders", "7:fund", "7:fund:export"}));
}

}  // namespace zk::test
