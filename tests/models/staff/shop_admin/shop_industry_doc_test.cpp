/*
 * Follows an industry template from the server's reply through editing to the save request.
 * AdminIndustryDetail::fromJson reads the reply leniently and keeps the inner document as JSON,
 * the shopDoc helpers hand out references into that document for editing, and saveBody builds a
 * separate body from it. Many comparisons go through jsonBytes, so key order matters as much as
 * content.
 */
#include "models/staff/shop_admin/shop_industry_doc.h"

#include <gtest/gtest.h>

namespace zk {
namespace shop_industry_doc_test {

// Must accept a bare value at the top level as well, since one case below feeds it just a JSON
// string.
Json parse(const char* text) { return parseJsonOrThrow(QByteArray(text)); }

// A stored template in a key order of its own, with keys this client does
// not know at the top, in the settings, in the hours and in list entries.
constexpr const char* kStored = R"({
  "industryid": "31", "code": "cafe", "name": {"zh": "咖啡", "en": "Cafe"}, "intro": "街角",
  "categories": ["c1", null, 7], "state": "2", "ver": "3", "version": "v9",
  "roles": [{"preset": "manager", "perms": ["product"], "name": null, "seq": 0}, "bad"],
  "problems": [{"path": "products[0]", "key": "shop.bad_price", "args": {"n": 1}}, 5],
  "doc": {
    "z_first": {"deep": [1, {"k": null}]},
    "settings": {"hours": {"exc": [{"date": "2026-01-01"}], "week": [{"d": 9, "s": 1, "e": 2}], "x_h": 1},
                 "lock_minutes": 20, "modes": 0, "x_s": "keep", "intro": {"a": "b"}},
    "v": "s0",
    "sections": [{"key": "s1", "name": {"zh": "饮品"}, "x_sec": [1], "children": [{"key": "s3", "name": "热"}]}],
    "optgroups": [{"key": "og1", "pick": 3, "x_og": true}],
    "products": [{"catalogid": "77", "price": {"MYR": "1050"}, "x_p": 1},
                 {"doc": {"v": "c1", "title": {"zh": "拿铁"}, "tplid": 4, "media": [{"k": "m", "url": "u"}]}},
                 {"doc": "not a map"}],
    "ship_tpls": [{"key": "std", "currency": "MYR", "rules": [{"a": 1}]}],
    "x_last": 1.5
  }
})";

TEST(ShopIndustryDoc, ReadsEveryFieldLeniently) {
    const AdminIndustryDetail d = AdminIndustryDetail::fromJson(parse(kStored));
    EXPECT_EQ(d.industryid, "31");
    EXPECT_EQ(d.code, "cafe");
    EXPECT_EQ(d.name.of("en"), "Cafe");
    // The reply holds plain text here instead of a language map; it is read as the zh label.
    EXPECT_EQ(d.intro.of("zh"), QStringLiteral("街角"));
    // The null becomes an empty string instead of being skipped, so the later entries keep their
    // positions.
    EXPECT_EQ(d.categories, (QStringList{"c1", "", "7"}));
    EXPECT_EQ(d.state, 2);
    EXPECT_EQ(d.ver, 3);
    EXPECT_EQ(d.version, "v9");
    // The entry "bad" is not a map but still yields a role with empty fields. ASSERT stops the
    // test here if the size is wrong, before the indexing below could run past the end.
    ASSERT_EQ(d.roles.size(), 2);
    EXPECT_EQ(d.roles[0].preset, "manager");
    EXPECT_EQ(d.roles[1].preset, "");
    ASSERT_EQ(d.problems.size(), 2);
    EXPECT_EQ(d.problems[0].path, "products[0]");
    EXPECT_EQ(d.problems[0].key, "shop.bad_price");
    EXPECT_FALSE(d.isNew());
}

TEST(ShopIndustryDoc, MissingOrEmptyPartsFallBackToTheirDefaults) {
    struct Case {
        const char* name;
        const char* reply;
        const char* version;
        qint64 state;
    };
    // An absent document, one of the wrong type and an empty map all end up as the full blank
    // document. An empty version text is read as "0", just like a missing one.
    const Case cases[] = {
        {"no doc", R"({"version": ""})", "0", 0},
        {"doc a list", R"({"doc": [1], "state": 2})", "0", 2},
        {"doc empty", R"({"doc": {}, "version": "7"})", "7", 0},
        {"not a map", R"("x")", "0", 0},
    };
    for (const Case& c : cases) {
        const AdminIndustryDetail d = AdminIndustryDetail::fromJson(parse(c.reply));
        EXPECT_EQ(jsonBytes(d.doc), jsonBytes(shopIndustryEmptyDoc())) << c.name;
        EXPECT_EQ(d.version, c.version) << c.name;
        EXPECT_EQ(d.state, c.state) << c.name;
        EXPECT_TRUE(d.categories.isEmpty()) << c.name;
    }
    // A record made in the client starts at 1, whereas a reply without a state is read as 0, so
    // the member's default is not the fallback used for reading.
    EXPECT_EQ(AdminIndustryDetail{}.state, 1);
}

TEST(ShopIndustryDoc, OnlyAnEmptyIdOrZeroIsNew) {
    // The test is on the text, not the numeric value: "00" is also zero but counts as an existing
    // id. For a new record both "" and "0" are saved as "0".
    for (const auto& [id, fresh] : {std::pair{"", true}, {"0", true}, {"00", false}, {"5", false}}) {
        AdminIndustryDetail d;
        d.industryid = id;
        EXPECT_EQ(d.isNew(), fresh) << id;
        EXPECT_EQ(d.saveBody()["industryid"], fresh ? "0" : id) << id;
    }
}

TEST(ShopIndustryDoc, EmptyDocumentsShareNothing) {
    Json a = shopIndustryEmptyDoc();
    const Json b = shopIndustryEmptyDoc();
    a["sections"].push_back(1);
    // Reaches into a nested list, so that independence is checked below the top level too.
    a["settings"]["hours"]["week"].push_back(1);
    EXPECT_TRUE(b["sections"].empty());
    EXPECT_TRUE(b["settings"]["hours"]["week"].empty());
    EXPECT_EQ(jsonBytes(b),
              R"({"v":"s1","settings":{"modes":1,"view_mode":0,"lock_minutes":15,"dine_mode":0,"categories":[],)"
              R"("intro":{},"hours":{"week":[],"exc":[]}},"caps_on":[],"caps_off":[],"sections":[],"optgroups":[],)"
              R"("cfields":[],"resgroups":[],"ship_tpls":[],"products":[]})");
}

// Read, one part edited, saved: every other key keeps its bytes and its place.
TEST(ShopIndustryDoc, ASaveKeepsEveryKeyItDidNotEditInItsOrder) {
    AdminIndustryDetail d = AdminIndustryDetail::fromJson(parse(kStored));
    // The blanks are there on purpose: the body must carry "cafe_2".
    d.code = "  cafe_2 ";
    // The result is assigned back because the edited labels come as a return value. " Kafe " has
    // to reach the body without its blanks.
    d.name = d.name.withLang("ms", " Kafe ");
    // A reference into d.doc, not a copy, so the edits made through it change the live document.
    Json& sections = shopDocList(d.doc, "sections");
    // toJson writes all three languages, which is why the expected name gains empty en and ms
    // texts.
    sections[0]["name"] = ShopLabels({{"zh", "茶饮"}}).toJson();

    const Json body = d.saveBody();
    // Parsing and dumping the literal removes its layout but keeps its key order. The tag v
    // becomes "s1" in its old place. Only the catalog document inside a product is converted, so
    // tplid 4 becomes "4" and the media url goes, while x_p and lock_minutes stay numbers. State,
    // ver, roles and problems are not sent.
    const QByteArray expected = jsonBytes(parse(R"({
      "industryid": "31", "version": "v9", "code": "cafe_2",
      "name": {"zh": "咖啡", "en": "Cafe", "ms": "Kafe"}, "intro": {"zh": "街角", "en": "", "ms": ""},
      "categories": ["c1", "", "7"],
      "doc": {
        "z_first": {"deep": [1, {"k": null}]},
        "settings": {"hours": {"exc": [{"date": "2026-01-01"}], "week": [{"d": 9, "s": 1, "e": 2}], "x_h": 1},
                     "lock_minutes": 20, "modes": 0, "x_s": "keep", "intro": {"a": "b"}},
        "v": "s1",
        "sections": [{"key": "s1", "name": {"zh": "茶饮", "en": "", "ms": ""}, "x_sec": [1],
                      "children": [{"key": "s3", "name": "热"}]}],
        "optgroups": [{"key": "og1", "pick": 3, "x_og": true}],
        "products": [{"catalogid": "77", "price": {"MYR": "1050"}, "x_p": 1},
                     {"doc": {"v": "c1", "title": {"zh": "拿铁"}, "tplid": "4", "media": [{"k": "m"}]}},
                     {"doc": "not a map"}],
        "ship_tpls": [{"key": "std", "currency": "MYR", "rules": [{"a": 1}]}],
        "x_last": 1.5
      }
    })"));
    EXPECT_EQ(jsonBytes(body), expected);

    // The body shares nothing with the live document, and the live document keeps its own tag.
    sections[0]["key"] = "changed";
    EXPECT_EQ(body["doc"]["sections"][0]["key"], "s1");
    EXPECT_EQ(d.doc["v"], "s0");
    // The url was dropped from the body alone; the live document still has it after saving.
    EXPECT_EQ(d.doc["products"][1]["doc"]["media"][0]["url"], "u");
}

TEST(ShopIndustryDoc, ANewRecordSendsZeroAndItsVersion) {
    AdminIndustryDetail d;
    const Json body = d.saveBody();
    std::vector<std::string> keys;
    for (const auto& [k, v] : body.items()) keys.push_back(k);
    // Pins the order of the keys as well as the set, since items() walks them as they are stored.
    EXPECT_EQ(keys, (std::vector<std::string>{"industryid", "version", "code", "name", "intro", "categories", "doc"}));
    EXPECT_EQ(body["industryid"], "0");
    EXPECT_EQ(body["version"], "0");
}

TEST(ShopIndustryDoc, MapAndListRepairInPlace) {
    struct Case {
        const char* name;
        const char* before;
        bool list;
    };
    const Case cases[] = {
        {"hours null", R"({"hours": null, "a": 1})", false},
        {"hours a list", R"({"hours": [1, 2], "a": 1})", false},
        {"hours absent", R"({"a": 1})", false},
        {"sections a map", R"({"sections": {"x": 1}, "a": 1})", true},
        {"sections text", R"({"sections": "x", "a": 1})", true},
    };
    for (const Case& c : cases) {
        Json parent = parse(c.before);
        // A missing value or one of the wrong type is replaced by an empty container inside the
        // parent, and the returned reference points at it. The contents that were there are lost:
        // [1, 2] under hours does not carry over.
        Json& made = c.list ? shopDocList(parent, "sections") : shopDocMap(parent, "hours");
        EXPECT_TRUE(c.list ? made.is_array() && made.empty() : made.is_object() && made.empty()) << c.name;
        if (c.list) made.push_back(1);
        else made["k"] = 1;
        // Looks the container up again from the parent. The size is 1 only if the write above went
        // into the parent and not into a copy.
        EXPECT_EQ(parent.at(c.list ? "sections" : "hours").size(), 1u) << c.name;
        EXPECT_EQ(parent["a"], 1) << c.name;
    }
    // A value that already has the right type must come back with its contents.
    Json kept = parse(R"({"hours": {"week": [1]}})");
    EXPECT_EQ(shopDocMap(kept, "hours")["week"].size(), 1u);
}

TEST(ShopIndustryDoc, KeysTakeTheLowestFreeNumber) {
    struct Case {
        const char* prefix;
        QStringList keys;
        const char* key;
    };
    // Keys are compared as text and only within their prefix: "og1", "", "og3" and "s2" leave og2
    // as the first gap, and "cf01" does not occupy cf1.
    for (const Case& c : {Case{"s", {"s1", "s2", "s3"}, "s4"}, {"s", {"s2"}, "s1"}, {"s", {}, "s1"},
                          {"og", {"og1", "", "og3", "s2"}, "og2"}, {"cf", {"cf01"}, "cf1"}})
        EXPECT_EQ(shopDocKey(c.prefix, c.keys), c.key) << c.prefix;
    // Gives one text per entry, empty where the entry is not a map or has no key, so positions
    // match the list.
    EXPECT_EQ(shopDocKeysOf(parse(R"([{"key": "a"}, 5, {}, {"key": 3}])")), (QStringList{"a", "", "", "3"}));
    EXPECT_EQ(shopDocCount(parse(R"({"a": [1, 2], "b": {"x": 1}})"), "a"), 2);
    // Only lists are counted, so a map with one member gives 0.
    EXPECT_EQ(shopDocCount(parse(R"({"a": [1, 2], "b": {"x": 1}})"), "b"), 0);
}

}  // namespace shop_industry_doc_test
}  // namespace zk
