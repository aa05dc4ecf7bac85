/*
 * Tests the editing rules for the parts of an industry template: option groups, options, custom
 * fields, resource groups and preset products. The parts mostly share one path: a form is read
 * from JSON with fromJson, edited as typed text, checked by an error function that returns a
 * message key or nothing, and written back into the same JSON. The write functions change the keys
 * the form owns and leave the others as they were. Typed text is normalised on writing, so the
 * check has to pass first.
 */
#include "services/staff/shop_admin/shop_industry_parts.h"

#include "models/shop/common/shop_stock.h"
#include "models/shop/common/shop_values.h"
#include "models/staff/shop_admin/shop_industry_doc.h"

#include <gtest/gtest.h>

#include <functional>

namespace zk {
namespace shop_industry_parts_test {

Json parse(const char* text) { return parseJsonOrThrow(QByteArray(text)); }
const ShopLabels kZhName({{"zh", "甜度"}});

TEST(ShopIndustryParts, NewEntriesTakeTheLowestFreeKeyOfTheirOwnList) {
    Json doc = shopIndustryEmptyDoc();
    Json& groups = shopDocList(doc, "optgroups");
    // Each key is chosen from the list as it stands, so a new entry must be appended before the
    // next is made, or both would get the same key.
    for (int i = 0; i < 3; ++i) groups.push_back(shopOgNew(groups));
    EXPECT_EQ(shopDocKeysOf(groups), (QStringList{"og1", "og2", "og3"}));
    groups.erase(groups.begin());
    // With og1 erased its key is free again, and the gap is filled before og4 would be used.
    EXPECT_EQ(shopOgNew(groups)["key"], "og1");

    Json& fields = shopDocList(doc, "cfields");
    fields.push_back(shopCfNew(fields));
    fields.push_back(shopCfNew(fields));
    EXPECT_EQ(shopDocKeysOf(fields), (QStringList{"cf1", "cf2"}));
    // The 4 is no object and holds no key, so it is passed over. rg2 is taken and rg1 is the
    // lowest free key.
    EXPECT_EQ(shopRgNew(parse(R"([{"key": "rg2"}, 4])"))["key"], "rg1");
}

TEST(ShopIndustryParts, OptionGroupRangesAndModes) {
    struct Case {
        const char* min;
        const char* max;
        const char* key;
    };
    // A maximum of 0 means no upper limit: 2 to 0 passes where 2 to 1 fails. Blanks around a
    // number are allowed, but an empty text is not read as 0.
    for (const Case& c : {Case{"2", "0", ""}, {"2", "1", "shoplib_og_err_range"}, {"-1", "3", "shoplib_og_err_range"},
                          {"one", "3", "shoplib_og_err_range"}, {"0", "-1", "shoplib_og_err_range"},
                          {" 1 ", " 3 ", ""}, {"", "1", "shoplib_og_err_range"}, {"3", "3", ""}}) {
        ShopIndOgForm f;
        f.name = kZhName;
        f.pick = "1";  // a maximum above 1 stands as typed
        f.min = c.min;
        f.max = c.max;
        // A group without options is refused as well, so one is added to leave the range as the
        // only thing that can fail.
        f.options.push_back(shopOptNew());
        EXPECT_EQ(shopOgError(f).value_or(QString()), c.key) << c.min << " " << c.max;
    }
    ShopIndOgForm noName;
    // The name is checked before the options: this form lacks both and reports the name. Once it
    // is named, the missing options come up.
    EXPECT_EQ(shopOgError(noName), QStringLiteral("shopm_err_name_required"));
    noName.name = kZhName;
    EXPECT_EQ(shopOgError(noName), QStringLiteral("shoplib_og_err_options"));

    // Reading falls back field by field: the unknown pick 3 becomes "1", an empty min_n becomes
    // "0" and an absent max_n becomes "1". The option that is a bare 1 turns into an empty object,
    // so it keeps its place.
    const ShopIndOgForm three = ShopIndOgForm::fromJson(parse(R"({"pick": 3, "min_n": "", "options": [1, {"dflt": "1"}]})"));
    EXPECT_EQ(three.pick, "1");
    EXPECT_EQ(three.min, "0");
    EXPECT_EQ(three.max, "1");
    EXPECT_EQ(jsonBytes(three.options), R"([{},{"dflt":"1"}])");
    EXPECT_EQ(ShopIndOgForm::fromJson(parse(R"({"pick": "2"})")).pick, "2");
}

TEST(ShopIndustryParts, AGroupWriteKeepsUnknownKeysAndTheUnitMaximum) {
    // unit_max has no part in the edits below, yet the write must leave a usable value: 5 is kept,
    // while an absent or empty one becomes "1".
    for (const auto& [stored, unitMax] : {std::pair{R"({"key": "og4", "unit_max": "5", "x": [1]})", "5"},
                                          {R"({"key": "og4", "x": [1]})", "1"},
                                          {R"({"key": "og4", "unit_max": "", "x": [1]})", "1"}}) {
        Json group = parse(stored);
        ShopIndOgForm f = ShopIndOgForm::fromJson(group);
        f.name = kZhName;
        f.pick = "2";
        // Typed text is normalised when written: " 1" is stored as "1" and "03" as "3".
        f.min = " 1";
        f.max = "03";
        f.options.push_back(shopOptNew());
        ASSERT_EQ(shopOgError(f), std::nullopt);
        shopOgWrite(group, f);
        EXPECT_EQ(group["key"], "og4");
        EXPECT_EQ(group["x"], parse("[1]"));
        EXPECT_EQ(group["unit_max"], unitMax) << stored;
        EXPECT_EQ(group["min_n"], "1");
        EXPECT_EQ(group["max_n"], "3");
        EXPECT_EQ(group["pick"], "2");
    }
}

TEST(ShopIndustryParts, OptionsReadTheirPricesAsTextAndShowThemInTheCurrencyScale) {
    // Stored prices may be numbers or null. They are read as text, so -150 becomes "-150" and null
    // becomes an empty text.
    const ShopIndOptForm f = ShopIndOptForm::fromJson(parse(R"({"name": "少糖", "dflt": 1, "ref": {"MYR": -150, "JPY": null}})"));
    EXPECT_EQ(f.name.of("zh"), QStringLiteral("少糖"));
    EXPECT_TRUE(f.dflt);
    EXPECT_EQ(jsonBytes(f.ref), R"({"MYR":"-150","JPY":""})");
    // Amounts are minor units, scaled by currency: 150 is 1.50 in MYR and 150 in JPY, and 1005 is
    // 1.005 in KWD. The minus sign goes before the currency.
    EXPECT_EQ(shopRefPricesLine(parse(R"({"MYR": "-150", "JPY": "150", "KWD": "1005"})")),
              "-MYR 1.50 · JPY 150 · KWD 1.005");
    // The second argument says whether the price rows are valid. false blocks an otherwise good
    // option, but a missing name is reported first, as the next line shows.
    EXPECT_EQ(shopOptError(f, false), QStringLiteral("shoplib_ref_err_blocked"));
    EXPECT_EQ(shopOptError(ShopIndOptForm{}, false), QStringLiteral("shopm_err_name_required"));
}

TEST(ShopIndustryParts, CustomFieldsStoreOnlyWhatTheirTypeHolds) {
    EXPECT_EQ(shopCfTypes(), (QStringList{"text", "number", "single", "multi", "bool", "date", "duration", "image"}));
    for (const auto& [stored, type] :
         {std::pair{R"("resource")", "text"}, {R"("weird")", "text"}, {"null", "text"}, {R"("multi")", "multi"}})
        EXPECT_EQ(shopCfTypeOf(parse(stored)), type) << stored;

    Json field = parse(R"({"key": "cf2", "type": "multi", "unit": "kg", "max_n": "3", "apply": {"cat": ["1"]},
                           "options": [{"zh": "a"}, {"zh": "b"}, {"zh": "c"}], "x": 1})");
    ShopIndCfForm f = ShopIndCfForm::fromJson(field);
    f.label = kZhName;
    // Going from multi to text leaves the unit and the options without meaning, so the write
    // empties both. max_n, apply and the unknown x stay as stored.
    f.type = "text";
    ASSERT_EQ(shopCfError(f), std::nullopt);
    shopCfWrite(field, f);
    // The comparison is byte for byte, so key order counts too: existing keys keep their place and
    // the new label and required go to the end.
    EXPECT_EQ(jsonBytes(field), R"({"key":"cf2","type":"text","unit":"","max_n":"3","apply":{"cat":["1"]},)"
                                R"("options":[],"x":1,"label":{"zh":"甜度","en":"","ms":""},"required":"0"})");
    EXPECT_EQ(f.options.size(), 3u);  // the page keeps them until it closes

    ShopIndCfForm single;
    single.label = kZhName;
    single.type = "single";
    EXPECT_EQ(shopCfError(single), QStringLiteral("shoplib_cf_err_options"));

    Json bare = parse(R"({"key": "cf1"})");
    ShopIndCfForm number;
    number.label = kZhName;
    number.type = "number";
    number.unit = " kg ";
    number.required = true;
    // A field without max_n and apply gets their defaults, "0" and {"all":true}. The unit is
    // trimmed to "kg".
    shopCfWrite(bare, number);
    EXPECT_EQ(jsonBytes(bare), R"({"key":"cf1","label":{"zh":"甜度","en":"","ms":""},"type":"number","unit":"kg",)"
                               R"("required":"1","options":[],"max_n":"0","apply":{"all":true}})");
    // Only the type changes here, and the form still holds " kg ". The write drops the unit
    // because a date has none.
    number.type = "date";
    shopCfWrite(bare, number);
    EXPECT_EQ(bare["unit"], "");
}

TEST(ShopIndustryParts, ResourcePatternsAndRules) {
    struct Case {
        const char* zh;
        const char* en;
        const char* ms;
        bool ok;
    };
    // The zh pattern is required, and every pattern that is filled in must contain {n}. "Table"
    // fails for lack of it, while an empty en or ms is fine.
    for (const Case& c : {Case{"{n} 号", "", "", true}, {"{n} 号", "No. {n}", "", true}, {"{n} 号", "Table", "", false},
                          {"号", "No. {n}", "No. {n}", false}, {"", "", "", false}})
        EXPECT_EQ(shopResPatternOk(ShopLabels({{"zh", c.zh}, {"en", c.en}, {"ms", c.ms}})), c.ok) << c.zh << c.en;

    struct Form {
        const char* count;
        const char* seats;
        const char* key;
    };
    const Json fresh = shopRgNew(Json::array());
    // The count runs from 1 to 500. Seats may be 0 but not empty or negative.
    for (const Form& c : {Form{"500", "0", ""}, {"501", "4", "shoplib_rg_err_count"}, {"0", "4", "shoplib_rg_err_count"},
                          {"x", "4", "shoplib_rg_err_count"}, {"10", "", "shoplib_rg_err_seats"},
                          {"10", "-1", "shoplib_rg_err_seats"}}) {
        ShopIndRgForm f = ShopIndRgForm::fromJson(fresh);
        f.name = kZhName;
        f.count = c.count;
        f.seats = c.seats;
        EXPECT_EQ(shopRgError(f).value_or(QString()), c.key) << c.count << "/" << c.seats;
    }
}

TEST(ShopIndustryParts, ResourceGroupsWriteTheirRuleOrKeepTheirList) {
    Json group = shopRgNew(Json::array());
    ShopIndRgForm f = ShopIndRgForm::fromJson(group);
    EXPECT_EQ(f.count, "10");
    EXPECT_EQ(f.seats, "4");
    f.name = kZhName;
    ASSERT_EQ(shopRgError(f), std::nullopt);
    shopRgWrite(group, f);
    // A rule is stored as an object whose count and seats are JSON numbers, although the form
    // holds them as text.
    EXPECT_EQ(jsonBytes(group), R"({"key":"rg1","kind":1,"name":{"zh":"甜度","en":"","ms":""},"alloc":1,"attrs":{},)"
                                R"("resources":{"count":10,"name":{"zh":"{n} 号","en":"No. {n}","ms":"No. {n}"},)"
                                R"("seats":4}})");

    // Here resources is an array of single entries instead of a rule object. Such a group counts
    // by its length, and its unknown kind 0 becomes 1 on reading.
    Json listed = parse(R"({"key": "rg2", "kind": 0, "resources": [{"id": 1}, {"id": 2}]})");
    ShopIndRgForm l = ShopIndRgForm::fromJson(listed);
    EXPECT_TRUE(l.listed);
    EXPECT_EQ(l.kind, 1);
    EXPECT_EQ(shopRgCount(listed), 2);
    l.name = kZhName;
    l.count = "nonsense";  // not checked for a list
    ASSERT_EQ(shopRgError(l), std::nullopt);
    shopRgWrite(listed, l);
    // The list goes back untouched. Writing the rule over it would lose the ids 1 and 2.
    EXPECT_EQ(jsonBytes(listed["resources"]), R"([{"id":1},{"id":2}])");
    EXPECT_EQ(listed["kind"], 1);

    // A stored group without resources reads as zeros, not as the 10 and 4 that a newly made group
    // starts with.
    const ShopIndRgForm missing = ShopIndRgForm::fromJson(parse(R"({"key": "rg3"})"));
    EXPECT_EQ(missing.count, "0");
    EXPECT_EQ(missing.seats, "0");
    EXPECT_EQ(shopRgKindOf(parse(R"({"kind": "3"})")), 3);
}

TEST(ShopIndustryParts, PresetProductChecksRunInOrder) {
    struct Case {
        const char* name;
        // Breaks one thing in a form that is otherwise valid, so the key that comes back belongs
        // to that one change.
        std::function<void(ShopIndProdForm&)> edit;
        const char* key;
    };
    const Case cases[] = {
        {"valid", [](ShopIndProdForm&) {}, ""},
        {"zh title empty", [](ShopIndProdForm& f) { f.title = ShopLabels({{"en", "Latte"}, {"ms", "Latte"}}); },
         "shopm_err_name_required"},
        {"category 0", [](ShopIndProdForm& f) { f.doc["category"] = "0"; }, "shoplib_err_category"},
        {"category empty", [](ShopIndProdForm& f) { f.doc["category"] = ""; }, "shoplib_err_category"},
        {"prices", [](ShopIndProdForm& f) { f.pricesValid = false; }, "shoplib_ref_err_blocked"},
        {"reset -1", [](ShopIndProdForm& f) { f.stockOn = true; f.stockMode = 2; f.resetN = "-1"; },
         "shoplib_prod_err_stock"},
        {"reset abc", [](ShopIndProdForm& f) { f.stockOn = true; f.stockMode = 2; f.resetN = "abc"; },
         "shoplib_prod_err_stock"},
        {"reset 0", [](ShopIndProdForm& f) { f.stockOn = true; f.stockMode = 2; f.resetN = "0"; }, ""},
        {"mode 1 ignores quantity", [](ShopIndProdForm& f) { f.stockOn = true; f.stockMode = 1; f.resetN = "x"; }, ""},
        {"stock off ignores quantity", [](ShopIndProdForm& f) { f.stockMode = 2; f.resetN = "x"; }, ""},
    };
    for (const Case& c : cases) {
        Json product = shopProdEmbedded();
        // Set before fromJson, because the form takes its doc from the product.
        product["doc"]["category"] = "12";
        ShopIndProdForm f = ShopIndProdForm::fromJson(product);
        f.title = ShopLabels({{"zh", " 拿铁 "}});
        // The edit has to come after the title is filled in, or the case with an empty zh title
        // would be overwritten.
        c.edit(f);
        EXPECT_EQ(shopProdCheck(f).value_or(QString()), c.key) << c.name;
        // These hold in the refused cases as well as in the valid one.
        EXPECT_TRUE(f.doc["media"].empty()) << c.name;
        EXPECT_EQ(f.doc["title"].size(), 3u) << c.name;
    }

    // A product taken from the catalog needs no title or category of its own, so it passes as it
    // is. The stock rules still apply to it, as the refused -2 shows.
    ShopIndProdForm ref = ShopIndProdForm::fromJson(shopProdFromCatalog("77"));
    EXPECT_FALSE(ref.embedded);
    EXPECT_EQ(shopProdCheck(ref), std::nullopt);
    ref.stockOn = true;
    ref.stockMode = 2;
    ref.resetN = "-2";
    EXPECT_EQ(shopProdCheck(ref), QStringLiteral("shoplib_prod_err_stock"));
}

// A typed number is taken only when the whole text is one: the counts as whole
// digits, the stock reset as the quantity the merchant's stock reads back.
TEST(ShopIndustryParts, TypedNumbersAreTakenOnlyWhenTheWholeTextIsOne) {
    // The last two texts are built with an explicit length, so the zero character and what follows
    // stay part of them. A reader that stopped at the zero would wrongly take 5 and 7.
    const struct Case {
        QString typed;
        // Nothing here means the text must be refused as a whole number.
        std::optional<qint64> whole;
        // The quantity in thousandths, so 2.5 is 2500. Twelve whole digits are accepted and
        // thirteen are not, although a whole count takes thirteen.
        std::optional<qint64> milli;
    } cases[] = {
        {QStringLiteral(" 8 "), 8, 8000},
        {QStringLiteral("0"), 0, 0},
        {QStringLiteral("2.5"), std::nullopt, 2500},
        {QStringLiteral("123456789012"), 123456789012, 123456789012000},
        {QStringLiteral("1234567890123"), 1234567890123, std::nullopt},
        {QStringLiteral("+5"), std::nullopt, std::nullopt},
        {QStringLiteral("-1"), std::nullopt, std::nullopt},
        {QString::fromUtf8("5\0abc", 5), std::nullopt, std::nullopt},
        {QString::fromUtf8("7\0", 2), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Json og = shopOgNew(Json::array());
        ShopIndOgForm range = ShopIndOgForm::fromJson(og);
        range.name = kZhName;
        range.options = Json::array({Json{{"key", "o1"}}});
        range.min = c.typed;
        // With 0 as the maximum there is no upper limit, so even the twelve-digit minimum is
        // judged on its text alone.
        range.max = QStringLiteral("0");
        EXPECT_EQ(shopOgError(range).has_value(), !c.whole.has_value());
        if (c.whole) {
            shopOgWrite(og, range);
            EXPECT_EQ(og["min_n"], std::to_string(*c.whole));
        }

        ShopIndRgForm seats = ShopIndRgForm::fromJson(shopRgNew(Json::array()));
        seats.name = kZhName;
        seats.seats = c.typed;
        // The count keeps the default of a new group, so only the seats can cause an error.
        EXPECT_EQ(shopRgError(seats).has_value(), !c.whole.has_value());

        Json product = shopProdFromCatalog("77");
        ShopIndProdForm f = ShopIndProdForm::fromJson(product);
        f.stockOn = true;
        // The reset quantity is checked only in mode 2 with stock on. Otherwise every text would
        // pass.
        f.stockMode = 2;
        f.resetN = c.typed;
        EXPECT_EQ(shopProdCheck(f).has_value(), !c.milli.has_value());
        if (c.milli) {
            shopProdWrite(product, f);
            // Read back through the merchant side's own types, which shows that the stored text
            // means the same quantity there.
            EXPECT_EQ(ShopQty::milli(ShopStockReset::fromJson(product["stock"]["reset"]).n), c.milli);
        }
    }
}

TEST(ShopIndustryParts, APresetProductWritesItsRulesAndDropsWhatIsOff) {
    Json product = parse(R"({"catalogid": "77", "x": 1, "sections": ["s1"], "optgroups": [], "price": {"MYR": 1050},
                             "stock": {"mode": 2, "reset": {"per": "week", "at": 300, "n": "5"}},
                             "sale_window": [{"d": 1, "s": 0, "e": 60}], "ship": {"express": "gone"}})");
    ShopIndProdForm f = ShopIndProdForm::fromJson(product);
    // The price 1050 was stored as a number and is held as text, which is also how it is written
    // back.
    EXPECT_EQ(jsonBytes(f.price), R"({"MYR":"1050"})");
    EXPECT_EQ(f.resetN, "5");
    EXPECT_EQ(f.ship, "gone");
    // Written as "8". The reset also gains how "fill", which the stored one lacked, while its at
    // of 300 is kept.
    f.resetN = " 8 ";
    ASSERT_EQ(shopProdCheck(f), std::nullopt);
    shopProdWrite(product, f);
    EXPECT_EQ(jsonBytes(product), R"({"catalogid":"77","x":1,"sections":["s1"],"optgroups":[],"price":{"MYR":"1050"},)"
                                  R"("stock":{"mode":2,"reset":{"per":"week","at":300,"how":"fill","n":"8"}},)"
                                  R"("sale_window":[{"d":1,"s":0,"e":60}],"ship":{"express":"gone"}})");

    // As text, 300 is not taken, and the write puts 240 in its place.
    f.reset["at"] = "300";
    f.windowOn = true;
    // A sale window that is switched on but has no entries counts as none, so the key is removed.
    f.window = Json::array();
    f.ship.clear();
    // Written into the same product as before, so keys left by the earlier write must be removed,
    // not just skipped.
    shopProdWrite(product, f);
    EXPECT_EQ(product["stock"]["reset"]["at"], 240);
    EXPECT_FALSE(product.contains("sale_window"));
    EXPECT_FALSE(product.contains("ship"));

    f.stockOn = true;
    f.stockMode = 1;
    shopProdWrite(product, f);
    // Mode 1 has no reset, so the rule kept from mode 2 goes away.
    EXPECT_EQ(jsonBytes(product["stock"]), R"({"mode":1})");
    f.stockOn = false;
    shopProdWrite(product, f);
    EXPECT_FALSE(product.contains("stock"));
    // A product that points at the catalog never gains a doc through these writes.
    EXPECT_FALSE(product.contains("doc"));
}

TEST(ShopIndustryParts, ProductTitles) {
    Json embedded = shopProdEmbedded();
    EXPECT_EQ(shopIndustryProductTitle(embedded, "en"), "shoplib_prod_untitled");
    embedded["doc"]["title"] = parse(R"({"zh": "拿铁", "en": "Latte"})");
    EXPECT_EQ(shopIndustryProductTitle(embedded, "en"), "Latte");
    // There is no ms title, so the zh one is shown.
    EXPECT_EQ(shopIndustryProductTitle(embedded, "ms"), QStringLiteral("拿铁"));
    // The catalogid decides: the product counts as a catalog one even though a doc is present.
    EXPECT_EQ(shopIndustryProductTitle(parse(R"({"catalogid": "77", "doc": {}})"), "en"), "shoplib_prod_catalog");
}

}  // namespace shop_industry_parts_test
}  // namespace zk
