/*
 * Checks how a loaded catalog entry is turned into the form that is sent back, and what a blank
 * entry looks like. shopCatalogDocWrite turns numbers into text and drops signed display keys
 * throughout the JSON, but copies whatever lies under attrs and formula as it is. kLoaded and
 * kWritten are the input and output of one such pass, so an edit to one needs the matching edit to
 * the other.
 */
#include "models/staff/shop_admin/shop_catalog_doc.h"

#include <gtest/gtest.h>

namespace zk {
namespace shop_catalog_doc_test {

// An entry as the server hands it out: signed display fields at every level,
// numbers where the server accepts texts, keys this client does not know.
constexpr const char* kLoaded = R"({
  "v": "c1", "x_future": {"n": 3, "url": "https://x", "keep": [1.5, true, null]},
  "title": {"zh": "茶", "en": "Tea"},
  "media": [{"k": "m/1", "t": 1, "th": "", "w": 640, "h": 480, "url": "https://s/1", "th_url": "https://s/1t",
             "exp_ms": 1700000000000, "pending": false}],
  "category": "12", "tplid": 4,
  "qty": {"scale": 0, "min": 1, "max": "0", "step": 1, "formula": {"a": 2, "url": "kept as held"}},
  "attrs": {"weight": 12, "colour": ["red"], "url": "kept as held"},
  "specs": [{"dimid": 3, "attr": "", "name": {"zh": "色"},
             "values": [{"valid": 20, "name": {"zh": "红"}, "opt": 0, "state": 1,
                         "image": {"k": "v/1", "t": 1, "url": "https://s/v1", "exp_ms": "9"}}]}],
  "skus": [{"spec": {"3": "20"}, "spec_key": "3:20", "state": 1, "weight_g": 250, "barcode": "123",
            "image": {"k": "s/1", "url": "https://s/s1", "pending": true}, "attrs": {"n": 7}, "ref": {"MYR": 1050}}],
  "desc": {"zh": [{"t": "img", "k": "d/1", "url": "https://s/d1", "w": 10}]},
  "age": 18
})";

// The expected result for kLoaded. The keys url, th_url, exp_ms and pending go by name, even
// inside the unknown x_future. Numbers become text, so 1.5 turns into "1.5", while booleans and
// null stay. Under attrs and formula both the numbers and the url keys survive.
constexpr const char* kWritten = R"({
  "v": "c1", "x_future": {"n": "3", "keep": ["1.5", true, null]},
  "title": {"zh": "茶", "en": "Tea"},
  "media": [{"k": "m/1", "t": "1", "th": "", "w": "640", "h": "480"}],
  "category": "12", "tplid": "4",
  "qty": {"scale": "0", "min": "1", "max": "0", "step": "1", "formula": {"a": 2, "url": "kept as held"}},
  "attrs": {"weight": 12, "colour": ["red"], "url": "kept as held"},
  "specs": [{"dimid": "3", "attr": "", "name": {"zh": "色"},
             "values": [{"valid": "20", "name": {"zh": "红"}, "opt": "0", "state": "1",
                         "image": {"k": "v/1", "t": "1"}}]}],
  "skus": [{"spec": {"3": "20"}, "spec_key": "3:20", "state": "1", "weight_g": "250", "barcode": "123",
            "image": {"k": "s/1"}, "attrs": {"n": 7}, "ref": {"MYR": "1050"}}],
  "desc": {"zh": [{"t": "img", "k": "d/1", "w": "10"}]},
  "age": "18"
})";

TEST(ShopCatalogDoc, WriteKeepsUnknownKeysAndDropsOnlyTheSignedMediaKeys) {
    const Json loaded = Json::parse(kLoaded);
    const Json written = shopCatalogDocWrite(loaded);
    EXPECT_EQ(written, Json::parse(kWritten)) << written.dump(1);
    // Key order survives, so an unchanged entry diffs clean on the server.
    EXPECT_EQ(written.dump(), Json::parse(kWritten).dump());
    // The loaded document is left as it was.
    EXPECT_EQ(loaded, Json::parse(kLoaded));
    // Writing twice changes nothing more.
    EXPECT_EQ(shopCatalogDocWrite(written), written);
}

TEST(ShopCatalogDoc, WriteOfBareValuesFollowsTheCarriedKey) {
    struct Case {
        const char* value;
        // The key that the value hangs under. Empty means the ordinary rules; "attrs" or "formula"
        // lets even a bare list pass through unchanged.
        std::string key;
        const char* written;
    };
    // 18446744073709551615 is 2^64 - 1, which does not fit a signed 64-bit integer, so unsigned
    // values need their own path to text. The last row mixes both rules in one object: 5 stays a
    // number under attrs and becomes "5" under x.
    for (const Case& c : {Case{"250", "", R"("250")"}, {"-3", "weight_g", R"("-3")"}, {"18446744073709551615", "", R"("18446744073709551615")"},
                          {"12.5", "", R"("12.5")"}, {"true", "", "true"}, {"null", "", "null"}, {R"("x")", "", R"("x")"},
                          {R"({"url": 1, "pending": 2})", "", "{}"}, {"[1, [2]]", "", R"(["1", ["2"]])"},
                          {R"([{"url": 1, "n": 2}])", "attrs", R"([{"url": 1, "n": 2}])"},
                          {"[1]", "formula", "[1]"}, {R"([{"attrs": 5, "x": 5}])", "", R"([{"attrs": 5, "x": "5"}])"}})
        EXPECT_EQ(shopCatalogDocWrite(Json::parse(c.value), c.key), Json::parse(c.written)) << c.value << " @" << c.key;
}

TEST(ShopCatalogDoc, EmptyDocumentsAreFreshAndInTheirOrder) {
    Json a = shopCatalogEmptyDoc();
    const Json b = shopCatalogEmptyDoc();
    // Compared as dumped text, so key order counts. A blank entry already holds one SKU with an
    // empty spec, and its numbers are text from the start.
    EXPECT_EQ(a.dump(),
              R"({"v":"c1","title":{},"subtitle":{},"media":[],"category":"","tplid":"0","form":"1","deliveries":"1",)"
              R"("channels":"1","unit":"piece","unit_name":{},"qty":{"scale":"0","min":"1","max":"0","step":"1",)"
              R"("formula":null},"attrs":{},"attr_texts":{},"specs":[],"skus":[{"spec":{},"spec_key":"","state":"1",)"
              R"("image":null,"attrs":{},"barcode":"","weight_g":"0","ref":{}}],"optgroups":[],"inputs":[],"desc":{},)"
              R"("aftersale":{},"age":"0"})");
    // Edits a both in its top-level parts and inside its first SKU; b must still equal a newly
    // built document afterwards.
    a["skus"].push_back(Json::object());
    a["media"].push_back(Json{{"k", "m"}});
    a["attrs"]["w"] = 1;
    a["skus"][0]["ref"]["MYR"] = "1";
    EXPECT_EQ(b, shopCatalogEmptyDoc());
}

}  // namespace shop_catalog_doc_test
}  // namespace zk
