/*
 * Checks how category trees and templates are read from JSON, and which nodes a shopper gets to
 * see. Trees read through fromJson must survive being written and read again, as the device copy
 * is. The visibility tests build trees by hand with node() and flatten the results with ids(), so
 * one list comparison covers both nesting and order. Walking a tree from the root cuts off whole
 * branches, while asking about a single category looks at that node alone; the tests pin both.
 */
#include "models/shop/common/shop_category.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_category_test_detail {
// The defaults make an open node without an age limit, so a test spells out just what differs.
ShopCategoryNode node(const char* id, int status = 0, int minAge = 0, QList<ShopCategoryNode> children = {}) {
    ShopCategoryNode n;
    n.id = QString::fromLatin1(id);
    n.status = status;
    n.minAge = minAge;
    n.children = std::move(children);
    return n;
}
// Flattens depth first and puts the parent's id before each descendant: a2 holding a21 gives "a2",
// "a2/a21". A node that moved to another parent therefore changes the result.
QStringList ids(const QList<ShopCategoryNode>& nodes) {
    QStringList out;
    for (const ShopCategoryNode& n : nodes) {
        out << n.id;
        for (const QString& c : ids(n.children)) out << n.id + QLatin1Char('/') + c;
    }
    return out;
}
}  // namespace shop_category_test_detail

TEST(ShopCategoryTest, NodesReadTheirViewModeAndStatusAndWriteNoMeta) {
    const ShopCategoryNode n = ShopCategoryNode::fromJson(
        Json{{"id", 7}, {"meta", {{"view_mode", 2}}}, {"status", 5}, {"forms", {"a", nullptr}}, {"children", {"x"}}});
    EXPECT_EQ(n.id, "7");
    EXPECT_EQ(n.viewMode, 2);
    // Status 5 is not a known one and reads as 0, which is the open status.
    EXPECT_EQ(n.status, 0);
    EXPECT_EQ(n.forms, (QStringList{"a", "null"}));
    // The child "x" is no map, yet it keeps its place as a node.
    ASSERT_EQ(n.children.size(), 1);
    const Json written = n.toJson();
    // The view mode read from meta is written at the top level, and a top-level value wins on
    // reading, so the copy needs no meta.
    EXPECT_FALSE(written.contains("meta"));
    EXPECT_EQ(written["view_mode"], 2);
    EXPECT_EQ(written.begin().key(), "id");
    EXPECT_EQ(ShopCategoryNode::fromJson(Json{{"view_mode", 1}, {"meta", {{"view_mode", 2}}}}).viewMode, 1);
    // The device copy reads back as it was.
    const ShopCategoryTree tree = ShopCategoryTree::fromJson(Json{{"version", "v"}, {"lang", "en"}, {"tree", {written}}}, QString("zh"));
    // The language passed in beats the "en" inside the JSON.
    EXPECT_EQ(tree.lang, "zh");
    EXPECT_EQ(ShopCategoryTree::fromJson(tree.toJson()).toJson(), tree.toJson());
}

TEST(ShopCategoryTest, VisibleAndEntryNodes) {
    using namespace shop_category_test_detail;
    // a2 is closed by status 1 and d by status 2; b needs age 18, while c with 17 stays open to
    // everyone. A hidden node takes its children along, so a21 is not in the visible lists.
    const QList<ShopCategoryNode> roots = {node("a", 0, 0, {node("a1"), node("a2", 1, 0, {node("a21")})}),
                                           node("b", 0, 18, {node("b1")}), node("c", 0, 17), node("d", 2)};
    EXPECT_EQ(ids(shopVisibleNodes(roots, false)), (QStringList{"a", "a/a1", "c"}));
    EXPECT_EQ(ids(shopVisibleNodes(roots, true)), (QStringList{"a", "a/a1", "b", "b/b1", "c"}));
    // A single root that has children gives way to them; a single root without children stays, and
    // so do several roots. Nothing is filtered here: the closed a2 is still listed.
    EXPECT_EQ(ids(shopEntryNodes({roots.first()})), (QStringList{"a1", "a2", "a2/a21"}));
    EXPECT_EQ(ids(shopEntryNodes({node("x")})), QStringList{"x"});
    EXPECT_EQ(shopEntryNodes(roots).size(), 4);

    ShopCategoryTree tree;
    tree.tree = roots;
    // Age plays no part in this set, so b and b1 are in it. The closed a2 keeps a21 out.
    EXPECT_EQ(shopOpenCategoryIds(tree), (QSet<QString>{"a", "a1", "b", "b1", "c"}));
    EXPECT_TRUE(shopOpenCategoryIds(std::nullopt).isEmpty());
    // find() looks at ids alone and reaches a21 under its closed parent. An unknown id gives a
    // null pointer.
    ASSERT_NE(tree.find("a21"), nullptr);
    EXPECT_EQ(tree.find("zz"), nullptr);
}

TEST(ShopCategoryTest, LeavesAndTheVisibilityOfOneCategory) {
    using namespace shop_category_test_detail;
    // A shown group under a closed root still answers by its own status and age.
    ShopCategoryTree tree;
    tree.tree = {node("open", 0, 0, {node("kid", 0, 17), node("adult", 0, 18, {node("adultkid")})}),
                 node("closed", 1, 0, {node("under")}), node("closedadult", 1, 21)};
    EXPECT_FALSE(tree.tree.first().isLeaf());
    EXPECT_TRUE(tree.tree.first().children.first().isLeaf());
    // "adultkid" is visible to a minor although its parent "adult" is not, and "under" although
    // its parent is closed.
    const struct {
        const char* id;
        bool adult, visible;
    } cases[] = {{"open", false, true},        {"kid", false, true},          {"adult", false, false},
                 {"adult", true, true},        {"adultkid", false, true},     {"closed", false, false},
                 {"closed", true, false},      {"closedadult", true, false},  {"under", false, true},
                 {"missing", true, false}};
    for (const auto& c : cases)
        EXPECT_EQ(shopCategoryVisible(QString::fromLatin1(c.id), c.adult, tree), c.visible) << c.id << " adult " << c.adult;
    // Without a tree no category counts as visible, not even for an adult.
    EXPECT_FALSE(shopCategoryVisible("open", true, std::nullopt));
}

TEST(ShopCategoryTest, ImageUrlsJoinWithOneBar) {
    // With the base or the path missing the result is empty, never half a URL.
    const std::tuple<QString, QString, QString> cases[] = {{"https://i/", "/c.png", "https://i/c.png"},
                                                           {"https://i", "c.png", "https://i/c.png"},
                                                           {"https://i/", "", ""},
                                                           {"", "c.png", ""}};
    for (const auto& [base, path, url] : cases) EXPECT_EQ(shopImageUrl(base, path), url) << base.toStdString();
}

TEST(ShopCategoryTest, TemplateFilters) {
    // A filter must be marked filterable, be active and offer a choice. "off" fails because its
    // sole option has state 0, "quiet" is not marked, "gone" has state 0 itself, and "n" is a
    // number. That leaves "flag" and "pick".
    const ShopTemplate t = ShopTemplate::fromJson(Json{
        {"templateid", "t"},
        {"rules", {{{"if", Json::object()}}, "odd"}},
        {"fields",
         {{{"key", "off"}, {"type", "single"}, {"filterable", true}, {"options", {{{"id", 1}, {"state", 0}}}}},
          {{"key", "flag"}, {"type", "bool"}, {"filterable", true}},
          {{"key", "pick"}, {"type", "multi"}, {"filterable", true}, {"options", {{{"id", 1}}}}},
          {{"key", "quiet"}, {"type", "bool"}},
          {{"key", "gone"}, {"type", "bool"}, {"filterable", true}, {"state", 0}},
          {{"key", "n"}, {"type", "number"}, {"filterable", true}}}}});
    QStringList keys;
    for (const ShopField& f : t.filterFields()) keys << f.key;
    EXPECT_EQ(keys, (QStringList{"flag", "pick"}));
    EXPECT_EQ(t.rules.size(), 1);
    // An option without a state counts as active (1); "pick" depends on this to be a filter.
    EXPECT_EQ(t.fields[2].options.first().state, 1);
}

}  // namespace zk::test
