#include "services/staff/shop_admin/shop_admin_tree.h"

#include <gtest/gtest.h>

namespace zk {
namespace shop_admin_tree_test {

// 1 Food (state 1)
//   2 Fruit (no state)
//     3 Apples
//   4 Drinks (state 0)
//     5 Tea (state 1, but under a disabled parent)
// 6 (no name) state "2"
//   7 Misc
// 8 Toys
const char* kTree = R"({"data":{"items":[
    {"id":1,"state":1,"children":[
        {"id":"2","children":[{"id":3}]},
        {"id":4,"state":0,"children":[{"id":5,"state":"1"}]}]},
    {"id":6,"state":"2","children":[{"id":7}]},
    {"id":8},
    "junk"]},
  "names":{"en":{"1":"Food","2":"Fruit","3":"Apples","4":"Drinks","5":"Tea","7":"Misc","8":"Toys"}}})";

QList<ShopAdminNode> tree() { return ShopAdminNode::flatten(Json::parse(kTree)); }

TEST(ShopAdminTree, FlattensInPreOrderWithStatesAndPaths) {
    const QList<ShopAdminNode> nodes = tree();
    QStringList ids, paths;
    QList<int> depths;
    QList<bool> active, leaf;
    for (const ShopAdminNode& n : nodes) {
        ids << n.id;
        paths << n.path;
        depths << n.depth;
        active << n.active;
        leaf << n.leaf;
    }
    EXPECT_EQ(ids, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(depths, (QList<int>{0, 1, 2, 1, 2, 0, 1, 0}));
    EXPECT_EQ(active, (QList<bool>{true, true, true, false, false, false, false, true}));
    EXPECT_EQ(leaf, (QList<bool>{false, false, true, false, true, false, true, true}));
    EXPECT_EQ(paths[2], "Food / Fruit / Apples");
    EXPECT_EQ(nodes[5].name, "#6");
    EXPECT_EQ(paths[6], "#6 / Misc");
    EXPECT_TRUE(ShopAdminNode::flatten(Json("x")).isEmpty());
    EXPECT_TRUE(ShopAdminNode::flatten(Json::parse(R"({"data":[1]})")).isEmpty());
}

// With no translator the locale is "zh": its own name, another region's of it, then the first name not blank.
TEST(ShopAdminTree, NamesPickedByLanguageForEveryCategory) {
    const QList<ShopAdminNode> nodes = ShopAdminNode::flatten(Json::parse(R"({"data":{"items":[
        {"id":"1"},{"id":"2"},{"id":"3"},{"id":"4"},{"id":"5"}]},
      "names":{"en":{"1":"One","2":"Two","3":" ","4":"Four"},
               "zh_TW":{"2":"貳","3":"參"},
               "zh":{"1":" 一 ","2":"  ","3":""}}})"));
    QStringList names;
    for (const ShopAdminNode& n : nodes) names << n.name;
    EXPECT_EQ(names, (QStringList{"一", "貳", "參", "Four", "#5"}));
}

// Read a few nodes at a time, the walk gives what the whole flattening does, and
// finds a path anywhere in the tree before reading that far.
TEST(ShopAdminTree, AWalkInPartsReadsTheSameNodesAndFindsPathsAhead) {
    const Json detail = Json::parse(kTree);
    const QList<ShopAdminNode> whole = tree();
    for (const qsizetype step : {1, 2, 3, 100}) {
        ShopAdminTreeWalk walk(detail);
        QList<ShopAdminNode> parts;
        int calls = 0;
        while (!walk.done() && calls++ < 50) {
            const qsizetype before = parts.size();
            walk.next(step, parts);
            EXPECT_LE(parts.size() - before, step);
        }
        ASSERT_TRUE(walk.done()) << step;
        ASSERT_EQ(parts.size(), whole.size()) << step;
        for (qsizetype i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(parts[i].id, whole[i].id) << step;
            EXPECT_EQ(parts[i].path, whole[i].path) << step;
            EXPECT_EQ(parts[i].depth, whole[i].depth) << step;
            EXPECT_EQ(parts[i].active, whole[i].active) << step;
            EXPECT_EQ(parts[i].leaf, whole[i].leaf) << step;
        }
    }
    ShopAdminTreeWalk walk(detail);
    QList<ShopAdminNode> first;
    walk.next(1, first);
    EXPECT_EQ(walk.pathOf("5"), "Food / Drinks / Tea");  // a number id, not read yet
    EXPECT_EQ(walk.pathOf("7"), "#6 / Misc");
    EXPECT_EQ(walk.pathOf("99"), std::nullopt);
    EXPECT_TRUE(ShopAdminTreeWalk(Json("x")).done());
}

TEST(ShopAdminTree, EffectiveStatusAndAncestors) {
    const QList<ShopAdminNode> nodes = tree();
    const QHash<QString, int> own{{"1", 2}, {"2", 1}, {"4", 1}, {"5", 2}, {"6", 1}};
    const auto eff = shopAdminEffectiveStatus(nodes, [&](const QString& id) { return own.value(id); });
    EXPECT_EQ(eff.value("1"), 2);
    EXPECT_EQ(eff.value("2"), 2);  // inherits the parent's higher status
    EXPECT_EQ(eff.value("3"), 2);
    EXPECT_EQ(eff.value("5"), 2);
    EXPECT_EQ(eff.value("7"), 1);
    EXPECT_EQ(eff.value("8"), 0);  // a sibling at the top inherits nothing
    const auto up = shopAdminAncestors(nodes);
    EXPECT_EQ(up.value("3"), (QStringList{"1", "2"}));
    EXPECT_EQ(up.value("5"), (QStringList{"1", "4"}));
    EXPECT_TRUE(up.value("8").isEmpty());
}

TEST(ShopAdminTree, ScopeSubtreeRootBlockedAndOutsideCount) {
    const QList<ShopAdminNode> nodes = tree();
    EXPECT_EQ(shopScopeSubtree(nodes, "1"), (QSet<QString>{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(shopScopeSubtree(nodes, "2"), (QSet<QString>{"2", "3"}));
    EXPECT_TRUE(shopScopeSubtree(nodes, "").isEmpty());
    EXPECT_TRUE(shopScopeSubtree(nodes, "99").isEmpty());

    const QHash<QString, int> own{{"8", 1}};
    const auto eff = shopAdminEffectiveStatus(nodes, [&](const QString& id) { return own.value(id); });
    const auto up = shopAdminAncestors(nodes);
    const QSet<QString> bannedIds{"2"};
    const ShopCatBannedOf banned = [&](const QString& id) { return bannedIds.contains(id); };
    auto blocked = [&](int i) { return shopScopeRootBlocked(nodes[i], eff, up, banned); };
    EXPECT_FALSE(blocked(0));  // Food
    EXPECT_TRUE(blocked(1));   // Fruit: banned
    EXPECT_TRUE(blocked(2));   // Apples: banned ancestor
    EXPECT_TRUE(blocked(4));   // Tea: disabled
    EXPECT_TRUE(blocked(7));   // Toys: status 1

    // Shown now: Food only (Fruit banned, Apples under it, Drinks/Tea/6/7 disabled, Toys restricted).
    EXPECT_EQ(shopScopeOutsideShown(nodes, "8", eff, banned), 1);
    EXPECT_EQ(shopScopeOutsideShown(nodes, "1", eff, banned), 0);
    EXPECT_EQ(shopScopeOutsideShown(nodes, "8", eff, {}), 3);  // Food, Fruit, Apples
}

}  // namespace shop_admin_tree_test
}  // namespace zk
