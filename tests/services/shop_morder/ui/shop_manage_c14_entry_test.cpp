/*
 * Builds the store management rows from a set of page callbacks, then checks which rows each kind
 * of staff member sees and what opening them calls. The callbacks write to one shared list, so its
 * order shows which page opened and with which rights.
 */
#include "services/shop_morder/ui/shop_manage_c14_entry.h"

#include <gtest/gtest.h>

namespace zk::test {

TEST(ShopManageC14EntryTest, RowsShownByStandingAndOpenedThroughTheirPages) {
    ShopMOrderPages pages;
    QStringList opened;
    // The stats page gets no callback, but its row is still listed and must cope with being
    // opened.
    pages.orders = [&](const ShopManage& store) { opened << store.merchantid + ":orders"; };
    pages.fund = [&](const ShopManage& store, bool canExport) {
        opened << store.merchantid + (canExport ? ":fund:export" : ":fund");
    };
    const QList<ShopManageC14Entry> rows = shopManageC14Entries(pages);
    ASSERT_EQ(rows.size(), 3);
    QStringList keys, titles;
    for (const ShopManageC14Entry& e : rows) keys << e.key, titles << e.title();
    EXPECT_EQ(keys, (QStringList{"shop_manage_orders", "shop_manage_fund", "shop_manage_stats"}));
    EXPECT_EQ(titles, (QStringList{"shopm_ord_title", "shopm_fund_title", "shopm_stats_title"}));

    const auto shown = [&](const ShopMy& my) {
        QStringList out;
        for (const ShopManageC14Entry& e : rows)
            if (e.visible(my)) out << e.key;
        return out;
    };
    ShopMy owner;
    owner.rel = 1;
    EXPECT_EQ(shown(owner), keys);
    ShopMy cashierAtOne;
    // The cashier right holds at location "5" alone, with no store-wide rights, and that is enough
    // for the orders row.
    cashierAtOne.permsByLocation = {{"5", {"cashier"}}};
    EXPECT_EQ(shown(cashierAtOne), QStringList{"shop_manage_orders"});
    ShopMy finance;
    finance.perms = {"finance"};
    EXPECT_EQ(shown(finance), (QStringList{"shop_manage_fund", "shop_manage_stats"}));
    EXPECT_EQ(shown(ShopMy()), QStringList());

    ShopManage store;
    store.merchantid = "7";
    store.my = finance;
    // open does not ask visible again: orders opens here although finance is not shown that row.
    for (const ShopManageC14Entry& e : rows) e.open(store);  // statistics are not there yet: nothing
    store.my = owner;
    // The same fund row now passes the export right, because open reads the standing from the
    // store it is given: finance gets "7:fund", the owner "7:fund:export".
    rows[1].open(store);
    EXPECT_EQ(opened, (QStringList{"7:orders", "7:fund", "7:fund:export"}));
}

}  // namespace zk::test
