// The shipping pages' shared texts over key-echoing packs: kind and mode
// labels with their fallbacks, the summary's parts, the fee text, region texts
// over the real region tree, simulation groups and refusals, the check's
// "where" parameter, the region-state test and who may edit.
#include "services/shop/ship/shop_ship_texts.h"

#include "core/net/net_test_doubles.h"
#include "core/registry.h"
#include "support/kit_fakes.h"
#include "widgets/kit_ports.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_ship_texts_test_detail {

DictItem node(const char* id, const char* name, QList<DictItem> children = {}) {
    return DictItem{QString::fromUtf8(id), QString::fromUtf8(name), {}, {}, std::move(children)};
}

// Two roots belong to known countries and "1099" to none of them. There is deliberately no "2002",
// which the tests use as a switched-off node.
DictTree regionTree() {
    DictTree t;
    t.name = QStringLiteral("shop_region");
    t.maxDepth = 3;
    t.items = {node("1001", "Malaysia", {node("2001", "Selangor")}),
               node("1002", "Singapore", {node("2101", "Central")}), node("1099", "Elsewhere", {node("2901", "Far")})};
    return t;
}

// The registry and the kit ports hold plain pointers to the members of this fixture. TearDown has
// to clear them, or later tests would reach objects that are already destroyed.
class ShopShipTextsTest : public ::testing::Test {
protected:
    void SetUp() override { Registry::instance().bind<Translator>(&texts); }
    void TearDown() override {
        kitPorts().dicts = nullptr;
        Registry::instance().bind<Translator>(nullptr);
    }
    // Called by the test itself and not by SetUp, so that a test can first look at the texts
    // without a dictionary service.
    void installTree() {
        kitPorts().dicts = &dicts;
        dicts.put(regionTree());
    }
    // Gives back the key with its parameters in brackets, such as "shopship_in_use_n(n=4)", so the
    // expected texts show which key was picked and what was filled in.
    KeyEchoTranslator texts;
    FakeDictService dicts;
};

TEST_F(ShopShipTextsTest, LabelsFallBackToExpressAndByItem) {
    EXPECT_EQ(ShopShipKinds::label(2), "shopship_kind_2");
    EXPECT_EQ(ShopShipKinds::label(1), "shopship_kind_1");
    // Kind 5 is unknown and reads as express, in the same way as calc 0 and unit 7 below fall back
    // to pricing by item.
    EXPECT_EQ(ShopShipKinds::label(5), "shopship_kind_1");
    EXPECT_EQ(ShopShipCalc::label(0), "shopship_calc_1");
    EXPECT_EQ(ShopShipCalc::label(2), "shopship_calc_2");
    EXPECT_EQ(ShopShipCalc::unit(2), "shopship_unit_g");
    EXPECT_EQ(ShopShipCalc::unit(7), "shopship_unit_item");
}

TEST_F(ShopShipTextsTest, SummaryHasTwoPartsForLocalAndThreeForExpress) {
    ShopShipTpl t;
    t.calc = 2;
    t.inUse = 4;
    // A new template is of kind 1, so the pricing mode is part of the summary. With kind 2 that
    // part goes, even though calc is still 2.
    EXPECT_EQ(shopShipTplSummary(t), "shopship_kind_1 · shopship_calc_2 · shopship_in_use_n(n=4)");
    t.kind = 2;
    EXPECT_EQ(shopShipTplSummary(t), "shopship_kind_2 · shopship_in_use_n(n=4)");
}

TEST_F(ShopShipTextsTest, FeeTextShowsUnitsAsStoredAndAmountsInTheCurrency) {
    // The four values are the first quantity, its fee, the step and the fee per step. Fees are in
    // the smallest currency unit: 850 shows as MYR 8.50, while 5 in JPY stays JPY 5 because yen
    // has no decimals.
    const ShopShipFee fee{"1000", "850", "500", "120"};
    EXPECT_EQ(shopShipFeeText(fee, 2, "MYR"),
              "shopship_fee_text(extra=MYR 1.20,fee=MYR 8.50,first=1000,step=500,ufirst=shopship_unit_g,ustep=shopship_unit_g)");
    // One item takes the singular.
    EXPECT_EQ(shopShipFeeText(ShopShipFee{"1", "5", "1", "0"}, 1, "JPY"),
              "shopship_fee_text(extra=JPY 0,fee=JPY 5,first=1,step=1,ufirst=shopship_unit_item_one(n=1),ustep=shopship_unit_item_one(n=1))");
}

TEST_F(ShopShipTextsTest, IssueTextsFillTheirParameters) {
    ShopShipTpl t;
    t.name = "A";
    // The second rule holds the node that the test calls off. Rules are counted from one in the
    // text, so it is named with n=2.
    t.regions = {ShopShipRegionRule{{ShopShipRegion::node("1")}, {}},
                 ShopShipRegionRule{{ShopShipRegion::node("2")}, {}}};
    const auto issue = t.issue([](const QString& id) { return id != QLatin1String("2"); });
    ASSERT_TRUE(issue);
    EXPECT_EQ(issue->params.value("where"), "shopship_where_rule(n=2)");
    // "where" is translated before it goes into the outer text, so one echoed key sits inside the
    // other.
    EXPECT_EQ(issue->text(), "shopship_err_region_off(id=2,where=shopship_where_rule(n=2))");
    EXPECT_EQ((ShopShipIssue{"shopship_err_fields", {}}).text(), "shopship_err_fields");
}

TEST_F(ShopShipTextsTest, RegionTextsWithAndWithoutTheTree) {
    const ShopShipRegion sel = ShopShipRegion::node("2001");
    const ShopShipRegion zip = ShopShipRegion::zip("MY", "01000", "01999");
    // No dictionary service: nodes read as switched off, countries by the built-in list.
    EXPECT_EQ(shopRegionStateOn(), nullptr);
    EXPECT_EQ(shopRegionText(sel), "shopship_region_off(id=2001)");
    // A code outside the built-in list is shown as it is.
    EXPECT_EQ(shopRegionCountryLabel("ZZ"), "ZZ");
    EXPECT_FALSE(shopRegionCountryLabel("MY").isEmpty());

    // The tree arrives halfway through the test. The same region that read as switched off above
    // now shows its name, so the service has to be looked up at each call and not remembered.
    installTree();
    const auto on = shopRegionStateOn();
    ASSERT_TRUE(on);
    EXPECT_TRUE(on("2001"));
    EXPECT_FALSE(on("2002"));
    EXPECT_EQ(shopRegionText(sel), "Selangor");
    EXPECT_EQ(shopRegionText(ShopShipRegion::node("2002")), "shopship_region_off(id=2002)");
    // The code is raised to "SG", leads to the root "1002" and takes that root's name from the
    // tree.
    EXPECT_EQ(shopRegionText(ShopShipRegion::country("sg")), "Singapore");
    EXPECT_EQ(shopRegionText(zip), "shopship_zip_text(country=Malaysia,from=01000,to=01999)");
    // No list and an empty list both mean no limit and share one text.
    EXPECT_EQ(shopRegionsText(std::nullopt), "shopship_region_all");
    EXPECT_EQ(shopRegionsText(QList<ShopShipRegion>{}), "shopship_region_all");
    // The separator is itself a translated text, so its key shows up between the two names.
    EXPECT_EQ(shopRegionsText(QList<ShopShipRegion>{sel, ShopShipRegion::country("SG")}),
              "Selangorshopship_sepSingapore");

    // The editor's tree view over the same service: a foreign root is a root, not a known country.
    const ShopRegionTreeView tree = shopRegionTree();
    EXPECT_TRUE(tree.loaded);
    EXPECT_TRUE(tree.isRoot("1099"));
    EXPECT_FALSE(tree.isRoot("2001"));
    // The foreign root sets the refused flag without spoiling the pick: "1001" still becomes the
    // country MY.
    const ShopRegionPick p = shopRegionSetDict({}, {"1099", "1001"}, tree);
    EXPECT_TRUE(p.refused);
    EXPECT_EQ(p.regions, QList<ShopShipRegion>{ShopShipRegion::country("MY")});
}

TEST_F(ShopShipTextsTest, GroupTextsAndRefusals) {
    ShopShipGroup g;
    g.items = "3";
    g.base = "800";
    g.add = "200";
    g.pack = "0";
    // The match, the weight and the free mark are not set and leave no part behind. The packing
    // fee is "0" but still shows, since the three amounts form one text.
    EXPECT_EQ(shopShipGroupText(g, "MYR"),
              "shopship_sim_items_v(n=3) · shopship_sim_parts_v(add=MYR 2.00,base=MYR 8.00,pack=MYR 0.00)");
    g.match = "region";
    g.weightGrams = "1500";
    g.free = true;
    // The echoing packs hold no text for the part, so it shows as the server's code.
    EXPECT_EQ(shopShipGroupText(g, "MYR"),
              "region · shopship_sim_items_v(n=3) · shopship_sim_weight_v(g=1500) · "
              "shopship_sim_parts_v(add=MYR 2.00,base=MYR 8.00,pack=MYR 0.00) · shopship_sim_free");

    struct Case {
        const char* key;
        const char* why;
        const char* text;
    };
    // The reason matters for "shop.not_deliverable" alone: "shop.below_min_order" with "deny"
    // still gives the minimum order text. An unknown reason or an empty key ends in the general
    // text, while an unknown key is shown itself.
    const Case cases[] = {
        {"shop.not_deliverable", "deny", "shopship_why_deny"},
        {"shop.not_deliverable", "radius", "shopship_why_radius"},
        {"shop.not_deliverable", "tpl_off", "shopship_why_tpl_off"},
        {"shop.not_deliverable", "weight_missing", "shopship_why_weight"},
        {"shop.not_deliverable", "", "shopship_why_other"},
        {"shop.not_deliverable", "moon", "shopship_why_other"},
        {"shop.below_min_order", "deny", "shopship_why_min_order"},
        {"shop.bad_price", "", "shopship_why_overflow"},
        {"shop.something_else", "", "shop.something_else"},
        {"", "deny", "shopship_why_other"},
    };
    for (const Case& c : cases) {
        ShopShipSimResult r;
        r.ok = false;
        r.key = c.key;
        // An empty reason leaves the args untouched, so these cases cover a reply that carries no
        // reason at all.
        if (*c.why) r.args = Json{{"why", c.why}};
        EXPECT_EQ(shopShipFailText(r), QString::fromUtf8(c.text)) << c.key << "/" << c.why;
    }

    const ShopShipSimLine live{"p", "s", "Tea", "", "2", ""};
    EXPECT_EQ(shopShipSimLineTitle(live), "Tea");
    // An empty amount means the current price applies, so the line says so and shows no figure.
    EXPECT_EQ(shopShipSimLineText(live, "MYR"), "shopship_sim_qty_v(v=2) · shopship_sim_amount_live");
    const ShopShipSimLine priced{"p", "s", "Tea", "Green", "0.5", "1250"};
    // The second name is joined on when there is one; the line above has none and gets no dangling
    // separator.
    EXPECT_EQ(shopShipSimLineTitle(priced), "Tea · Green");
    EXPECT_EQ(shopShipSimLineText(priced, "MYR"), "shopship_sim_qty_v(v=0.5) · shopship_sim_amount_v(v=MYR 12.50)");
}

TEST_F(ShopShipTextsTest, OnlyStaffWithTheProductRightEditAnUnlockedStore) {
    struct Case {
        qint64 state;
        Json my;
        bool can;
    };
    // Two conditions must hold. The store's state must be 1 or 2, since 0, 3 and 4 refuse even rel
    // 1. And rel must be 1, which needs no list, or 2 with "product" among its perms.
    const Case cases[] = {
        {1, Json{{"rel", 1}}, true},
        {1, Json{{"rel", 2}, {"perms", Json::array({"product"})}}, true},
        {1, Json{{"rel", 2}, {"perms", Json::array({"order"})}}, false},
        {0, Json{{"rel", 1}}, false},
        {3, Json{{"rel", 1}}, false},
        {4, Json{{"rel", 1}}, false},
        {2, Json{{"rel", 1}}, true},
    };
    for (const Case& c : cases) {
        const ShopManage m = ShopManage::fromJson(Json{{"merchantid", "88"}, {"state", c.state}, {"my", c.my}});
        EXPECT_EQ(shopShipCanEdit(m), c.can) << c.state << " " << c.my.dump();
    }
}

}  // namespace shop_ship_texts_test_detail

}  // namespace zk::test
