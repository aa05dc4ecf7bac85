/*
 * Checks how the parts of a shop product are read from JSON and written back, from media and skus
 * to option groups, fields, quantity rules and violations. Reading is lenient: missing or
 * malformed input falls back to defaults or to no value. Writing is stricter, leaving out fields
 * that belong to the server and adjusting those that do not apply to the chosen type. References
 * and sku keys are covered as well, since they tie dimensions, values and skus together.
 */
#include "models/shop/common/shop_product.h"

#include <gtest/gtest.h>

namespace zk::test {

TEST(ShopProductTest, MediaReadAndWrite) {
    // Media needs a non-empty k: a thumbnail alone or a bare string gives none.
    EXPECT_FALSE(ShopMedia::maybe(Json{{"k", ""}}));
    EXPECT_FALSE(ShopMedia::maybe(Json{{"th", "x"}}));
    EXPECT_FALSE(ShopMedia::maybe("a.jpg"));
    const ShopMedia none = ShopMedia::fromJson(Json::object());
    EXPECT_EQ(none.t, 1);
    EXPECT_EQ(none.w, 0);
    const ShopMedia pic = ShopMedia::fromJson(
        Json{{"k", "a"}, {"url", "https://x"}, {"exp_ms", 5}, {"pending", true}, {"w", 10}, {"h", 20}, {"sec", 3}});
    // url, exp_ms and pending are read but not sent back, and sec is left out unless t is 2, as
    // the video below shows.
    EXPECT_EQ(pic.toWrite(), (Json{{"k", "a"}, {"t", 1}, {"th", ""}, {"w", 10}, {"h", 20}}));
    ShopMedia video = pic;
    video.t = 2;
    EXPECT_EQ(video.toWrite(), (Json{{"k", "a"}, {"t", 2}, {"th", ""}, {"w", 10}, {"h", 20}, {"sec", 3}}));
    // With th empty the thumbnail falls back to the main key.
    EXPECT_EQ(pic.thumbKey(), "a");
    video.th = "b";
    EXPECT_EQ(video.thumbKey(), "b");
}

TEST(ShopProductTest, SkuReadAndWrite) {
    const ShopSku sku = ShopSku::fromJson(Json{{"spec", {{"5", 12}}}, {"stock", Json::array()}});
    EXPECT_EQ(sku.spec.value("5"), "12");
    EXPECT_EQ(sku.skuid, "0");
    EXPECT_EQ(sku.state, 1);
    EXPECT_FALSE(sku.points);
    EXPECT_FALSE(sku.stock);
    const Json written = sku.toJson(sku.spec);
    // Absent points and list price are written as explicit nulls, while absent stock is left out
    // altogether.
    EXPECT_EQ(written["points"], nullptr);
    EXPECT_EQ(written["list_price"], nullptr);
    EXPECT_FALSE(written.contains("stock"));
    EXPECT_EQ(written["spec"], (Json{{"5", "12"}}));

    ShopSku stocked = ShopSku::fromJson(Json{{"stock", {{"op", "pool"}}}, {"points", 0}});
    // Zero points is a value of its own and must not be confused with absent points.
    EXPECT_EQ(stocked.points, "0");
    // Stock that was merely loaded is not written; it takes a pending change to send it.
    EXPECT_FALSE(stocked.toJson({}).contains("stock"));
    stocked.stock->pending = ShopSkuStockEdit{"pool", "9", "2.50", "Beans", {}};
    // The factor loses its trailing zero, and the pool's name stays behind.
    EXPECT_EQ(stocked.toJson({})["stock"], (Json{{"op", "pool"}, {"stockid", "9"}, {"factor", "2.5"}}));
}

TEST(ShopProductTest, SkuKeys) {
    // References sort as text here, so d10 comes before d2.
    EXPECT_EQ(ShopSku::keyOf({{"d2", "n5"}, {"d10", "n1"}}), "d10:n1|d2:n5");
    EXPECT_EQ(ShopSku::keyOf({}), "");
    // The server's key sorts ids as numbers, so 3 precedes 12, and strips leading zeros, so 007
    // becomes 7. A local reference, a zero or a negative id gives no key at all, which differs
    // from the empty key of an empty spec.
    const std::pair<QMap<QString, QString>, std::optional<QString>> cases[] = {
        {{{"12", "7"}, {"3", "40"}}, "3:40;12:7"},
        {{{"007", "9"}}, "7:9"},
        {{{"d1", "5"}}, std::nullopt},
        {{{"0", "5"}}, std::nullopt},
        {{{"4", "n3"}}, std::nullopt},
        {{{"4", "-3"}}, std::nullopt},
        {{}, ""},
    };
    for (const auto& [spec, key] : cases)
        EXPECT_EQ(ShopSku::specKeyOf(spec), key) << ShopSku::keyOf(spec).toStdString();
}

TEST(ShopProductTest, LocalReferences) {
    ShopLocalNumbers numbers;
    ShopSpecDim dim = ShopSpecDim::fromJson(Json{{"values", {{{"valid", ""}}, {{"valid", "31"}}}}}, numbers);
    const ShopSpecDim second = ShopSpecDim::make(numbers);
    EXPECT_NE(dim.localNo, second.localNo);
    EXPECT_EQ(dim.ref(), "d" + QString::number(dim.localNo));
    EXPECT_EQ(dim.values[0].ref(), "n" + QString::number(dim.values[0].localNo));
    EXPECT_NE(dim.values[0].localNo, dim.values[1].localNo);
    EXPECT_EQ(dim.values[1].ref(), "31");
    // Once an id is set, ref() switches to it and the local number no longer shows.
    dim.dimid = "8812";
    EXPECT_EQ(dim.ref(), "8812");
    // An unsaved value is written under its local reference, which lets the server's answer map it
    // to a new id.
    EXPECT_EQ(dim.toJson()["values"][0]["valid"], toStd(dim.values[0].ref()));
    EXPECT_EQ(dim.toJson()["values"][0]["image"], nullptr);
    const ShopOption2 a = ShopOption2::make(numbers);
    const ShopOption2 b = ShopOption2::make(numbers);
    EXPECT_NE(a.localNo, b.localNo);
    EXPECT_EQ(a.addPrice, "0");
}

TEST(ShopProductTest, DescriptionBlocks) {
    const ShopDescBlock video = ShopDescBlock::fromJson(Json{{"t", "video"}, {"k", "a"}, {"th", "b"}, {"sec", 12}});
    ASSERT_TRUE(video.media);
    EXPECT_EQ(video.media->t, 2);
    EXPECT_EQ(video.media->k, "a");
    EXPECT_EQ(video.media->sec, 12);
    EXPECT_EQ(video.toJson(), (Json{{"t", "video"}, {"k", "a"}, {"th", "b"}, {"w", 0}, {"h", 0}, {"sec", 12}}));
    // A text block ignores a stray media key, both when read and when written.
    const ShopDescBlock quote = ShopDescBlock::fromJson(Json{{"t", "q"}, {"text", "x"}, {"k", "a"}});
    EXPECT_FALSE(quote.media);
    EXPECT_EQ(quote.toJson(), (Json{{"t", "q"}, {"text", "x"}}));
    EXPECT_EQ(ShopDescBlock::fromJson(Json{{"t", "img"}, {"k", "p"}}).toJson(),
              (Json{{"t", "img"}, {"k", "p"}, {"th", ""}, {"w", 0}, {"h", 0}}));
}

TEST(ShopProductTest, GroupsFieldsRulesAndViolations) {
    ShopLocalNumbers numbers;
    ShopOptGroup g = ShopOptGroup::fromJson(Json{{"max_n", 5}, {"options", {"x"}}}, numbers);
    EXPECT_EQ(g.pick, 1);
    // The limit of 5 is kept in the record but written as 1 while pick is 1; changing pick to 2
    // brings it back.
    EXPECT_EQ(g.toWrite("7")["max_n"], 1);
    g.pick = 2;
    EXPECT_EQ(g.toWrite("7")["max_n"], 5);
    // The option "x" is no object, yet it still becomes an option with default values.
    EXPECT_EQ(g.toWrite("7")["options"][0]["add_price"], "0");
    EXPECT_FALSE(g.toWrite("7").contains("in_use"));

    ShopCField f = ShopCField::fromJson(Json{{"type", ""}, {"rkind", 3}, {"options", {1}}});
    EXPECT_EQ(f.type, "text");
    // rkind is sent as 0 unless the type is "resource", though the record keeps the 3 it read.
    EXPECT_EQ(f.toWrite("7")["rkind"], 0);
    EXPECT_EQ(f.toWrite("7")["apply"], (Json{{"all", true}}));
    EXPECT_EQ(f.toWrite("7")["options"], (Json::array({Json::object()})));
    f.type = "resource";
    EXPECT_EQ(f.toWrite("7")["rkind"], 3);

    // Empty texts read as the defaults, and a formula that is a list instead of an object counts
    // as none.
    const ShopQtyRule r = ShopQtyRule::fromJson(Json{{"min", ""}, {"max", ""}, {"step", ""}, {"formula", {1}}});
    EXPECT_EQ(r.min, "1");
    EXPECT_EQ(r.max, "0");
    EXPECT_EQ(r.step, "1");
    EXPECT_FALSE(r.formula);
    EXPECT_EQ(r.toJson()["formula"], nullptr);
    ShopQtyRule limited = r;
    limited.max = "9";
    // Replaces scale and min and carries the rest over, so the max of 9 survives.
    const ShopQtyRule copied = limited.copyWith(2, QString("0.5"));
    EXPECT_EQ(copied.max, "9");
    EXPECT_EQ(copied.scale, 2);
    EXPECT_EQ(copied.min, "0.5");

    const QList<ShopViolation> v = shopViolations(Json::array({5, {{"path", "price"}, {"key", "k"}}}));
    // The entry 5 is no object but still yields a violation with empty fields, so the count
    // matches what was sent.
    ASSERT_EQ(v.size(), 2);
    EXPECT_EQ(v[0].path, "");
    EXPECT_EQ(v[1].key, "k");
    EXPECT_TRUE(shopViolations(Json::object()).isEmpty());
}

}  // namespace zk::test
