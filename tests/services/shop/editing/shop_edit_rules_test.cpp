// The editor's page-free rules, case by case: delivery masks, the unit and
// decimals switches, the publish pre-check and where each field finds its
// message, violation texts, collecting the single price, buy codes and combo
// quantities.
#include "services/shop/editing/shop_edit_rules.h"
#include "services/shop/cart/shop_pick_text.h"

#include "core/registry.h"
#include "core/translator.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_edit_rules_test_detail {

// Knows only the keys given; any other key comes back as itself, as the packs do.
class SomeTexts : public Translator {
public:
    // Construction puts this object into the process-wide registry, where the functions under test
    // find it without being handed a translator. A second instance made while the first still
    // lives takes its place there.
    explicit SomeTexts(QMap<QString, QString> texts) : m_texts(std::move(texts)) {
        Registry::instance().bind<Translator>(this);
    }
    // Unbinding here keeps the registry from holding a pointer to a test's dead stack object. Of
    // two instances in one scope, the first to be destroyed already clears the binding.
    ~SomeTexts() override { Registry::instance().bind<Translator>(nullptr); }
    QString languageCode() const override { return "en_US"; }
    // A missing key comes back unchanged, which is how a fallback can tell that a text is absent.
    // The arguments are ignored, so placeholders would stay unfilled.
    QString translate(const QString& key, const QMap<QString, QString>&) const override {
        return m_texts.value(key, key);
    }

private:
    QMap<QString, QString> m_texts;
};

// The product also carries dlv_verify as a capability not in effect, so even productWith({})
// checks that such an entry adds no bit to the mask.
ShopProductEdit productWith(const QStringList& caps) {
    QList<ShopCapEffective> effective;
    for (const QString& c : caps) effective.append({c, true});
    effective.append({QStringLiteral("dlv_verify"), false});
    return ShopProductEdit(QStringLiteral("7"), {}, effective);
}

}  // namespace shop_edit_rules_test_detail

using shop_edit_rules_test_detail::productWith;
using shop_edit_rules_test_detail::SomeTexts;

TEST(ShopEditRulesTest, DeliveryMasksKeepOneOfferedWay) {
    // Pickup is bit 4 and dine is bit 8, which together make 12.
    EXPECT_EQ(shopDeliveryVisible(productWith({"dlv_pickup", "dlv_dine"})), 12);
    EXPECT_EQ(shopDeliveryVisible(productWith({})), 0) << "a capability not in effect offers nothing";
    struct Case {
        qint64 mask, visible, want;
    };
    // Stored ways that are not offered are dropped: 5 is 1|4, and over 6 (2|4) just 4 is left.
    // With no overlap the lowest offered bit is taken, so 1 over 12 gives 4 and 0 over 6 gives 2.
    // When nothing is offered, the stored mask stays, as with 9 over 0.
    for (const Case c : {Case{0, 6, 2}, Case{5, 6, 4}, Case{9, 0, 9}, Case{1, 12, 4}, Case{7, 6, 6}, Case{3, 32, 32}})
        EXPECT_EQ(shopDeliveryNormalize(c.mask, c.visible), c.want) << c.mask << " over " << c.visible;
    // Pickup and dine offered, express stored: pickup shows ticked, ticking dine stores 12.
    const qint64 shown = shopDeliveryNormalize(1, 12);
    // The tick starts from the normalized 4, not from the stored 1, so the express bit does not
    // return: 4|8 is 12.
    EXPECT_EQ(shopDeliveryTick(shown, 12, 8, true), 12);
    // Taking 4 out of 4 would leave no delivery way, so the call answers nullopt and no empty
    // mask.
    EXPECT_EQ(shopDeliveryTick(shown, 12, 4, false), std::nullopt) << "the last offered way cannot be unticked";
    EXPECT_EQ(shopDeliveryTick(12, 12, 4, false), 8);
}

TEST(ShopEditRulesTest, AMissingTranslationFallsBack) {
    SomeTexts texts({{"shop_unit_kg", "kilogram"}, {"shop_unit_other", "other"}});
    EXPECT_EQ(shopTrOr("shop_unit_kg", "shop_unit_other"), "kilogram");
    EXPECT_EQ(shopTrOr("shop_unit_xyz", "shop_unit_other"), "other");
    // From here this translator answers instead of the first, so the unit keys above are unknown
    // to the lines that follow.
    SomeTexts bans({{"shopp_ban_fake", "Counterfeit"}, {"shopp_ban_other", "Rules broken"}});
    EXPECT_EQ(shopBanReasonText("fake"), "Counterfeit");
    // A reason without a text of its own falls back to the general "other" text, so the raw key
    // does not reach the user.
    EXPECT_EQ(shopBanReasonText("unheard_of"), "Rules broken");
}

TEST(ShopEditRulesTest, SwitchingUnitOrDecimalsHoldsTheRuleToIt) {
    ShopQtyRule kg;
    kg.scale = 2;
    kg.min = "1.5";
    kg.step = "0.5";
    kg.max = "20";
    // Whole pieces cannot keep 1.5 or 0.5, so min and step both become 1, while the max of 20
    // already fits and stays.
    const ShopQtyRule piece = shopUnitSwitched(kg, "piece");
    EXPECT_EQ((QStringList{QString::number(piece.scale), piece.min, piece.step, piece.max}),
              (QStringList{"0", "1", "1", "20"}));
    // A min below one whole must not turn into 0 when the decimals go; session gives 1.
    kg.min = "0.5";
    EXPECT_EQ(shopUnitSwitched(kg, "session").min, "1");
    EXPECT_EQ(shopUnitSwitched(kg, "custom").min, "0.5") << "custom and jin keep their decimals";
    EXPECT_EQ(shopUnitSwitched(kg, "jin").scale, 2);

    kg.min = "0.25";
    kg.step = "0.25";
    const ShopQtyRule whole = shopScaleSwitched(kg, 0);
    EXPECT_EQ((QStringList{whole.min, whole.step}), (QStringList{"1", "1"}));
    // With one decimal 0.25 has one digit too many and becomes 0.2, not 0.3, for min and step
    // alike.
    const ShopQtyRule tenths = shopScaleSwitched(kg, 1);
    EXPECT_EQ((QStringList{QString::number(tenths.scale), tenths.min, tenths.step}), (QStringList{"1", "0.2", "0.2"}));
    // Adding or removing a unit has to change this number too.
    EXPECT_EQ(ShopUnits::all().size(), 35);
}

TEST(ShopEditRulesTest, ThePrecheckMarksWhatAPublishLacks) {
    ShopTemplate tpl;
    // The default state of 1 marks a field in use. "old" below is required but has state 2, and no
    // message is expected for it.
    const auto field = [](const char* key, bool required, qint64 state = 1) {
        ShopField f;
        f.key = key;
        f.required = required;
        f.state = state;
        return f;
    };
    tpl.fields = {field("size", true), field("brand", true), field("tags", true), field("fit", true),
                  field("note", false), field("old", true, 2), field("weight", true)};
    ShopProductEdit p("7", {}, {});
    // The check below runs in "zh", where the title is only spaces, so the English title does not
    // save it from being marked.
    p.title = ShopLabels({{"en", "Sarong"}, {"zh", "  "}});
    p.skus.first().price = "990";
    // A blank string and an empty list count as unanswered, and "size" is absent altogether. The 0
    // for "weight" is a real answer and must not be marked.
    p.attrs = Json{{"brand", " "}, {"tags", Json::array()}, {"fit", "slim"}, {"weight", 0}};
    EXPECT_EQ(shopEditPrecheck(p, tpl, "zh"),
              (QMap<QString, QString>{{"media", "shopp_err_media"},
                                      {"title", "shopp_err_title"},
                                      {"category", "shopp_err_category"},
                                      {"attrs.size", "shopp_err_required"},
                                      {"attrs.brand", "shopp_err_required"},
                                      {"attrs.tags", "shopp_err_required"}}));
    p.skus.first().price.clear();
    // Without a template there are no attributes to ask for, but the checks that need none, such
    // as the single price, still run.
    EXPECT_TRUE(shopEditPrecheck(p, std::nullopt, "en").contains("skus[0].price"));
    p.specs.append(ShopSpecDim{});
    EXPECT_FALSE(shopEditPrecheck(p, std::nullopt, "en").contains("skus[0].price")) << "the matrix prices its SKUs";
    // A new product's form carries "0" until a category is picked.
    p.category = "0";
    EXPECT_TRUE(shopEditPrecheck(p, std::nullopt, "en").contains("category"));
    p.category = "1101";
    EXPECT_FALSE(shopEditPrecheck(p, std::nullopt, "en").contains("category"));
}

TEST(ShopEditRulesTest, AFieldFindsItsMessageByItsPathAndViolationsNameWhatIsMissing) {
    // The refusal key shop.cat_closed is shown through a text key of another name, so the two are
    // tied by a mapping and not by spelling.
    SomeTexts texts({{"shopp_v_missing", "Options missing"}, {"shop_err_cat_unavailable", "Category closed"}});
    // The arguments vary on purpose: a filled list is shown in parentheses, while an empty list or
    // a value that is no list leaves the plain text.
    const QList<ShopViolation> list = {
        {"attrs.size", "shopp_v_missing", Json{{"missing", {"S", "M"}}}},
        {"category", "shop.cat_closed", Json::object()},
        {"skus[2].price", "shopp_v_missing", Json{{"missing", Json::array()}}},
        {"title", "shopp_v_first", Json::object()},
        {"title", "shopp_v_missing", Json{{"missing", "not a list"}}},
    };
    const QMap<QString, QString> shown = shopViolationTexts(list);
    EXPECT_EQ(shown.value("attrs.size"), "Options missing (S, M)");
    EXPECT_EQ(shown.value("category"), "Category closed");
    EXPECT_EQ(shown.value("title"), "Options missing") << "the later of one path wins";
    struct Case {
        const char* path;
        const char* text;
    };
    // A path finds its own message or one from below it: "attrs" gets that of "attrs.size", and
    // "skus" that of "skus[2].price". Sharing letters is not enough, so "attr" and "cat" find
    // nothing, and "title.en" does not inherit from "title".
    for (const Case c : {Case{"attrs", "Options missing (S, M)"}, Case{"skus", "Options missing"},
                         Case{"skus[2].price", "Options missing"}, Case{"attr", ""}, Case{"title.en", ""},
                         Case{"cat", ""}})
        EXPECT_EQ(shopEditErr(shown, c.path), c.text) << c.path;
}

TEST(ShopEditRulesTest, CollectingPutsTheSinglePriceIntoOneSKU) {
    ShopLocalNumbers numbers;
    // Pickup is the one way in effect, so the stored 1 below has to be normalized to 4 by the
    // collecting.
    ShopProductEdit p("7", {}, {{"dlv_pickup", true}});
    p.deliveries = 1;
    // This dimension has no values and so makes no matrix; collecting drops it and treats the
    // product as having a single price.
    p.specs = {ShopSpecDim::make(numbers)};
    ShopSku other;
    other.spec = {{"d1", "n1"}};
    p.skus = {other, ShopSku{}};
    // The spaces are trimmed, the comma groups thousands and USD has two decimals, so 1,234.5 is
    // stored as 123450 in minor units.
    ASSERT_TRUE(shopEditCollect(p, " 1,234.5 ", "USD"));
    EXPECT_EQ(p.deliveries, 4);
    EXPECT_TRUE(p.specs.isEmpty());
    ASSERT_EQ(p.skus.size(), 1);
    EXPECT_TRUE(p.skus[0].spec.isEmpty());
    EXPECT_EQ(p.skus[0].price, "123450");

    // Three decimals are more than USD has, and the price is refused, not rounded.
    EXPECT_FALSE(shopEditCollect(p, "12.345", "USD"));
    EXPECT_EQ(p.skus[0].price, "123450") << "a refused price changes no SKU";
    EXPECT_FALSE(shopEditCollect(p, "12,50", "USD")) << "a decimal comma";
    EXPECT_EQ(p.skus[0].price, "123450");
    // A blank price is accepted and clears the stored one; it is shopEditPrecheck that marks the
    // lack before a publish.
    ASSERT_TRUE(shopEditCollect(p, "  ", "USD"));
    EXPECT_EQ(p.skus[0].price, "");
    p.skus.clear();
    // Collecting creates the SKU when the list is empty. Yen have no decimals, so 300 stays 300,
    // and the currency code may be in lower case.
    ASSERT_TRUE(shopEditCollect(p, "300", "jpy"));
    EXPECT_EQ(p.skus.value(0).price, "300");

    ShopSpecDim size = ShopSpecDim::make(numbers);
    size.values.append(ShopSpecValue::make(numbers));
    p.specs = {size};
    p.skus = {other, other};
    // This text would be refused as a price; the call succeeds because the field is not read once
    // a dimension has values.
    ASSERT_TRUE(shopEditCollect(p, "not read", "USD"));
    EXPECT_EQ(p.skus.size(), 2) << "with values the matrix holds the SKUs";
}

TEST(ShopEditRulesTest, BuyCodesNeverLoseTheirText) {
    // The list holds a saved code (id 41), an entry that is no object and a code not saved yet (id
    // "0"). The middle one is dropped by shopBuyCodes.
    Json sale{{"codes", Json::array({Json{{"codeid", "41"}, {"code", ""}, {"uses_max", "3"}, {"used", 1}}, Json("x"),
                                     Json{{"codeid", "0"}, {"code", "NEW1"}, {"keep", false}}})}};
    Json& codes = shopBuyCodes(sale);
    ASSERT_EQ(codes.size(), 2);
    EXPECT_EQ(codes[0]["keep"], true);
    EXPECT_EQ(&codes, &sale["codes"]) << "the list the product carries";
    Json bare = Json::object();
    EXPECT_EQ(shopBuyCodes(bare), Json::array());
    EXPECT_TRUE(bare.contains("codes"));

    struct Case {
        const char* typed;
        bool editing;
        bool refused;
    };
    // The accepted lengths run from 4 to 16, so 3 and 17 characters are refused, as are a space
    // and a letter outside ASCII. Empty text passes just when a saved code is edited, where it
    // means the text stays.
    for (const Case c : {Case{"AB12", false, false}, Case{"ABCDEFGHIJKLMNOP", false, false}, Case{"AB1", false, true},
                         Case{"AB 12", false, true}, Case{"ABCDEFGHIJKLMNOPQ", false, true}, Case{"", false, true},
                         Case{"", true, false}, Case{"ÄB12", false, true}})
        EXPECT_EQ(shopBuyCodeError(c.typed, c.editing).has_value(), c.refused) << c.typed << " " << c.editing;
    EXPECT_FALSE(shopBuyCodeSaved(codes[1])) << "an unsaved code opens as a new one: empty is refused";

    // Empty text on a saved code changes the limit alone. The limit is trimmed and stored as a
    // number, replacing the string "3".
    shopBuyCodeApply(codes, 0, "", shopBuyCodeLimit(" 5 "));
    EXPECT_EQ(codes[0]["keep"], true);
    EXPECT_EQ(codes[0]["uses_max"], 5);
    EXPECT_FALSE(shopBuyCodeResets(codes[0]));
    // A new text on a saved code is what makes shopBuyCodeResets true. A blank limit is stored as
    // 0.
    shopBuyCodeApply(codes, 0, "SWAP22", shopBuyCodeLimit(""));
    EXPECT_TRUE(shopBuyCodeResets(codes[0]));
    EXPECT_EQ(codes[0]["uses_max"], 0);
    shopBuyCodeApply(codes, 1, "", shopBuyCodeLimit("x"));
    EXPECT_EQ(codes[1]["code"], "NEW1") << "an unsaved code keeps the text typed before";
    EXPECT_EQ(codes[1]["keep"], false);
    // Without an index the code is appended as an unsaved one, with id "0" and nothing used.
    shopBuyCodeApply(codes, std::nullopt, "ADD333", 2);
    EXPECT_EQ(codes[2], (Json{{"codeid", "0"}, {"code", "ADD333"}, {"keep", false}, {"uses_max", 2}, {"used", 0}}));
    // Index 9 lies past the three codes, and the call changes nothing instead of appending.
    shopBuyCodeApply(codes, 9, "GONE99", 1);
    EXPECT_EQ(codes.size(), 3);
}

TEST(ShopEditRulesTest, TheFirstPickIsTheFirstSKUWithAStockMapThatIsInStock) {
    // The dimension ids come once as a number and once as a string; the pick has string keys for
    // both.
    const Json specs = Json::array({Json{{"dimid", 1}}, Json{{"dimid", "2"}}});
    const auto detail = [&](Json skus, Json dims) {
        return ShopProductDetail::fromJson(Json{{"specs", std::move(dims)}, {"skus", std::move(skus)}});
    };
    // The first SKU has no stock map and the second says it is out of stock. The third has an
    // empty map, which counts as in stock; its number 7 becomes "7", and the dimension it lacks
    // gets an empty value.
    const Json skus = Json::array({Json{{"spec", Json{{"1", "a"}, {"2", "x"}}}},
                                   Json{{"spec", Json{{"1", "b"}, {"2", "y"}}}, {"stock", Json{{"in_stock", false}}}},
                                   Json{{"spec", Json{{"1", 7}}}, {"stock", Json::object()}}});
    EXPECT_EQ(shopFirstInStockPick(detail(skus, specs)), (QMap<QString, QString>{{"1", "7"}, {"2", ""}}));
    EXPECT_TRUE(shopFirstInStockPick(detail(skus, Json::array())).isEmpty());
    EXPECT_TRUE(shopFirstInStockPick(detail(Json::array({skus[0], skus[1]}), specs)).isEmpty());
}

TEST(ShopEditRulesTest, ComboQuantitiesDropTrailingZeros) {
    struct Case {
        const char* typed;
        const char* stored;  // nullptr: refused
    };
    // Zeros are dropped after the decimal point alone, so 10 keeps its zero while 100.500 becomes
    // 100.5. Three decimals are accepted, as 0.001 shows, and 0.0004 is refused rather than stored
    // as 0.
    for (const Case c : {Case{"2.50", "2.5"}, Case{"3.000", "3"}, Case{" 10 ", "10"}, Case{"100.500", "100.5"},
                         Case{"0.001", "0.001"}, Case{"0.0004", nullptr}, Case{"0", nullptr}, Case{"-1", nullptr},
                         Case{"", nullptr}, Case{"abc", nullptr}}) {
        const std::optional<QString> got = shopComboQty(c.typed);
        if (c.stored) EXPECT_EQ(got, QString::fromUtf8(c.stored)) << c.typed;
        else EXPECT_FALSE(got.has_value()) << c.typed;
    }
}

}  // namespace zk::test
