/*
 * Checks stock pools: how they are read, what is sent for each mode, and how pages of pools and
 * log entries behave. The mode decides which fields matter, so the write tests copy one pool and
 * change its mode step by step to show what toWrite drops, fills in or forces.
 */
#include "models/shop/common/shop_stock_pool.h"

#include <gtest/gtest.h>

namespace zk::test {

TEST(ShopStockPoolTest, ReadsPools) {
    // Input that is no object reads as a new pool, with mode and state both 1.
    const ShopStockItem fresh = ShopStockItem::fromJson("x");
    EXPECT_TRUE(fresh.isNew());
    EXPECT_EQ(fresh.stockid, "0");
    EXPECT_EQ(fresh.mode, 1);
    EXPECT_EQ(fresh.state, 1);
    EXPECT_EQ(fresh.showLeft, "0");
    EXPECT_FALSE(fresh.reset);
    EXPECT_FALSE(fresh.slot);
    EXPECT_EQ(fresh.title(), "");

    const ShopStockItem pool = ShopStockItem::fromJson(Json{{"stockid", 9},
                                                            {"mode", "x"},
                                                            {"state", "off"},
                                                            {"qty", ""},
                                                            {"reset", "daily"},
                                                            {"slot", {{"len", 30}}},
                                                            {"binds", {Json{{"title", "Tea"}, {"label", "Large"}}, 4}},
                                                            {"binds_total", "7"}});
    EXPECT_FALSE(pool.isNew());
    EXPECT_EQ(pool.mode, 0);  // present but unreadable
    // A missing state reads as 1, but text that is no number reads as 0.
    EXPECT_EQ(pool.state, 0);
    EXPECT_EQ(pool.qty, "0");
    EXPECT_FALSE(pool.reset);
    ASSERT_TRUE(pool.slot);
    EXPECT_EQ(pool.slot->len, 30);
    ASSERT_EQ(pool.binds.size(), 2);
    EXPECT_EQ(pool.binds[1].src, 1);
    EXPECT_EQ(pool.binds[1].factor, "1");
    EXPECT_EQ(pool.binds[1].productid, "0");
    // The total is the server's own count and may exceed the two binds listed.
    EXPECT_EQ(pool.bindsTotal, 7);
    // Without a name of its own, the pool is titled by its first bind, product title and label
    // joined by a dot.
    EXPECT_EQ(pool.title(), "Tea \u00b7 Large");

    ShopStockBind plain;
    plain.title = "Tea";
    EXPECT_EQ(plain.text(), "Tea");
    ShopStockItem named = pool;
    named.name = "Leaves";
    EXPECT_EQ(named.title(), "Leaves");
}

TEST(ShopStockPoolTest, WriteFormByMode) {
    ShopStockItem fresh;
    fresh.name = "  Beans ";
    fresh.qty = "1.500";
    fresh.showLeft = "3.0";
    fresh.lowAt = "2.";
    fresh.oversell = true;
    fresh.rgid = "5";
    // The name is trimmed and the amounts are shortened: 1.500 to 1.5, 3.0 to 3 and "2." to 2. In
    // mode 1 the rgid is sent as "0" although 5 is set.
    EXPECT_EQ(fresh.toWrite("41").dump(),
              R"({"merchantid":"41","locationid":"0","stockid":"0","version":"0","name":"Beans","mode":1,)"
              R"("qty":"1.5","reset":null,"slot":null,"rgid":"0","oversell":true,"ship_days":0,)"
              R"("show_left":"3","low_at":"2","state":1})");

    ShopStockItem periodic = fresh;
    periodic.stockid = "12";
    periodic.mode = 2;
    const Json p = periodic.toWrite("41");
    // Mode 2 leaves the quantity out and, as no reset rule was set, sends a default one.
    EXPECT_FALSE(p.contains("qty"));
    EXPECT_EQ(p["stockid"], "12");
    EXPECT_EQ(p["reset"], (Json{{"per", "day"}, {"at", 240}, {"days", Json::array()}, {"how", "fill"}, {"n", "0"}}));
    EXPECT_EQ(p["oversell"], true);
    EXPECT_EQ(p["slot"], nullptr);

    ShopStockItem slots = periodic;
    slots.mode = 3;
    const Json s = slots.toWrite("41");
    // Mode 3 forces oversell off even though the pool has it on, and drops the reset rule.
    EXPECT_EQ(s["oversell"], false);
    EXPECT_EQ(s["reset"], nullptr);
    EXPECT_EQ(s["slot"]["len"], 60);
    EXPECT_EQ(s["rgid"], "5");
    slots.slot = ShopSlotRule{};
    slots.slot->cap = "4";
    // With an explicit rule whose cap is 4, rgid is sent as "0"; the default rule used above let
    // the 5 through.
    EXPECT_EQ(slots.toWrite("41")["rgid"], "0");
    EXPECT_EQ(slots.toWrite("41")["slot"]["cap"], "4");
}

TEST(ShopStockPoolTest, PagesAndLogs) {
    const ShopStockPage first = ShopStockPage::fromJson(
        Json{{"items", {Json{{"stockid", "1"}}, Json{{"stockid", "2"}}}}, {"next", "c1"}, {"count", 5}, {"max", 50}});
    const ShopStockPage next = ShopStockPage::fromJson(
        Json{{"items", {Json{{"stockid", "2"}}, Json{{"stockid", "3"}}, Json{{"stockid", "1"}}, Json{{"stockid", "3"}}}},
             {"count", 6},
             {"max", 40}});
    // Pools already listed are skipped, including a repeat within the new page: 1, 2 joined with
    // 2, 3, 1, 3 gives 1, 2, 3. The cursor, count and maximum come from the later page.
    const ShopStockPage joined = first.append(next);
    QStringList ids;
    for (const ShopStockItem& item : joined.items) ids.append(item.stockid);
    EXPECT_EQ(ids, (QStringList{"1", "2", "3"}));
    EXPECT_EQ(joined.next, "");
    EXPECT_EQ(joined.count, 6);
    EXPECT_EQ(joined.max, 40);
    // append returns a new page and leaves the first one unchanged.
    EXPECT_EQ(first.items.size(), 2);

    // A plus sign is added to positive amounts; zero stays bare, and an empty delta shows as 0.
    const std::pair<Json, const char*> deltas[] = {{5, "+5"}, {"0.5", "+0.5"}, {"-2", "-2"}, {"0", "0"}, {"", "0"}};
    for (const auto& [delta, text] : deltas)
        EXPECT_EQ(ShopStockLog::fromJson(Json{{"delta", delta}}).deltaText(), text) << delta.dump();
    const ShopStockLogPage logs = ShopStockLogPage::fromJson(
        Json{{"items", {Json{{"logid", "1"}, {"qty_after", 3}, {"slot_ms", "60000"}}}}, {"more", 1}});
    EXPECT_TRUE(logs.more);
    ASSERT_EQ(logs.items.size(), 1);
    EXPECT_EQ(logs.items[0].qtyAfter, "3");
    EXPECT_EQ(logs.items[0].slotMs, 60000);
}

}  // namespace zk::test
