/*
 * Checks the text helpers behind the shop cards: distances, sale badges, and the joined lines of
 * product and store cards. Where a text is translated, the expected string is the key with its
 * parameters, because a stub translator, bound in the registry for the length of a test, echoes
 * what it was asked. Items are filled in by hand and turned into a text struct by one call. The
 * tests then compare whole lines and lists of badge keys, so order counts as well as presence.
 */
#include "services/shop/kit/shop_card_text.h"

#include "core/registry.h"
#include "core/translator.h"
#include "models/shop/common/shop_category.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_card_text_test_detail {

ShopCategoryNode node(const QString& id, const QString& name, bool hasTemplate = false, const QString& image = {}) {
    ShopCategoryNode n;
    n.id = id;
    n.name = name;
    n.hasTemplate = hasTemplate;
    n.image = image;
    return n;
}

// Keys with their parameters, so a test sees what was asked: "key(n=3)".
class KeyTexts : public Translator {
public:
    QString languageCode() const override { return "en_US"; }
    QString translate(const QString& key, const QMap<QString, QString>& params) const override {
        QStringList ps;
        // QMap iterates in key order, so several parameters print sorted by name: b=2 and a=1 give
        // "key(a=1,b=2)" whichever was inserted first.
        for (auto it = params.cbegin(); it != params.cend(); ++it) ps.append(it.key() + "=" + it.value());
        return ps.isEmpty() ? key : key + "(" + ps.join(",") + ")";
    }
};

}  // namespace shop_card_text_test_detail

class ShopCardTextTest : public ::testing::Test {
protected:
    // The registry is handed the address of a member, so TearDown has to unbind it before the
    // fixture goes; otherwise a later lookup could reach a dead translator.
    void SetUp() override { Registry::instance().bind<Translator>(&texts); }
    void TearDown() override { Registry::instance().bind<Translator>(nullptr); }
    shop_card_text_test_detail::KeyTexts texts;
};


TEST_F(ShopCardTextTest, DistanceTexts) {
    // The form is chosen from the raw metres before rounding: whole metres below 1000, one decimal
    // below 10000, whole kilometres from there. That is why 9950 reads "10.0 km" but 10000 reads
    // "10 km". Halves round up (1050 gives 1.1, 10500 gives 11), and a negative distance counts as
    // 0. The approximate flag wraps the finished text as parameter d.
    struct Case {
        qint64 m;
        bool approx;
        QString text;
    } cases[] = {
        {0, false, "0 m"},         {999, false, "999 m"},     {1000, false, "1.0 km"}, {1049, false, "1.0 km"},
        {1050, false, "1.1 km"},   {9949, false, "9.9 km"},   {9950, false, "10.0 km"}, {10000, false, "10 km"},
        {10500, false, "11 km"},   {12345, false, "12 km"},   {-5, false, "0 m"},
        {850, true, "shop_dist_approx(d=850 m)"},
    };
    for (const Case& c : cases) EXPECT_EQ(shopDistanceText({c.m, c.approx}), c.text) << c.m;
}

TEST_F(ShopCardTextTest, SaleBadgesAndProductLines) {
    // A plain "on" and an unknown state both yield no badge, so an unfamiliar sale code never
    // reaches the card as raw text.
    EXPECT_FALSE(shopSaleBadge("on", 0));
    EXPECT_FALSE(shopSaleBadge("whatever", 0));
    EXPECT_EQ(shopSaleBadge("soldout", 0)->tone, BadgeTone::neutral);
    const auto later = shopSaleBadge("not_yet", 1'700'000'000'000);
    ASSERT_TRUE(later);
    EXPECT_EQ(later->tone, BadgeTone::warn);
    // Comparing just the prefix keeps the test independent of how the time after "t=" is
    // formatted.
    EXPECT_TRUE(later->text.startsWith("shop_sale_not_yet(t=")) << later->text.toStdString();
    EXPECT_EQ(later->key, "shop_card_sale");

    ShopProductItem plain;
    plain.title = "Tea";
    const ShopProductCardText none = shopProductCardText(plain);
    EXPECT_TRUE(none.badges.isEmpty()) << "on sale, not official, no low stock: no badge row";
    EXPECT_TRUE(none.meta.isEmpty());

    ShopProductItem full = plain;
    full.official = true;
    full.sale = "paused";
    full.low = "3";
    full.sales = "12";
    full.store = ShopCardStore{"Mamak"};
    full.distance = ShopDistance{1500, false};
    full.specN = 2;
    const ShopProductCardText t = shopProductCardText(full);
    QStringList keys;
    for (const auto& b : t.badges) keys.append(b.key);
    EXPECT_EQ(keys, (QStringList{"shop_card_official", "shop_card_sale", "shop_card_low"}));
    EXPECT_EQ(t.meta, "shop_card_sold(n=12) · Mamak · 1.5 km");
    // textMeta is the meta line with the spec count put in front; the rest is identical.
    EXPECT_EQ(t.textMeta, "shop_spec_n(n=2) · shop_card_sold(n=12) · Mamak · 1.5 km");
}

TEST_F(ShopCardTextTest, StoreLines) {
    ShopCategoryTree tree;
    ShopCategoryNode a = shop_card_text_test_detail::node("1", "Food");
    ShopCategoryNode b = shop_card_text_test_detail::node("11", "Drinks");
    ShopCategoryNode nameless = shop_card_text_test_detail::node("12", "");
    // Nodes are copied as values, so the children have to be attached before a itself is copied
    // into the tree.
    a.children = {b, nameless};
    ShopCategoryNode c = shop_card_text_test_detail::node("2", "Gifts");
    ShopCategoryNode d = shop_card_text_test_detail::node("3", "Tools");
    tree.tree = {a, c, d};

    ShopStoreItem s;
    s.name = "Mamak";
    // 99 is in no node and 12 has an empty name; neither uses up a place. So 11, 2 and 3 fill the
    // three places and 1 is cut off. The order is that of this list, not of the tree, and 11 is
    // found although it sits below 1.
    s.categories = {"99", "11", "12", "2", "3", "1"};
    s.locName = "KL";
    s.region = "Selangor";
    s.open = ShopOpenState{"open", 0};
    s.productsN = "40";
    s.distance = ShopDistance{999, false};
    const ShopStoreCardText t = shopStoreCardText(s, &tree);
    EXPECT_EQ(t.categories, "Drinks · Gifts · Tools") << "unknown and nameless skipped, first three";
    EXPECT_EQ(t.place, "KL · Selangor");
    EXPECT_EQ(t.status, "shopm_open_open · shop_products_n(n=40)");
    EXPECT_EQ(t.distance, "999 m");
    EXPECT_TRUE(shopStoreCardText(s, nullptr).categories.isEmpty()) << "no cached tree, no line";

    // The same item is reused, with its open state still "open", so the missing open text below
    // comes from state 2 alone.
    s.state = 2;
    s.productsN = "0";
    s.restricted = true;
    const ShopStoreCardText paused = shopStoreCardText(s, &tree);
    QStringList keys;
    for (const auto& badge : paused.badges) keys.append(badge.key);
    EXPECT_EQ(keys, (QStringList{"shop_store_card_members", "shop_store_card_paused"}));
    EXPECT_TRUE(paused.status.isEmpty()) << "paused: no open text; a count of 0 is left out";
    s.productsN = "5";
    EXPECT_EQ(shopStoreCardText(s, &tree).status, "shop_products_n(n=5)") << "paused keeps the product count";
}

}  // namespace zk::test
