// The clone records read leniently (their own flag and integer rules), the
// options' body in its fixed order with the parts, overwrite items and
// locations each mode sends, the check's reading functions, the source tree's
// sections and the paging of a tree.
#include "models/shop/clone/shop_clone.h"
#include "models/shop/clone/shop_clone_opts.h"
#include "models/shop/clone/shop_industry.h"

#include "core/json.h"

#include <gtest/gtest.h>

namespace zk::shop_clone_records_test {

Json parse(const char* text) {
    return Json::parse(text);
}

TEST(ShopCloneRecordsTest, AJobReadsItsModeFlagsAndCountersLeniently) {
    struct Case {
        const char* json;
        qint64 mode;
    };
    // An absent or null mode is 1, but a text that is no number is 0, so unreadable is kept apart
    // from not sent. The fraction of 2.9 is cut off, not rounded.
    for (const Case& c : {Case{R"({})", 1}, Case{R"({"mode":null})", 1}, Case{R"({"mode":"2"})", 2},
                          Case{R"({"mode":2.9})", 2}, Case{R"({"mode":"x"})", 0}}) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(ShopCloneJob::fromJson(parse(c.json)).mode, c.mode);
    }
    for (const char* yes : {R"(true)", R"(1)", R"("1")", R"("true")"}) {
        SCOPED_TRACE(yes);
        EXPECT_TRUE(ShopCloneJob::fromJson(Json{{"can_cancel", parse(yes)}}).canCancel);
    }
    // Only the exact forms above count as true: a number other than 1 or a capitalised "TRUE" is
    // false, not an error.
    for (const char* no : {R"("yes")", R"(2)", R"(false)", R"("TRUE")", R"(null)"}) {
        SCOPED_TRACE(no);
        EXPECT_FALSE(ShopCloneJob::fromJson(Json{{"can_retry", parse(no)}}).canRetry);
    }
    // One job with several fields of the wrong type: target is a text, so its merchant id stays
    // empty, while source is an object and gives its name. Under counts, each inner value turns
    // into a text and a null into an empty one, and the plain 7 leaves an empty map under its key.
    // No odd field spoils the ones beside it.
    const ShopCloneJob job = ShopCloneJob::fromJson(parse(
        R"({"jobid":88001,"state":"2","source":{"name":"Kopi","kind":1},"target":"nope","step":40,"step_name":"sections",
            "counts":{"sections":{"done":"3","total":10,"draft":null},"odd":7},"issues_n":" 4","create_ms":1.7e12})"));
    EXPECT_EQ(job.jobid, "88001");
    EXPECT_EQ(job.state, 2);
    EXPECT_TRUE(job.active());
    EXPECT_EQ(job.sourceName, "Kopi");
    EXPECT_EQ(job.targetMerchantid, "");
    EXPECT_EQ(job.counts.value("sections").value("total"), "10");
    EXPECT_TRUE(job.counts.value("sections").contains("draft"));
    EXPECT_EQ(job.counts.value("sections").value("draft"), "");
    EXPECT_TRUE(job.counts.contains("odd"));
    EXPECT_TRUE(job.counts.value("odd").isEmpty());
    EXPECT_EQ(job.issuesN, 0) << "a decimal text carries no blanks";
    // The number comes in exponent form, which JSON reads as a double, and must still land on the
    // whole millisecond.
    EXPECT_EQ(job.createMs, 1700000000000);
    EXPECT_EQ(ShopCloneJob::fromJson(parse("[1,2]")).jobid, "");
    // State 7 is active although 3 to 6 are not, so this can't be turned into a simple range test.
    for (qint64 s : {1, 2, 7}) EXPECT_TRUE(ShopCloneJob::fromJson(Json{{"state", s}}).active());
    for (qint64 s : {0, 3, 4, 5, 6, 8}) EXPECT_FALSE(ShopCloneJob::fromJson(Json{{"state", s}}).active());
}

TEST(ShopCloneRecordsTest, IssuesMineEntriesAndTemplatesTakeTheirDefaults) {
    EXPECT_EQ(ShopCloneIssue::fromJson(Json::object()).level, 1);
    EXPECT_EQ(ShopCloneIssue::fromJson(Json{{"level", nullptr}}).level, 1);
    EXPECT_EQ(ShopCloneIssue::fromJson(Json{{"level", "3"}}).level, 3);
    // An empty role counts the same as a missing one would and falls back to "owner".
    EXPECT_EQ(ShopCloneMine::fromJson(Json{{"role", ""}}).role, "owner");
    EXPECT_EQ(ShopCloneMine::fromJson(Json{{"role", "manager"}, {"products_n", "12"}}).productsN, 12);
    // No icon category is sent, so the first category, "111", stands in for it. The null in the
    // list keeps its place as an empty text, so later positions don't shift. A count that is no
    // number, such as true, reads as 0 just like a missing one.
    const ShopIndustryBrief first =
        ShopIndustryBrief::fromJson(parse(R"({"categories":["111",null,5],"counts":{"venues":"2","x":true}})"));
    EXPECT_EQ(first.iconCategory, "111");
    EXPECT_EQ(first.categories, QStringList({"111", "", "5"}));
    EXPECT_EQ(first.count("venues"), 2);
    EXPECT_EQ(first.count("x"), 0);
    EXPECT_EQ(first.count("roles"), 0);
    EXPECT_EQ(ShopIndustryBrief::fromJson(Json{{"icon_category", ""}}).iconCategory, "");
    // A category that was sent wins over the first of the list.
    EXPECT_EQ(ShopIndustryBrief::fromJson(parse(R"({"icon_category":"9","categories":["1"]})")).iconCategory, "9");
    // A capability without "ready" counts as ready, so only the explicit false on "b" turns one
    // off. The bare 7 still makes a fourth entry. A cover with an empty "k" is treated as no cover
    // at all.
    const ShopIndustryView view = ShopIndustryView::fromJson(parse(
        R"({"industryid":"31","name":"Cafe","caps":[{"code":"a"},{"code":"b","ready":false},{"code":"c","ready":"1"},7],
            "sections":[{"key":"d","children":[{"key":"c","children":[{"key":"x"}]}]}],
            "products":[{"key":"p","cover":{"k":""}},{"key":"q","cover":{"k":"m/1.png"},"section_names":["Coffee"]}]})"));
    EXPECT_EQ(view.brief.name, "Cafe");
    ASSERT_EQ(view.caps.size(), 4);
    EXPECT_TRUE(view.caps[0].ready);
    EXPECT_FALSE(view.caps[1].ready);
    EXPECT_TRUE(view.caps[2].ready);
    EXPECT_EQ(view.sections[0].children[0].children[0].key, "x");
    EXPECT_FALSE(view.products[0].cover.has_value());
    ASSERT_TRUE(view.products[1].cover.has_value());
    EXPECT_EQ(view.products[1].sectionNames, QStringList{"Coffee"});
}

TEST(ShopCloneRecordsTest, TheCheckReadsLimitsAndCountsAsTheCardsShowThem) {
    // Limits and counts each come in two shapes, an object or a bare number, and both are mixed
    // here so that every reading function meets both. The text among the blocks stays as an entry
    // with empty fields.
    const ShopCloneCheck c = ShopCloneCheck::fromJson(parse(
        R"({"ok":"1","blocks":[{"key":"a","text":"A"},"odd"],"warns":[],"licenses":[{"kind":"food","products":4}],
            "owner":{"sn":61000001,"name":"Ann"},"source":{"currency":"MYR"},
            "limits":{"products":{"used":3,"max":50},"stores":4},
            "counts":{"products":{"picked":null,"total":7},"sections":{"picked":0,"total":7},"roles":2},
            "overwrite_view":[{"item":"intro","from":"","to":"Hi"}]})"));
    EXPECT_TRUE(c.ok);
    ASSERT_EQ(c.blocks.size(), 2);
    EXPECT_EQ(c.blocks[1].key, "");
    EXPECT_EQ(c.licences[0].products, "4");
    EXPECT_EQ(c.ownerSn, "61000001");
    EXPECT_EQ(c.currency, "MYR");
    // An object reads as used and max joined, a bare number as its own text, and a missing name as
    // an empty text.
    EXPECT_EQ(c.limitOf("products"), "3 / 50");
    // The number form alone yields a product limit: the object with max 50 gives 0, while the bare
    // 50 further down gives 50.
    EXPECT_EQ(c.productLimit(), 0);
    EXPECT_EQ(c.limitOf("stores"), "4");
    EXPECT_EQ(c.limitOf("roles"), "");
    // A null picked falls back to the total, 7. For sections picked is 0, which is a real value,
    // so "0" is shown and not the total.
    EXPECT_EQ(c.countOf("products"), "7");
    EXPECT_EQ(c.countOf("sections"), "0");
    EXPECT_EQ(c.countOf("roles"), "2");
    EXPECT_EQ(c.countOf("caps"), "");
    // Unlike countOf, this does not fall back to the total, so the same null gives an empty text
    // here.
    EXPECT_EQ(c.productsPicked(), "");
    EXPECT_EQ(ShopCloneCheck::fromJson(parse(R"({"limits":{"products":50}})")).productLimit(), 50);
    EXPECT_EQ(ShopCloneCheck::fromJson(parse(R"({"limits":{"products":50}})")).limitOf("products"), "50");
    EXPECT_EQ(ShopCloneCheck::fromJson(parse(R"({"counts":{"products":{"picked":5}}})")).productsPicked(), "5");
}

TEST(ShopCloneRecordsTest, TreeSectionsMakeOrphansAndSelfParentsRootsAndPagesAppendOnce) {
    // Seven entries go in and five come out: the one with an empty key and the bare text are
    // dropped. Parent "0" means root and is stored as empty. C names a parent X that is not in the
    // list and D names itself; as roots they stay reachable, where D would otherwise form a loop.
    const QList<ShopCloneTreeSection> s = shopCloneTreeSections(parse(
        R"([{"key":"A","parent_key":"0","name":"a","count":"3"},{"key":"B","parent_key":"A"},{"key":"C","parent_key":"X"},
            {"key":"D","parent_key":"D"},{"key":"","parent_key":"A"},"odd",{"key":"E"}])"));
    ASSERT_EQ(s.size(), 5);
    EXPECT_EQ(s[0], (ShopCloneTreeSection{"A", "", "a", 3}));
    EXPECT_EQ(s[1].parentKey, "A");
    EXPECT_EQ(s[2].parentKey, "");
    EXPECT_EQ(s[3].parentKey, "");
    EXPECT_EQ(s[4].key, "E");

    const ShopCloneTree first =
        ShopCloneTree::fromJson(parse(R"({"sections":[{"key":"A"}],"products":[{"key":"1"},{"key":"2"}],"next":100})"));
    EXPECT_EQ(first.next, "100");
    // The second page repeats product 2 from the first page and holds 3 twice. Both kinds of
    // repeat must go, which leaves 1, 2 and 3.
    const ShopCloneTree more =
        ShopCloneTree::fromJson(parse(R"({"products":[{"key":"2","name":"again"},{"key":"3"},{"key":"3"}]})"));
    const ShopCloneTree both = first.append(more);
    ASSERT_EQ(both.products.size(), 3);
    EXPECT_EQ(both.products[1].name, "") << "the first of a key wins";
    EXPECT_EQ(both.products[2].key, "3");
    EXPECT_EQ(both.sections, first.sections) << "a page without sections keeps them";
    // The cursor is taken from the later page. That page sent none, so the old "100" must not
    // survive, or the last page would be asked for again.
    EXPECT_EQ(both.next, "");
    // Sections that do arrive with a later page replace the earlier ones; they are not merged.
    const ShopCloneTree renamed = first.append(ShopCloneTree::fromJson(parse(R"({"sections":[{"key":"Z"}]})")));
    EXPECT_EQ(renamed.sections.first().key, "Z");
}

// Options filled with more than an import may send: an unknown part, an overwrite item that must
// not go out, items out of order, a location with build and name, and a new store. Each caller
// gets its own copy to change.
ShopCloneOpts importOpts() {
    ShopCloneOpts o;
    o.sourceKind = 1;
    o.sourceMerchantid = "1001";
    o.industryid = "31";
    o.mode = 2;
    o.targetMerchantid = "1002";
    o.parts.insert("stocks", false);
    o.parts.insert("bogus", false);
    o.overwrite = {"hours", "intro", "logo"};
    o.pickSections = {"c11"};
    ShopCloneLoc loc;
    loc.from = "1";
    loc.to = "7";
    loc.build = true;
    loc.name = ShopLabels(QMap<QString, QString>{{"zh", "x"}});
    o.locations = {loc};
    o.newStore = Json{{"kind", 1}};
    return o;
}

TEST(ShopCloneRecordsTest, TheBodyKeepsItsOrderAndSendsWhatEachModeAndKindCarries) {
    const ShopCloneOpts imp = importOpts();
    // Mode 2 goes into an existing store. The unknown part and "logo" are gone, and the overwrite
    // items come in the body's order, not the order given. The location shrinks to from and to,
    // and no new store field appears. Parts that were not set go out as true.
    EXPECT_EQ(imp.toJson().dump(),
              R"({"source":{"kind":1,"merchantid":"1001","industryid":"0"},"target":{"mode":2,"merchantid":"1002"},)"
              R"("parts":{"settings":true,"caps":true,"sections":true,"roles":true,"products":true,"optgroups":true,)"
              R"("cfields":true,"resources":true,"ship_tpls":true,"stocks":false,"pricelists":true,"price_rules":true,)"
              R"("visibility":true},"overwrite":["intro","hours"],"pick":{"sections":["c11"],"products":[],)"
              R"("exclude_products":[]},"locations":[{"from":"1","to":"7"}]})");
    EXPECT_EQ(imp.toJson(QStringLiteral("k1"))["idem"], "k1");
    EXPECT_EQ(imp.sig(), imp.toJson().dump());

    // The same options switched to mode 1 and source kind 2. The leftovers of the import stay set
    // on purpose, to show that toJson() picks by mode and kind and not by what is filled in.
    ShopCloneOpts fresh = importOpts();
    fresh.mode = 1;
    fresh.sourceKind = 2;
    ShopCloneLoc venue;
    venue.build = true;
    venue.place = ShopPlace{};
    venue.place->lat = "3.1";
    ShopCloneLoc skipped;
    skipped.from = "9";
    fresh.locations = {venue, skipped};
    fresh.newStore = Json{{"kind", 1}, {"name", Json{{"zh", "新"}}}, {"tz", "Asia/Kuala_Lumpur"}};
    const Json body = fresh.toJson();
    EXPECT_EQ(body["source"].dump(), R"({"kind":2,"merchantid":"0","industryid":"31"})");
    EXPECT_EQ(body["target"].dump(), R"({"mode":1})");
    // The three overwrite items are still in the options, but a new store has nothing to
    // overwrite.
    EXPECT_EQ(body["overwrite"].dump(), "[]");
    ASSERT_EQ(body["locations"].size(), 2u);
    EXPECT_TRUE(body["locations"][0].contains("place"));
    // The name is sent for a location that is built, even though none was set. The skipped
    // location below sends just from and build.
    EXPECT_TRUE(body["locations"][0].contains("name"));
    EXPECT_FALSE(body["locations"][0].contains("to"));
    EXPECT_EQ(body["locations"][1].dump(), R"({"from":"9","build":false})");
    // The new store's fields follow the locations, at the top.
    QStringList keys;
    for (auto it = body.begin(); it != body.end(); ++it) keys << toQString(it.key());
    EXPECT_EQ(keys, QStringList({"source", "target", "parts", "overwrite", "pick", "locations", "kind", "name", "tz"}));
    // The key must be the last field: its text is 10 characters long and the closing brace adds
    // one, so it starts 11 before the end.
    EXPECT_EQ(fresh.toJson(QStringLiteral("k")).dump().rfind(R"("idem":"k")"),
              fresh.toJson(QStringLiteral("k")).dump().size() - 11);

    // The signature is the check body's text, written without building it.
    ShopCloneOpts odd = fresh;
    // With kind 2 the merchant id would go out as "0" and the odd text below would never reach the
    // body.
    odd.sourceKind = 1;
    // These characters exercise the escaping: quote, backslash, newline and another control
    // character need it, while the others must match whatever dump() writes. The last one takes
    // two UTF-16 units in a QString.
    odd.sourceMerchantid = QString::fromUtf8("a\"b\\c\n\x01\x7f/é中😀");
    odd.pickProducts = {QStringLiteral("1"), QString::fromUtf8("x\ty"), QString()};
    odd.pickSections = {QString::fromUtf8("s\u2028")};
    odd.newStore["name"] = Json{{"zh", "新店"}, {"en", "Quote\""}, {"ms", ""}};
    for (const ShopCloneOpts& o : {imp, fresh, odd}) EXPECT_EQ(o.sig(), o.toJson().dump());
    // A Json object holds a key once, so a signature that simply appended the store's fields would
    // show "pick" twice.
    odd.newStore["pick"] = Json::object();
    EXPECT_EQ(odd.sig(), odd.toJson().dump()) << "a field named like a key of the body";

    ShopCloneOpts other = importOpts();
    EXPECT_EQ(other.sig(), imp.sig());
    other.parts.insert("stocks", true);
    EXPECT_NE(other.sig(), imp.sig());
    // Starting again from fresh options makes sure the picked product alone causes the difference,
    // not the stock flag from before.
    other = importOpts();
    other.pickProducts = {"5"};
    EXPECT_NE(other.sig(), imp.sig());
}

}  // namespace zk::shop_clone_records_test
