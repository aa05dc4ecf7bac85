/*
 * Checks the editable form of a shop product over its whole round trip: JSON is read into the
 * record, toWrite turns the record into what is sent, and applySaved folds the server's answer
 * back in. Two helpers load fixture files, and a third formats JSON for comparison with the stored
 * ones. A ShopLocalNumbers counter, passed to the reads and to the make calls, hands out the
 * numbers behind local references such as d2 or n2. These stand in for server ids until a save
 * supplies real ones, so the save tests depend on references matching across dimensions, values
 * and skus.
 */
#include "models/shop/common/shop_product_edit.h"

#include "support/test_util.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zk::test {

namespace {

// A fatal ASSERT cannot be used in a function that returns a value, so a failed open is recorded
// and reading goes on. The result is then empty, and the caller's parse or comparison fails as
// well.
QByteArray shopData(const char* name) {
    QFile f(dataPath(QStringLiteral("shop/") + QLatin1String(name)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// The counter belongs to the caller, so a second product read in the same test goes on from the
// same numbering.
ShopProductEdit productFrom(const char* name, ShopLocalNumbers& numbers) {
    return ShopProductEdit::fromJson(parseJsonOrThrow(shopData(name)), numbers);
}

// dump() ends without a newline, so one is added to match the stored text; the indent of 2 is part
// of that match too.
QByteArray pretty(const Json& json) {
    return QByteArray::fromStdString(json.dump(2) + "\n");
}

}  // namespace

TEST(ShopProductEditTest, ReadsDefaults) {
    ShopLocalNumbers numbers;
    // A null list and an empty one must lead to the same result: a product with a single default
    // sku.
    for (const Json& skus : {Json(), Json::array()}) {
        const ShopProductEdit p = ShopProductEdit::fromJson(Json{{"skus", skus}}, numbers);
        EXPECT_EQ(p.productid, "0");
        EXPECT_EQ(p.version, "0");
        EXPECT_TRUE(p.isNew());
        EXPECT_EQ(p.kind, 1);
        EXPECT_EQ(p.form, 1);
        EXPECT_EQ(p.unit, "piece");
        EXPECT_EQ(p.channels, 1);
        EXPECT_EQ(p.deliveries, 1);
        EXPECT_EQ(p.payMask, 15);
        // Fatal on purpose, since the next line indexes the first sku.
        ASSERT_EQ(p.skus.size(), 1);
        EXPECT_EQ(p.skus[0].skuid, "0");
        EXPECT_EQ(p.aftersale, ShopProductEdit::defaultAftersale());
        EXPECT_EQ(p.limits.titleMax, 120);
        EXPECT_EQ(p.limits.priceMax, "1000000000000");
        EXPECT_EQ(p.shipExpress, "0");
    }
    // These fields are present but hold the wrong type or an empty form. The text given for
    // sections is dropped, an empty express id reads as "0", a submitted of "0" reads as empty
    // text, and a textual aftersale gives way to the default.
    ShopProductEdit odd = ShopProductEdit::fromJson(
        Json{{"sections", "s1"}, {"ship", {{"express", ""}}}, {"submitted", "0"}, {"aftersale", "x"}}, numbers);
    EXPECT_EQ(odd.shipExpress, "0");
    EXPECT_EQ(odd.submitted, "");
    EXPECT_EQ(odd.aftersale, ShopProductEdit::defaultAftersale());
    // Ending with just s2 shows that the list began empty and did not hold the misplaced s1.
    odd.sections.append("s2");
    EXPECT_EQ(odd.sections, QStringList{"s2"});
}

TEST(ShopProductEditTest, ReadsLimitsLeniently) {
    // A present limit that is no number reads as 0 rather than its default.
    EXPECT_EQ(ShopProductLimits::fromJson(Json{{"title_max", "abc"}}).titleMax, 0);
    // Null counts as absent, so the default of 120 stands, unlike the unreadable text above.
    EXPECT_EQ(ShopProductLimits::fromJson(Json{{"title_max", nullptr}}).titleMax, 120);
    // Quoted digits still read as a count, an empty price falls back to its default, and a numeric
    // quantity is kept as text.
    const ShopProductLimits l =
        ShopProductLimits::fromJson(Json{{"skus_max", "20"}, {"price_max", ""}, {"qty_hard_max", 99}});
    EXPECT_EQ(l.skusMax, 20);
    EXPECT_EQ(l.priceMax, "1000000000000");
    EXPECT_EQ(l.qtyHardMax, "99");
}

TEST(ShopProductEditTest, ReadsFullProduct) {
    ShopLocalNumbers numbers;
    const ShopProductEdit p = productFrom("product_edit_full.json", numbers);
    EXPECT_FALSE(p.isNew());
    // "fr" is no shop language and "zh" holds no list; "ms" is kept although empty.
    ASSERT_EQ(p.desc.size(), 2);
    EXPECT_EQ(p.desc[0].lang, "en");
    EXPECT_EQ(p.desc[0].blocks.size(), 2);
    EXPECT_EQ(p.desc[1].lang, "ms");
    EXPECT_TRUE(p.desc[1].blocks.isEmpty());
    // Without a server id, ref() gives a prefix plus the local number: d for a dimension, n for a
    // value.
    EXPECT_EQ(p.specs[1].ref(), "d2");
    EXPECT_EQ(p.specs[1].values[0].ref(), "n2");
    // The second entry comes back as an empty object instead of being dropped, so positions in the
    // list are kept.
    EXPECT_EQ(p.optgroups, (QList<Json>{Json{{"ogid", "3"}}, Json::object()}));
    EXPECT_EQ(p.shipWarn, (QStringList{"", "far"}));
    EXPECT_EQ(p.submitted, "");
    EXPECT_EQ(p.originKind, "catalog");
    EXPECT_EQ(p.limits.titleMax, 80);
    const Json codes = p.sale["codes"];
    ASSERT_EQ(codes.size(), 2u);
    EXPECT_EQ(codes[0], (Json{{"codeid", "12"}, {"code", ""}, {"keep", true}}));
    EXPECT_FALSE(codes[1].contains("keep"));
}

TEST(ShopProductEditTest, SaleKeepsHeldCodes) {
    // Four cases in order: an id whose code is null gains keep=true; an id with a code typed in
    // gains nothing; an explicit keep=false is left alone although the code is empty; a code
    // without an id gains nothing.
    const Json sale = shopSaleOf(Json{{"codes",
                                       {Json{{"codeid", 12}, {"code", nullptr}},
                                        Json{{"codeid", "12"}, {"code", "ABC"}},
                                        Json{{"codeid", "12"}, {"code", ""}, {"keep", false}},
                                        Json{{"code", "NEW"}}}}});
    EXPECT_EQ(sale["codes"][0]["keep"], true);
    EXPECT_FALSE(sale["codes"][1].contains("keep"));
    EXPECT_EQ(sale["codes"][2]["keep"], false);
    EXPECT_FALSE(sale["codes"][3].contains("keep"));
    // A codes entry that is no list passes through unchanged, while a sale that is no object
    // becomes an empty one.
    EXPECT_EQ(shopSaleOf(Json{{"codes", "x"}}), (Json{{"codes", "x"}}));
    EXPECT_EQ(shopSaleOf(7), Json::object());
}

// The write forms are kept as files so a change of key order or shape shows byte for byte.
TEST(ShopProductEditTest, WriteFormMatchesGoldenFiles) {
    ShopLocalNumbers numbers;
    EXPECT_EQ(pretty(ShopProductEdit::fromJson(Json::object(), numbers).toWrite("draft")),
              shopData("product_write_new.json"));
    const ShopProductEdit full = productFrom("product_edit_full.json", numbers);
    EXPECT_EQ(pretty(full.toWrite("publish")), shopData("product_write_full.json"));
}

// The cases treat deliveries as bits: 1 lets the express template through and 2 the local one,
// each also needing its capability. With 3 and ship_tpl off, express is written as "0" while local
// keeps "9".
TEST(ShopProductEditTest, ShipTemplatesFollowDeliveriesAndCapabilities) {
    struct Case {
        qint64 deliveries;
        bool shipTpl;
        bool local;
        const char* express;
        const char* localId;
    };
    const Case cases[] = {{3, false, true, "0", "9"}, {3, true, true, "8", "9"},  {1, true, true, "8", "0"},
                          {2, true, false, "0", "0"}, {0, true, true, "0", "0"}};
    for (const Case& c : cases) {
        ShopProductEdit p("1", {}, {{"ship_tpl", c.shipTpl}, {"local_delivery", c.local}});
        p.deliveries = c.deliveries;
        // Both ids are set in each case, so a "0" in the result comes from toWrite holding the id
        // back and not from an unset field.
        p.shipExpress = "8";
        p.shipLocal = "9";
        EXPECT_EQ(p.toWrite("draft")["ship"], (Json{{"express", c.express}, {"local", c.localId}})) << c.deliveries;
    }
}

TEST(ShopProductEditTest, CapabilitiesAndTemporaryIds) {
    ShopProductEdit p("1", {}, {{"specs", false}, {"stock", true}});
    // What an unlisted capability means depends on its name: attrs and base count as on, combo as
    // off. A listed one follows its value.
    EXPECT_TRUE(p.capOn("attrs"));
    EXPECT_TRUE(p.capOn("base"));
    EXPECT_FALSE(p.capOn("specs"));
    EXPECT_TRUE(p.capOn("stock"));
    EXPECT_FALSE(p.capOn("combo"));
    EXPECT_TRUE(p.anyCapOn({"combo", "stock"}));
    EXPECT_FALSE(p.anyCapOn({}));

    // The lowest free number is chosen, not the highest plus one: with just "2" taken the answer
    // is "1". The numeric 2 in the first row counts like the text "2", and a row without an id
    // takes up no number.
    const std::pair<QList<Json>, const char*> cases[] = {
        {{Json{{"inid", "1"}}, Json{{"inid", 2}}, Json{{"inid", "3"}}}, "4"},
        {{Json{{"inid", "2"}}}, "1"},
        {{}, "1"},
        {{Json::object(), Json{{"inid", "1"}}}, "2"},
    };
    for (const auto& [rows, id] : cases) EXPECT_EQ(ShopProductEdit::tempIdFor(rows, "inid"), id);
}

TEST(ShopProductEditTest, SpecOutKeepsTheProductsDimensions) {
    ShopLocalNumbers numbers;
    ShopProductEdit p("1", {}, {});
    // Braced lists are evaluated left to right and make draws a number even when an id is given,
    // so the last dimension gets number 3 and the reference d3 used below.
    p.specs = {ShopSpecDim::make(numbers, "12"), ShopSpecDim::make(numbers, "3"), ShopSpecDim::make(numbers)};
    ShopSku sku;
    sku.spec = {{"3", "30"}, {"12", "120"}, {"d3", "n1"}, {"40", "400"}};
    // The sku's entry for 40 is left out because no dimension of the product has that reference.
    // Comparing the dumped text also pins the key order.
    EXPECT_EQ(p.specOut(sku).dump(), R"({"12":"120","3":"30","d3":"n1"})");
}

TEST(ShopProductEditTest, ApplySavedRenamesLocalReferences) {
    ShopLocalNumbers numbers;
    ShopProductEdit p("1", {}, {});
    ShopSpecDim kept = ShopSpecDim::make(numbers, "7");
    kept.values = {ShopSpecValue::make(numbers), ShopSpecValue::make(numbers)};
    kept.values[0].valid = "70";
    ShopSpecDim fresh = ShopSpecDim::make(numbers);
    fresh.values = {ShopSpecValue::make(numbers), ShopSpecValue::make(numbers), ShopSpecValue::make(numbers)};
    // Fixed numbers let the answer below name d5, n8 and n9 literally.
    fresh.localNo = 5;
    fresh.values[0].localNo = 8;
    fresh.values[1].localNo = 9;
    fresh.values[2].localNo = 10;  // the answer leaves it out: it stays local
    p.specs = {kept, fresh};
    // Must be read before applySaved: this value gains a server id there, and ref() would then
    // return "71".
    const QString newInKept = p.specs[0].values[1].ref();

    ShopSku a;
    a.spec = {{"7", "70"}, {"d5", "n8"}};
    ShopSku b;
    b.skuid = "44";
    b.spec = {{"7", newInKept}, {"d5", "n9"}};
    ShopSku c;
    c.spec = {{"7", "70"}, {"d5", "n10"}};
    c.stock = ShopSkuStock{};
    // A pending stock change on the sku that the answer does not name, to show that it is settled
    // regardless.
    c.stock->pending = ShopSkuStockEdit{"pool", "88", "2", "Beans", {}};
    p.skus = {a, b, c};
    p.inputs = {Json{{"inid", "1"}, {"label", "w"}}, Json{{"inid", "9"}}};
    // One input is text and the other a number; both are expected back as text, the first renamed.
    p.qty.formula = Json{{"expr", "a*b"}, {"inputs", {"1", 9}}};
    p.combo = Json{{"groups", {Json{{"cgid", "1"}}, Json{{"cgid", "2"}}, "x"}}};

    // The sku keys use server ids, so references have to be renamed before skus can be matched.
    // For a, d5 becomes 301 and n8 becomes 9001, which gives 7:70;301:9001 and so skuid 77. Values
    // are grouped under the dimension's server id, 301, not under d5.
    const ShopSaveResult answer = ShopSaveResult::fromJson(Json{
        {"productid", "900"},
        {"version", ""},
        {"skus", {{"7:70;301:9001", "77"}, {"7:71;301:9002", 78}}},
        {"remap",
         {{"dims", {{"d5", "301"}, {"d99", "5"}}},
          {"values", {{"301", {{"n8", "9001"}, {"n9", 9002}}}, {"7", {{newInKept.toStdString(), "71"}}}, {"3", 1}}},
          {"inputs", {{"1", "501"}}},
          {"groups", {{"1", "601"}}}}}});
    EXPECT_EQ(answer.values.value("3"), (QMap<QString, QString>{}));
    p.version = "6";
    p.applySaved(answer);

    // The answer's version was empty, so the one already held stays.
    EXPECT_EQ(p.version, "6");
    EXPECT_EQ(p.specs[1].dimid, "301");
    EXPECT_EQ(p.specs[1].values[0].valid, "9001");
    EXPECT_EQ(p.specs[1].values[1].valid, "9002");
    EXPECT_EQ(p.specs[1].values[2].ref(), "n10");
    EXPECT_EQ(p.specs[0].values[1].valid, "71");
    EXPECT_EQ(p.skus[0].spec, (QMap<QString, QString>{{"7", "70"}, {"301", "9001"}}));
    EXPECT_EQ(p.skus[0].skuid, "77");
    EXPECT_EQ(p.skus[1].spec, (QMap<QString, QString>{{"7", "71"}, {"301", "9002"}}));
    // The id 44 held before the save is replaced, because the answer names this combination 78.
    EXPECT_EQ(p.skus[1].skuid, "78");
    EXPECT_EQ(p.skus[2].spec, (QMap<QString, QString>{{"7", "70"}, {"301", "n10"}}));
    // Its value n10 got no server id, so no key in the answer can match and the sku stays unsaved.
    EXPECT_EQ(p.skus[2].skuid, "0");
    ASSERT_TRUE(p.skus[2].stock);
    // The pending change is turned into the saved state: its op is taken over and its stockid,
    // factor and name become the single item.
    EXPECT_FALSE(p.skus[2].stock->pending);
    EXPECT_EQ(p.skus[2].stock->op, "pool");
    ASSERT_EQ(p.skus[2].stock->items.size(), 1);
    EXPECT_EQ(p.skus[2].stock->items[0].stockid, "88");
    EXPECT_EQ(p.skus[2].stock->items[0].factor, "2");
    EXPECT_EQ(p.skus[2].stock->items[0].name, "Beans");
    EXPECT_EQ(p.inputs[0]["inid"], "501");
    EXPECT_EQ(p.inputs[1]["inid"], "9");
    EXPECT_EQ((*p.qty.formula)["inputs"], (Json{"501", "9"}));
    EXPECT_EQ((*p.combo)["groups"], (Json{Json{{"cgid", "601"}}, Json{{"cgid", "2"}}, "x"}));

    p.applySaved(ShopSaveResult::fromJson(Json{{"version", "7"}}));
    EXPECT_EQ(p.version, "7");
}

TEST(ShopProductEditTest, ApplySavedNamesTheSingleSkuWithoutDimensions) {
    ShopProductEdit p("1", {}, {});
    p.skus[0].stock = ShopSkuStock{};
    // A pending "new" is recorded as "dedicated" after the save, with mode and quantity taken from
    // its fresh pool. The answer carries no id for that pool, so stockid stays empty.
    ShopSkuStockEdit fresh{"new", {}, "1", {}, {}};
    fresh.fresh.mode = 2;
    fresh.fresh.qty = "12";
    p.skus[0].stock->pending = fresh;
    // A product without dimensions has an empty spec, whose key is the empty text.
    p.applySaved(ShopSaveResult::fromJson(Json{{"version", "1"}, {"skus", {{"", "31"}}}}));
    EXPECT_EQ(p.skus[0].skuid, "31");
    EXPECT_EQ(p.skus[0].stock->op, "dedicated");
    EXPECT_EQ(p.skus[0].stock->items[0].mode, 2);
    EXPECT_EQ(p.skus[0].stock->items[0].qty, "12");
    EXPECT_EQ(p.skus[0].stock->items[0].stockid, "");

    ShopSku unbound;
    unbound.stock = ShopSkuStock{};
    unbound.stock->op = "pool";
    unbound.stock->overrides = 2;
    // Settling a "none" change must also clear what belonged to the old binding, here the override
    // count of 2.
    unbound.stock->pending = ShopSkuStockEdit{"none", {}, "1", {}, {}};
    unbound.stockSaved();
    EXPECT_EQ(unbound.stock->op, "none");
    EXPECT_TRUE(unbound.stock->items.isEmpty());
    EXPECT_EQ(unbound.stock->overrides, 0);
}

TEST(ShopProductEditTest, TakeServerFieldsKeepsEdits) {
    ShopLocalNumbers numbers;
    ShopProductEdit mine = productFrom("product_edit_full.json", numbers);
    mine.title = mine.title.withLang("en", "Green tea");
    // Has no title, productid or origin, which shows below which fields are taken over even when
    // empty and which are left alone.
    const ShopProductEdit fresh = ShopProductEdit::fromJson(
        Json{{"version", "8"}, {"state", 3}, {"live_rev", 5}, {"hold_locs", {"l1"}}, {"submitted", "9"}}, numbers);
    mine.takeServerFields(fresh);
    EXPECT_EQ(mine.version, "8");
    EXPECT_EQ(mine.state, 3);
    EXPECT_EQ(mine.liveRev, 5);
    EXPECT_EQ(mine.holdLocs, QStringList{"l1"});
    EXPECT_EQ(mine.submitted, "9");
    // The fixture's "catalog" is overwritten with empty text: a server field is copied even when
    // the fresh copy has nothing in it.
    EXPECT_EQ(mine.originKind, "");
    EXPECT_EQ(mine.title.of("en"), "Green tea");
    EXPECT_EQ(mine.productid, "900");
}

}  // namespace zk::test
