/*
 * Pins how a product's specs and SKUs are read into a working model, edited and written back, and
 * how typed reference prices are checked. fromDoc fills dims, skus and refs from JSON and puts up
 * with badly typed fields. Prices sit in refs under the SKU's whole spec, so changing a spec also
 * changes which prices it finds. write numbers new dimensions and values, drops what no longer
 * matches and returns skus and specs as a pair. The last test covers the money functions, which
 * turn typed amounts into minor units and back.
 */
#include "services/staff/shop_admin/shop_catalog_specs.h"

#include <gtest/gtest.h>

namespace zk {
namespace shop_catalog_specs_test {

ShopCatalogSpecs read(const char* doc) {
    // One numbers object serves every call, so tests that read through this helper may compare
    // local numbers with each other but not with a fixed value.
    static ShopLocalNumbers numbers;
    return ShopCatalogSpecs::fromDoc(Json::parse(doc), numbers);
}

// The value gets a name but no valid, so until write numbers it, SKUs can point at it only through
// ref().
ShopSpecValue newValue(ShopLocalNumbers& numbers, const char* zh) {
    ShopSpecValue v = ShopSpecValue::make(numbers);
    v.name = ShopLabels(QMap<QString, QString>{{QStringLiteral("zh"), QString::fromUtf8(zh)}});
    return v;
}

TEST(ShopCatalogSpecs, ReadingGivesWorkingIdsPricesAndOneSkuAtLeast) {
    // A specs entry that is text instead of a list reads as no dimensions, and a document without
    // skus still yields one SKU, so callers can count on skus[0].
    const ShopCatalogSpecs none = read(R"({"specs": "x"})");
    EXPECT_TRUE(none.dims.isEmpty());
    ASSERT_EQ(none.skus.size(), 1);
    EXPECT_EQ(none.skus[0].skuid, "c1");
    EXPECT_EQ(none.skus[0].state, 1);
    EXPECT_FALSE(none.hasSpecs());

    // Nearly every field here has the wrong type. The empty dimid reads as "0", opt 2.7 is cut to
    // 2, an image with an empty k counts as none, and the unreadable state "x" becomes 0, although
    // an absent state means 1.
    const ShopCatalogSpecs s = read(R"({
      "specs": [{"dimid": "", "name": "色", "values": [{"valid": 4, "opt": 2.7, "image": {"k": ""}, "state": "x"}]}, 5],
      "skus": [{"spec": {"3": 20, "4": null}, "weight_g": "x", "ref": {"MYR": 100, "SGD": "5"}},
               {"spec": {"3": 20, "4": null}, "state": 0, "image": {"k": "s/1"}, "ref": {"JPY": "7"}},
               "junk"]})");
    // The bare 5 still becomes a dimension of its own instead of being skipped.
    ASSERT_EQ(s.dims.size(), 2);
    EXPECT_EQ(s.dims[0].dimid, "0");
    EXPECT_EQ(s.dims[0].name.of("zh"), "色");
    ASSERT_EQ(s.dims[0].values.size(), 1);
    EXPECT_EQ(s.dims[0].values[0].valid, "4");
    EXPECT_EQ(s.dims[0].values[0].opt, 2);
    EXPECT_FALSE(s.dims[0].values[0].image.has_value());
    EXPECT_EQ(s.dims[0].values[0].state, 0);
    // Dimensions without a usable dimid can share "0", so the local number is what tells them
    // apart.
    EXPECT_NE(s.dims[0].localNo, s.dims[1].localNo);
    // "junk" keeps its place in the list too, which is why the third SKU is numbered c3.
    ASSERT_EQ(s.skus.size(), 3);
    EXPECT_EQ(s.skus[2].skuid, "c3");
    EXPECT_EQ(s.skus[0].spec.value("4"), "");
    EXPECT_EQ(s.skus[0].weightG, 0);
    EXPECT_EQ(s.skus[1].state, 0);
    EXPECT_TRUE(s.skus[1].image.has_value());
    // Both SKUs share a key: the later one's prices stand.
    EXPECT_EQ(s.refs.value(ShopSku::keyOf(s.skus[0].spec)), (ShopRefPrices{{"JPY", "7"}}));
}

// Dimension ids and value ids are numbered separately. Dimensions 3 and 7 make the next one 8. The
// highest value is 20, held by another dimension, so the new values become 21 and 22: value ids
// run across the whole product.
TEST(ShopCatalogSpecs, NewDimensionsAndValuesNumberAboveTheHighestHeld) {
    ShopLocalNumbers numbers;
    ShopCatalogSpecs s = ShopCatalogSpecs::fromDoc(Json::parse(R"({
      "specs": [{"dimid": "3", "values": [{"valid": "20"}]}, {"dimid": "7", "values": [{"valid": "5"}]}],
      "skus": [{"spec": {"3": "20", "7": "5"}, "ref": {"MYR": "100"}}]})"),
                                                   numbers);
    ShopSpecDim size = ShopSpecDim::make(numbers);
    size.values = {newValue(numbers, "S"), newValue(numbers, "M")};
    // Copied before the list is cleared, because both new SKUs start from the old one's spec.
    const ShopSku old = s.skus[0];
    s.skus.clear();
    for (const ShopSpecValue& v : size.values) {
        ShopSku sku = old;
        // Neither the dimension nor the value has an id yet, so the spec holds their working
        // references. write has to replace these with 8 and 21 or 22.
        sku.spec.insert(size.ref(), v.ref());
        s.skus.append(sku);
    }
    // Only the M variant gets a price. The old MYR 100 stays under the key without a size, which
    // neither new SKU matches, so it reaches neither of them.
    s.refs.insert(ShopSku::keyOf(s.skus[1].spec), {{"MYR", "300"}});
    s.dims.append(size);

    // The price passed in is used only for a product without specs. Here the S variant ends with
    // an empty ref, not with MYR 1.
    const auto [skus, specs] = s.write({{"MYR", "1"}});
    ASSERT_EQ(specs.size(), 3u);
    EXPECT_EQ(specs[2].dump(), R"({"dimid":"8","attr":"","name":{"zh":"","en":"","ms":""},"values":[)"
                               R"({"valid":"21","name":{"zh":"S","en":"","ms":""},"opt":"0","image":null,"state":"1"},)"
                               R"({"valid":"22","name":{"zh":"M","en":"","ms":""},"opt":"0","image":null,"state":"1"}]})");
    ASSERT_EQ(skus.size(), 2u);
    EXPECT_EQ(skus[0].dump(), R"({"spec":{"3":"20","7":"5","8":"21"},"spec_key":"3:20;7:5;8:21","state":"1",)"
                              R"("image":null,"attrs":{},"barcode":"","weight_g":"0","ref":{}})");
    EXPECT_EQ(skus[1]["ref"].dump(), R"({"MYR":"300"})");
    // write leaves the working model as it was.
    EXPECT_EQ(s.dims[2].dimid, "0");
}

// Spec keys are ordered by number: 3:40 comes before 12:4, where text order would put 12 first.
// The spec object itself stays in text order, "12" before "3".
TEST(ShopCatalogSpecs, WritingDropsEmptyDimensionsAndOrdersSpecKeysByNumber) {
    struct Case {
        const char* name;
        const char* doc;
        // nullptr leaves the written specs unchecked for that case.
        const char* specs;
        const char* firstSku;
    };
    const Case cases[] = {
        {"unreadable id renumbered", R"({"specs": [{"dimid": "abc", "values": [{"valid": "x"}]}],
           "skus": [{"spec": {"abc": "x"}}]})",
         R"([{"dimid":"1","attr":"","name":{"zh":"","en":"","ms":""},"values":[{"valid":"1","name":{"zh":"","en":"","ms":""},"opt":"0","image":null,"state":"1"}]}])",
         R"({"spec":{"1":"1"},"spec_key":"1:1","state":"1","image":null,"attrs":{},"barcode":"","weight_g":"0","ref":{}})"},
        {"empty dimension left out", R"({"specs": [{"dimid": "2", "values": []}, {"dimid": "12", "values": [{"valid": "9"}]}],
           "skus": [{"spec": {"2": "1", "12": "9"}, "ref": {"MYR": "5"}}]})",
         R"([{"dimid":"12","attr":"","name":{"zh":"","en":"","ms":""},"values":[{"valid":"9","name":{"zh":"","en":"","ms":""},"opt":"0","image":null,"state":"1"}]}])",
         R"({"spec":{"12":"9"},"spec_key":"12:9","state":"1","image":null,"attrs":{},"barcode":"","weight_g":"0","ref":{"MYR":"5"}})"},
        {"sorted by number, value gone", R"({"specs": [{"dimid": "12", "values": [{"valid": "4"}]}, {"dimid": "3", "values": [{"valid": "40"}]}],
           "skus": [{"spec": {"12": "4", "3": "40", "99": "1"}, "barcode": " 0123 ", "weight_g": 250, "attrs": {"n": 1}},
                    {"spec": {"12": "5", "3": "40"}}]})",
         nullptr,
         R"({"spec":{"12":"4","3":"40"},"spec_key":"3:40;12:4","state":"1","image":null,"attrs":{"n":1},"barcode":"0123","weight_g":"250","ref":{}})"},
    };
    // An id that is no number, such as "abc", is renumbered from 1, and the SKU's spec follows it
    // to 1:1. A dimension without values disappears from specs and from the SKU's spec, yet MYR 5
    // still reaches the SKU under its shortened key 12:9.
    for (const Case& c : cases) {
        const auto [skus, specs] = read(c.doc).write({});
        if (c.specs) EXPECT_EQ(specs.dump(), c.specs) << c.name;
        // Stops the test before skus[0] is read from an empty list.
        ASSERT_FALSE(skus.empty()) << c.name;
        EXPECT_EQ(skus[0].dump(), c.firstSku) << c.name;
    }
    // The second SKU names value 5 of dimension 12, which holds only 4. That pair is dropped and
    // the SKU itself stays with 3:40. Key 99 in the first SKU goes the same way, since no such
    // dimension exists.
    const auto [skus, specs] = read(cases[2].doc).write({});
    EXPECT_EQ(skus[1]["spec"].dump(), R"({"3":"40"})");
}

// Three ways to have no specs: the key is absent, the list is empty, or a dimension exists but the
// first SKU's spec is empty. In the third case hasSpecs is false even though the second SKU has a
// valid spec.
TEST(ShopCatalogSpecs, WithoutSpecsOnlyTheFirstSkuTravelsWithTheGivenPrices) {
    for (const char* doc : {R"({"skus": [{"spec": {}, "ref": {"MYR": "9"}}, {"spec": {}, "barcode": "2"}]})",
                            R"({"specs": [], "skus": [{"spec": {"3": "4"}, "ref": {"MYR": "9"}}, {"spec": {"3": "5"}}]})",
                            R"({"specs": [{"dimid": "3", "values": [{"valid": "4"}]}], "skus": [{"spec": {}}, {"spec": {"3": "4"}}]})"}) {
        const ShopCatalogSpecs s = read(doc);
        EXPECT_FALSE(s.hasSpecs()) << doc;
        // The price given here replaces the stored one: MYR 9 is gone from the result and SGD 250
        // stands alone.
        const auto [skus, specs] = s.write({{"SGD", "250"}});
        ASSERT_EQ(skus.size(), 1u) << doc;
        EXPECT_EQ(skus[0]["spec"].dump(), "{}") << doc;
        EXPECT_EQ(skus[0]["spec_key"], "") << doc;
        EXPECT_EQ(skus[0]["ref"].dump(), R"({"SGD":"250"})") << doc;
    }
}

// Decimals depend on the currency: none for JPY, two for MYR, three for KWD. So 10.5 fails in JPY
// and 1.234 fails in MYR, while 1.125 passes in KWD. Fifteen whole digits pass and sixteen do not.
TEST(ShopCatalogRefPrices, RowsCheckCurrencyThenAmountAgainstTheCurrencysDecimals) {
    struct Case {
        // Rows keep their order and may repeat a currency, since finding the repeat is part of the
        // check.
        ShopRefPrices rows;
        const char* error;  // nullptr: valid
    };
    const Case cases[] = {
        {{}, nullptr},
        {{{"MYR", "10.5"}, {"MYR", "3"}}, "shoplib_ref_err_currency"},
        {{{"", "3"}}, "shoplib_ref_err_currency"},
        {{{"JPY", "10.5"}}, "shoplib_ref_err_amount"},
        {{{"MYR", "  "}}, "shoplib_ref_err_amount"},
        {{{"MYR", "1,234.50"}, {"KWD", "1.125"}, {"JPY", "7"}}, nullptr},
        {{{"MYR", "1.234"}}, "shoplib_ref_err_amount"},
        {{{"MYR", "1234567890123456"}}, "shoplib_ref_err_amount"},
        {{{"MYR", "123456789012345"}}, nullptr},
        {{{"MYR", "-1"}}, "shoplib_ref_err_amount"},
        {{{"MYR", "x"}, {"MYR", "1"}}, "shoplib_ref_err_amount"},
    };
    for (const Case& c : cases) {
        const std::optional<QString> error = shopCatalogRefError(c.rows);
        if (c.error) {
            // The fallback "none" makes a missing error fail the comparison with a readable text.
            EXPECT_EQ(error.value_or("none"), c.error) << c.rows.size();
        } else {
            EXPECT_FALSE(error.has_value()) << error.value_or("").toStdString();
        }
    }

    // Valid amounts come out in minor units without separators: 1,234.50 MYR becomes 123450, while
    // 7 JPY has no decimals and stays 7.
    const ShopLibMoneyCheck ok = shopLibMoneyCheck({{"MYR", "1,234.50"}, {"JPY", "7"}});
    EXPECT_TRUE(ok.ok());
    EXPECT_EQ(ok.valid, (ShopRefPrices{{"MYR", "123450"}, {"JPY", "7"}}));
    EXPECT_EQ(ok.rowErrors, (QList<QString>{"", ""}));

    // A duplicate counts only against a row that passed; the first row in error is named.
    const ShopLibMoneyCheck bad = shopLibMoneyCheck({{"MYR", ""}, {"MYR", "2"}, {"", "1"}, {"MYR", "3"}});
    EXPECT_FALSE(bad.ok());
    EXPECT_EQ(bad.firstError, 0);
    // Row 0 fails on its amount and so does not claim MYR. Row 1 passes and claims it, row 2 has
    // no currency, and row 3 repeats row 1.
    EXPECT_EQ(bad.rowErrors, (QList<QString>{"shoplib_ref_err_amount", "", "shoplib_ref_err_currency",
                                             "shoplib_ref_err_currency"}));
    EXPECT_EQ(bad.valid, (ShopRefPrices{{"MYR", "200"}}));

    // MYR is offered for a new row until some row holds it, even one with a blank amount. After
    // that the new row starts without a currency.
    EXPECT_EQ(shopLibMoneyNewCurrency({}), "MYR");
    EXPECT_EQ(shopLibMoneyNewCurrency({{"SGD", ""}}), "MYR");
    EXPECT_EQ(shopLibMoneyNewCurrency({{"MYR", ""}}), "");
    // The way back from minor units to typed text. Small amounts are padded, so -5 becomes -0.05,
    // and text that is no number gives an empty field.
    EXPECT_EQ(shopLibMoneyInput("123450", "MYR"), "1234.50");
    EXPECT_EQ(shopLibMoneyInput("-5", "MYR"), "-0.05");
    EXPECT_EQ(shopLibMoneyInput("7", "JPY"), "7");
    EXPECT_EQ(shopLibMoneyInput("x", "MYR"), "");
    EXPECT_EQ(shopLibMoneyInput("", "MYR"), "");
}

}  // namespace shop_catalog_specs_test
}  // namespace zk
