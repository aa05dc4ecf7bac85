/*
 * Checks how stock bindings, hints, edits and rules are read from JSON and written back. Reading
 * is lenient: odd or missing members end in defaults, and the maybe() readers answer nullopt for a
 * value that isn't an object. Writing is selective: toJson() fills in the parts that belong to the
 * chosen mode or op and trims quantities on the way. The tests share no state.
 */
#include "models/shop/common/shop_stock.h"

#include <gtest/gtest.h>

namespace zk::test {

TEST(ShopStockTest, QuantityTrim) {
    // Zeros are cut only behind a decimal point, so "100" stays whole, while "2.000" loses its
    // zeros and then the point. A lone point leaves nothing.
    const std::pair<QString, QString> cases[] = {{"1.500", "1.5"}, {"2.000", "2"}, {"0.0", "0"},      {"10", "10"},
                                                 {"100", "100"},   {".", ""},      {" 2.50 ", "2.5"}, {"", ""},
                                                 {"2.", "2"},       {" 3 ", "3"}};
    for (const auto& [text, trimmed] : cases) EXPECT_EQ(shopQtyTrim(text), trimmed) << text.toStdString();
}

TEST(ShopStockTest, ReadsBindingsAndHints) {
    // The op must match in exact case; anything unknown becomes "none".
    EXPECT_EQ(ShopSkuStock::fromJson(Json{{"op", "POOL"}, {"items", {1}}}).op, "none");
    EXPECT_FALSE(ShopSkuStock::maybe("pool"));
    // The entry "x" isn't an object but still yields an item, and the count is read from text.
    const ShopSkuStock pool = *ShopSkuStock::maybe(Json{{"op", "pool"}, {"items", {"x"}}, {"overrides", "2"}});
    EXPECT_EQ(pool.op, "pool");
    ASSERT_EQ(pool.items.size(), 1);
    EXPECT_TRUE(pool.hasDefault());
    EXPECT_EQ(pool.overrides, 2);
    EXPECT_FALSE(ShopSkuStock::fromJson(Json{{"op", "multi"}}).hasDefault());

    const ShopSkuStockItem item = ShopSkuStockItem::fromJson(Json::object());
    EXPECT_EQ(item.mode, 1);
    EXPECT_EQ(item.qty, "0");
    EXPECT_EQ(item.factor, "1");
    // An empty factor is treated like a missing one and becomes "1".
    EXPECT_EQ(ShopSkuStockItem::fromJson(Json{{"factor", ""}, {"qty", 2.5}}).factor, "1");
    EXPECT_EQ(ShopSkuStockItem::fromJson(Json{{"qty", 2.5}}).qty, "2.5");

    const auto hint = ShopStockHint::maybe(Json::object());
    ASSERT_TRUE(hint);
    // A missing in_stock means in stock, but the text "true" further down reads as false.
    EXPECT_TRUE(hint->inStock);
    EXPECT_EQ(hint->left, "");
    EXPECT_EQ(hint->presaleDays, 0);
    EXPECT_FALSE(ShopStockHint::maybe("in"));
    EXPECT_FALSE(ShopStockHint::maybe(Json{{"in_stock", "true"}})->inStock);
    EXPECT_EQ(ShopProductStock::maybe(Json{{"out", "1"}, {"skus", 3}})->out, 1);
    EXPECT_FALSE(ShopProductStock::maybe(nullptr));
}

TEST(ShopStockTest, WritesEdits) {
    ShopStockNew plain;
    plain.qty = "5.000";
    plain.oversell = true;
    plain.showLeft = " 3.0 ";
    // In mode 1 both rules are written as null, even though the object holds default ones.
    EXPECT_EQ(plain.toJson(), (Json{{"mode", 1},
                                    {"qty", "5"},
                                    {"reset", nullptr},
                                    {"slot", nullptr},
                                    {"oversell", true},
                                    {"ship_days", 0},
                                    {"show_left", "3"},
                                    {"low_at", ""}}));
    ShopStockNew slots = plain;
    slots.mode = 3;
    const Json slotJson = slots.toJson();
    // Mode 3 writes false although the copied object still has oversell set.
    EXPECT_EQ(slotJson["oversell"], false);
    EXPECT_EQ(slotJson["reset"], nullptr);
    EXPECT_EQ(slotJson["slot"], (Json{{"len", 60},
                                      {"step", 60},
                                      {"week", Json::array()},
                                      {"exc", Json::array()},
                                      {"follow", false},
                                      {"cap", ""},
                                      {"ahead_days", 30},
                                      {"cutoff_min", 60}}));
    // Mode 2 writes the reset rule and, unlike mode 3, keeps oversell.
    ShopStockNew periodic = plain;
    periodic.mode = 2;
    EXPECT_EQ(periodic.toJson()["reset"],
              (Json{{"per", "day"}, {"at", 240}, {"days", Json::array()}, {"how", "fill"}, {"n", "0"}}));
    EXPECT_EQ(periodic.toJson()["oversell"], true);

    ShopStockReset weekly;
    weekly.per = "week";
    // Written in ascending order whatever the order here. With "day" the list is written empty,
    // though the object still holds the three days.
    weekly.days = {5, 1, 3};
    EXPECT_EQ(weekly.toJson()["days"], (Json{1, 3, 5}));
    weekly.per = "day";
    EXPECT_EQ(weekly.toJson()["days"], Json::array());

    ShopSkuStockEdit edit;
    edit.op = "pool";
    edit.stockid = "12";
    edit.factor = "2.50";
    edit.name = "Beans";
    // A pool edit leaves the name out, since it refers to an existing stock by id.
    EXPECT_EQ(edit.toJson(), (Json{{"op", "pool"}, {"stockid", "12"}, {"factor", "2.5"}}));
    edit.op = "new";
    EXPECT_EQ(edit.toJson()["new"]["mode"], 1);
    // An unknown op is written as "none", without the stock id and factor that are still set.
    edit.op = "drop";
    EXPECT_EQ(edit.toJson(), (Json{{"op", "none"}}));
}

TEST(ShopStockTest, ResetAndSlotRulesRead) {
    // Unknown words, an empty quantity and a null time each fall back to the default of their
    // field.
    const ShopStockReset r =
        ShopStockReset::fromJson(Json{{"per", "year"}, {"how", "more"}, {"n", ""}, {"at", nullptr}});
    EXPECT_EQ(r.per, "day");
    EXPECT_EQ(r.how, "fill");
    EXPECT_EQ(r.n, "0");
    EXPECT_EQ(r.at, 240);
    // The week arrives as a flat list of day, start and end, is grouped by weekday, and is written
    // flat again. Exceptions are sorted by date on reading, so the second one here comes first.
    const ShopSlotRule rule = ShopSlotRule::fromJson(Json{{"week", {{{"d", 1}, {"s", 600}, {"e", 660}}}},
                                                          {"exc", {{{"date", "2026-05-02"}}, {{"date", "2026-05-01"}}}},
                                                          {"cap", "4"}});
    EXPECT_EQ(rule.len, 60);
    EXPECT_EQ(rule.exc[0].date, "2026-05-01");
    EXPECT_EQ(rule.toJson()["week"], (Json{{{"d", 1}, {"s", 600}, {"e", 660}}}));
    EXPECT_EQ(rule.check(), std::nullopt);
    ShopSlotRule empty;
    // The weekday is there but has no segments, which counts as no week until follow is set.
    empty.week[2] = {};
    EXPECT_EQ(empty.check(), "shopstk_err_slot_week");
    empty.follow = true;
    EXPECT_EQ(empty.check(), std::nullopt);
}

}  // namespace zk::test
