// The catalogue records' lenient readers and writers: defaults for missing and
// mistyped values, the unit's own flag and integer rules, a page appended
// without repeats, the query's key and equality, the description shown for a
// language, the preview's media and map-only labels, the submission's null
// keys, a "use" outcome's ok, a submission's note and the barcode check.
#include "models/shop/catalog/shop_catalog.h"

#include <gtest/gtest.h>

namespace zk::shop_catalog_test {

// Flattens a page to its ids, so that one comparison checks order, repeats and count together.
QStringList ids(const ShopCatalogPage& page) {
    QStringList out;
    for (const ShopCatalogItem& i : page.items) out << i.catalogid;
    return out;
}

// Builds the page through fromJson rather than by setting fields, so the append test works on
// pages as the reader produces them.
ShopCatalogPage pageOf(QStringList catalogids, QString next) {
    Json items = Json::array();
    for (const QString& id : catalogids) items.push_back(Json{{"catalogid", toStd(id)}});
    return ShopCatalogPage::fromJson(Json{{"items", items}, {"next", toStd(next)}});
}

TEST(ShopCatalogRecords, AnItemReadsEveryValueLeniently) {
    // Nearly every value arrives in a type other than its field's: ids and prices as numbers,
    // counters as text or a fraction. Each field converts on its own, so the unreadable uses gives
    // 0 without spoiling its neighbours.
    const ShopCatalogItem full = ShopCatalogItem::fromJson(Json{{"catalogid", 5001},
                                                                {"ver", "7"},
                                                                {"title", "Tea"},
                                                                {"cover", Json{{"k", "c.png"}}},
                                                                {"ref_price", 1890},
                                                                {"skus_n", 2.9},
                                                                {"tier", "1"},
                                                                {"uses", "x"},
                                                                {"used_by_me", 9100001}});
    EXPECT_EQ(full.catalogid, "5001");
    EXPECT_EQ(full.ver, 7);
    EXPECT_EQ(full.title, "Tea");
    ASSERT_TRUE(full.cover);
    EXPECT_EQ(full.cover->k, "c.png");
    EXPECT_EQ(full.refPrice, "1890");
    EXPECT_EQ(full.skusN, 2) << "a fraction is cut toward zero";
    EXPECT_EQ(full.tier, 1) << "a text of digits";
    EXPECT_EQ(full.uses, 0);
    EXPECT_TRUE(full.usedBefore());

    // Null, a number, an array and a map with unusable values must each yield a record of defaults
    // instead of throwing. The last one also shows that a cover whose k is empty counts as no
    // cover at all.
    for (const Json& odd : {Json(), Json(5), Json::array({1}), Json{{"tier", nullptr}, {"cover", Json{{"k", ""}}}}}) {
        const ShopCatalogItem i = ShopCatalogItem::fromJson(odd);
        EXPECT_EQ(i.catalogid, "");
        EXPECT_EQ(i.tier, 2) << "absent or null: a shared product";
        EXPECT_FALSE(i.cover);
        EXPECT_FALSE(i.usedBefore());
    }
    // Both the empty text and "0" mean no earlier product, so code that tests only for emptiness
    // would report a use that never happened.
    for (const char* none : {"", "0"})
        EXPECT_FALSE(ShopCatalogItem::fromJson(Json{{"used_by_me", none}}).usedBefore()) << none;
}

TEST(ShopCatalogRecords, FlagsAreTrueOnlyForTrueOneAndTheTextOne) {
    struct Case {
        Json value;
        bool flag;
    };
    // The number 1.0 equals 1 and passes, but the text "true" and the number 2 do not. A general
    // truthiness test would wrongly accept both of them.
    const Case cases[] = {{true, true}, {1, true},       {"1", true},    {1.0, true}, {false, false},
                          {0, false},   {"true", false}, {"yes", false}, {2, false},  {nullptr, false}};
    // Two different records run through the same table, so the flag rule cannot change in one of
    // them unnoticed.
    for (const Case& c : cases) {
        EXPECT_EQ(ShopCatalogMine::fromJson(Json{{"can_withdraw", c.value}}).canWithdraw, c.flag) << c.value.dump();
        EXPECT_EQ(ShopCatalogSubmitPreview::fromJson(Json{{"has_draft", c.value}}).hasDraft, c.flag) << c.value.dump();
    }
}

TEST(ShopCatalogRecords, AppendKeepsTheFirstOfEachIdAndTakesTheNextCursor) {
    const ShopCatalogPage first = pageOf({"a", "b"}, "c2");
    // This page repeats b from the first page and holds c twice. Appending skips b because it is
    // already held, takes c once and then d, which gives a, b, c, d.
    const ShopCatalogPage next = pageOf({"b", "c", "c", "d"}, "c6");
    const ShopCatalogPage joined = first.append(next);
    EXPECT_EQ(ids(joined), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(joined.next, "c6");
    EXPECT_EQ(ids(first), QStringList({"a", "b"})) << "neither page changes";
    // The repeated c must still be in the argument: repeats are left out of the joined page, not
    // removed from the source.
    EXPECT_EQ(next.items.size(), 4);
    // The cursor comes from the appended page even when that page brings no items, so "c2" gives
    // way to the empty text. Keeping the old cursor would hide that the list has ended.
    EXPECT_EQ(first.append(pageOf({}, "")).next, "") << "the end";
}

TEST(ShopCatalogRecords, AQueryIsItsKey) {
    const ShopCatalogQuery empty;
    // Every field keeps its own labelled slot even when empty, so the same text used as a keyword
    // and as a category gives two different keys.
    EXPECT_EQ(empty.key(), "k=|c=|b=|f=|t=");
    EXPECT_FALSE(empty.searching());
    // The arguments of copyWith are positional: keyword, category, barcode, form, tier. A nullopt
    // leaves the field as it was, while an empty string is a value of its own.
    const ShopCatalogQuery tea = empty.copyWith(QStringLiteral("tea"));
    EXPECT_EQ(tea.key(), "k=tea|c=|b=|f=|t=");
    EXPECT_TRUE(tea.searching());
    EXPECT_TRUE(empty.copyWith(std::nullopt, std::nullopt, QStringLiteral("955")).searching())
        << "a barcode searches too";
    EXPECT_FALSE(empty.copyWith(std::nullopt, QStringLiteral("12")).searching()) << "a category browses";
    const ShopCatalogQuery t1 =
        tea.copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("1"));
    EXPECT_NE(t1, tea) << "only the tier differs";
    EXPECT_EQ(t1, (ShopCatalogQuery{"tea", "", "", "", "1"}));
    // Equal queries built by different routes must hash alike, or a hashed container would miss an
    // entry it already holds.
    EXPECT_EQ(qHash(t1), qHash((ShopCatalogQuery{"tea", "", "", "", "1"})));
    EXPECT_EQ(t1.copyWith(std::nullopt, QStringLiteral("7")).keyword, "tea") << "an omitted field stays";
    // All five fields are written even when empty, in a fixed order. Sorted keys would put barcode
    // first, so this text also depends on Json keeping insertion order.
    EXPECT_EQ(empty.toJson().dump(), R"({"keyword":"","category":"","barcode":"","form":"","tier":""})");
}

TEST(ShopCatalogRecords, TheDetailReadsItsDocumentAndPicksTheDescriptionShown) {
    // One reply mixes map labels, plain texts and stray elements at several depths, so the checks
    // below show which lists drop a bad element and which keep it.
    const Json reply{
        {"catalogid", "5001"},
        {"tier", 1},
        {"doc",
         Json{{"title", Json{{"zh", "乌龙茶"}}},
              {"subtitle", "plain"},
              {"media", Json::array({Json{{"k", "1.png"}}, Json{{"k", ""}}, 7, Json{{"k", "2.png"}, {"t", 2}}})},
              {"specs", Json::array({Json{{"name", Json{{"en", "Size"}}},
                                          {"values", Json::array({Json{{"name", Json{{"en", "S"}}}}, 3})}}})},
              {"optgroups", Json::array({Json{{"key", "sweet"}, {"options", Json::array({Json{{"name", "Less"}}})}}})},
              {"desc", Json{{"en", Json::array({Json{{"t", "p"}, {"text", "Hello"}}})}, {"ms", "not a list"}}}}},
        {"attr_view", Json::array({Json{{"key", "cert"}, {"value", Json::array({"Halal", 22000})}},
                                   Json{{"key", "w"}, {"value", 250}, {"unit", "g"}}})},
        {"skus_view", Json::array({Json{{"spec_key", "1:1"}, {"label", "S"}, {"ref_price", "100"}}})}};
    const ShopCatalogDetail d = ShopCatalogDetail::fromJson(reply);
    EXPECT_EQ(d.item.catalogid, "5001");
    EXPECT_EQ(d.item.tier, 1);
    EXPECT_EQ(d.title.of("zh"), "乌龙茶");
    EXPECT_EQ(d.subtitle.of("zh"), "plain") << "a detail's title or subtitle may be a plain text";
    // Of the four elements, the one with an empty k and the bare 7 are dropped. The second kept
    // element is therefore 2.png, the only one that sends its own t.
    ASSERT_EQ(d.media.size(), 2) << "elements without a key are skipped";
    EXPECT_EQ(d.media[1].t, 2);
    ASSERT_EQ(d.specs.size(), 1);
    // Unlike media, the stray 3 among the spec values stays as an empty label. Dropping it would
    // shift the position of any value after it.
    ASSERT_EQ(d.specs[0].values.size(), 2);
    EXPECT_TRUE(d.specs[0].values[1].isEmpty());
    ASSERT_EQ(d.optGroups.size(), 1);
    EXPECT_EQ(d.optGroups[0].options[0].name.of("zh"), "Less");
    EXPECT_TRUE(d.desc.contains("en"));
    EXPECT_FALSE(d.desc.contains("ms")) << "a language only with a list";
    ASSERT_EQ(d.attrs.size(), 2);
    // A list value is joined with a comma and a space, its number turned into text on the way. The
    // next attribute shows that the unit "g" is not added to the value.
    EXPECT_EQ(d.attrs[0].value, QStringLiteral("Halal, 22000"));
    EXPECT_EQ(d.attrs[1].value, "250");
    EXPECT_EQ(d.skus[0].specKey, "1:1");

    // Candidates ms, the source language zh, then zh, en, ms: the English blocks.
    EXPECT_EQ(d.sourceLang(), "zh");
    ASSERT_EQ(d.descFor("ms").size(), 1);
    EXPECT_EQ(d.descFor("ms")[0].text, "Hello");
    // This call has to name the language whose blocks descFor returned, so both must go through
    // the candidates in the same order.
    EXPECT_EQ(d.descLangFor("ms"), "en");
    EXPECT_TRUE(ShopCatalogDetail::fromJson(Json::object()).descFor("en").isEmpty());
    EXPECT_EQ(ShopCatalogDetail::fromJson(Json::object()).sourceLang(), "");
    EXPECT_EQ(ShopCatalogDetail::fromJson(Json::object()).descLangFor("ms"), "ms") << "none: the language asked";
}

TEST(ShopCatalogRecords, ThePreviewTakesMapLabelsOnlyAndSkipsKeylessMedia) {
    // This reader is stricter than the detail's: labels must be maps, and media becomes a map by
    // key instead of a list.
    const ShopCatalogSubmitPreview p = ShopCatalogSubmitPreview::fromJson(Json{
        {"live_rev", 3},
        {"title", "plain"},
        {"subtitle", Json{{"en", "Sub"}}},
        {"blocks", Json{{"zh", Json::array({Json{{"t", "p"}, {"text", "x"}}})}, {"en", 5}}},
        {"media", Json::array({Json{{"key", ""}, {"url", "u0"}}, Json{{"key", "a"}, {"url", "u1"}, {"exp_ms", "1700"}},
                               Json{{"key", "b"}, {"url", nullptr}, {"exp_ms", 17.9}}, "junk",
                               Json{{"key", "a"}, {"url", "u2"}, {"exp_ms", 5}}})},
        {"skus", Json::array({Json{{"skuid", 11}, {"spec", 42}, {"barcode", "955"}},
                              Json{{"skuid", "12"}, {"spec", "Red"}}})}});
    EXPECT_EQ(p.liveRev, 3);
    EXPECT_TRUE(p.title.isEmpty()) << "a plain text is not taken";
    EXPECT_EQ(p.subtitle.of("en"), "Sub");
    EXPECT_TRUE(p.blocks.contains("zh"));
    // The value for en is 5 and not a list, so the language gets no entry at all rather than an
    // empty one.
    EXPECT_FALSE(p.blocks.contains("en"));
    // Five elements leave two entries: the empty key and "junk" are skipped, and the two elements
    // with key a share one entry.
    ASSERT_EQ(p.media.size(), 2);
    EXPECT_EQ(p.media["a"].url, "u2") << "a later element replaces an earlier one";
    // The later element replaces the whole entry, so the expiry is 5 and the 1700 sent with the
    // first a is gone.
    EXPECT_EQ(p.media["a"].expMs, 5);
    // The element sends nothing for the thumbnail, so th falls back to the key and thUrl to the
    // url, here "a" and "u2".
    EXPECT_EQ(p.media["a"].th, "a");
    EXPECT_EQ(p.media["a"].thUrl, "u2");
    EXPECT_EQ(p.media["b"].expMs, 17) << "a fraction is cut";
    EXPECT_EQ(p.media["b"].url, "");
    // The text expiry needs a preview of its own, because above the second a overwrites the entry
    // that carried "1700".
    EXPECT_EQ(ShopCatalogSubmitPreview::fromJson(Json{{"media", Json::array({Json{{"key", "c"}, {"exp_ms", "1700"}}})}})
                  .media["c"]
                  .expMs,
              1700)
        << "a text of digits is parsed";
    ASSERT_EQ(p.skus.size(), 2);
    EXPECT_EQ(p.skus[0].skuid, "11");
    // Two text rules meet in one record: the numeric skuid 11 becomes "11", while a numeric spec
    // reads as empty.
    EXPECT_EQ(p.skus[0].spec, "") << "numbers are not converted";
    EXPECT_EQ(p.skus[1].spec, "Red");
    EXPECT_TRUE(ShopCatalogSubmitPreview::fromJson(Json{{"blocks", "x"}}).blocks.isEmpty());
}

TEST(ShopCatalogRecords, TheSubmissionWritesItsKeysInOrderWithNullsForTheUnchanged) {
    ShopCatalogSubmit fresh;
    fresh.merchantid = "1001";
    fresh.productid = "9100001";
    fresh.rev = 3;
    // The catalogid "0" marks a new entry. The version set on the next line is then left out of
    // the output, although the field holds "4".
    fresh.catalogid = "0";
    fresh.version = "4";
    fresh.barcodes = {{"11", "ABC-1"}};
    fresh.ackPlatform = true;
    // Comparing the whole text fixes the key order and shows that unset labels and description go
    // out as null instead of being omitted.
    EXPECT_EQ(fresh.toJson().dump(),
              R"({"merchantid":"1001","productid":"9100001","rev":3,"catalogid":"0","title":null,"subtitle":null,)"
              R"("desc":null,"barcodes":{"11":"ABC-1"},"ack_platform":true})")
        << "a new entry carries no version";

    ShopCatalogSubmit again = fresh;
    // With a real catalogid the version is written, in its place between catalogid and title.
    again.catalogid = "6001";
    again.barcodes.clear();
    again.title = ShopLabels({{"en", " Tea "}});
    again.desc = ShopCatalogDesc{{"zh", {ShopDescBlock{"p", "x", std::nullopt}}}};
    const Json j = again.toJson();
    EXPECT_EQ(j["version"], "4");
    // The text is trimmed, and all three languages are written once a label is set, so zh and ms
    // go out as empty strings.
    EXPECT_EQ(j["title"].dump(), R"({"zh":"","en":"Tea","ms":""})");
    EXPECT_TRUE(j["subtitle"].is_null());
    // The block's third part is nullopt and leaves no key behind, so only t and text are written.
    EXPECT_EQ(j["desc"].dump(), R"({"zh":[{"t":"p","text":"x"}]})");
    // Cleared barcodes give an empty map and not null, unlike an unset title or description.
    EXPECT_EQ(j["barcodes"].dump(), "{}");
    // Walking the keys checks their order for the form that carries a version, which the full text
    // above does not cover.
    QStringList keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys << QString::fromStdString(it.key());
    EXPECT_EQ(keys, QStringList({"merchantid", "productid", "rev", "catalogid", "version", "title", "subtitle", "desc",
                                 "barcodes", "ack_platform"}));
}

TEST(ShopCatalogRecords, UseItemsAndTheirResults) {
    // The pair for 1:2 stands before 1:1, so a container that sorts its keys would fail here. The
    // empty price is still written.
    ShopCatalogUseItem item{"5001", 3, {"s1"}, "", {{"1:2", "1500"}, {"1:1", "900"}}};
    EXPECT_EQ(item.toJson().dump(), R"({"catalogid":"5001","ver":3,"sections":["s1"],"price":"",)"
                                    R"("skus":[{"spec_key":"1:2","price":"1500"},{"spec_key":"1:1","price":"900"}]})")
        << "SKU prices in the order given";

    struct Case {
        Json value;
        bool ok;
    };
    // Success needs both a real product id and an empty key: an id beside a conflict key fails,
    // and so does "0" or an empty id without any error.
    const Case cases[] = {{Json{{"productid", "123"}, {"key", ""}}, true},
                          {Json{{"productid", "123"}, {"key", "shop.conflict"}}, false},
                          {Json{{"productid", "0"}, {"key", ""}}, false},
                          {Json{{"productid", ""}}, false}};
    for (const Case& c : cases) EXPECT_EQ(ShopCatalogUseResult::fromJson(c.value).ok(), c.ok) << c.value.dump();
    // The stray 3 becomes a default record instead of being dropped, so each result keeps the
    // position it had in the reply.
    const QList<ShopCatalogUseResult> list = ShopCatalogUseResult::listOf(
        Json{{"items",
              Json::array(
                  {Json{{"catalogid", "1"}, {"violations", Json::array({Json{{"path", "p"}, {"key", "k"}}})}}, 3})}});
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].violations.size(), 1);
    EXPECT_EQ(list[1].catalogid, "") << "an element that is no map reads as defaults";
    EXPECT_TRUE(ShopCatalogUseResult::listOf(Json{{"items", "x"}}).isEmpty());
    EXPECT_TRUE(ShopCatalogUseResult::listOf(Json::array()).isEmpty());
}

TEST(ShopCatalogRecords, ASubmissionsNoteAndPage) {
    // Both states carry the same reason_text, so any difference between their notes comes from the
    // state and from reject_text alone.
    const Json base{{"catalogid", "6001"}, {"reason_text", "Policy"}, {"version", 4}, {"can_resubmit", "1"}};
    Json s3 = base;
    s3["state"] = 3;
    Json s4 = base;
    s4["state"] = 4;
    Json rejected = s4;
    rejected["reject_text"] = "Wrong barcode";
    EXPECT_EQ(ShopCatalogMine::fromJson(s3).note(), "Policy");
    // State 4 reads reject_text only. Without it the note is empty, even though reason_text holds
    // "Policy", which state 3 does show.
    EXPECT_EQ(ShopCatalogMine::fromJson(s4).note(), "");
    EXPECT_EQ(ShopCatalogMine::fromJson(rejected).note(), "Wrong barcode");
    const ShopCatalogMine m = ShopCatalogMine::fromJson(s3);
    // The nested item is read from the same flat map as the submission's own fields, not from a
    // sub-object.
    EXPECT_EQ(m.item.catalogid, "6001");
    EXPECT_EQ(m.version, "4");
    EXPECT_TRUE(m.canResubmit);
    const ShopCatalogMinePage page =
        ShopCatalogMinePage::fromJson(Json{{"items", Json::array({s3, s4})}, {"next", "c2"}});
    EXPECT_EQ(page.items.size(), 2);
    EXPECT_EQ(page.next, "c2");
}

TEST(ShopCatalogRecords, BarcodesAreLettersDigitsAndHyphensUpTo32) {
    struct Case {
        QString code;
        bool ok;
    };
    // An empty code passes, so a missing barcode is no error. "ABC\n" guards the end of the check,
    // since a pattern ending in $ can match before a final newline. The last case holds digits
    // outside ASCII, which a Unicode-aware digit test would let through.
    const Case cases[] = {{"", true},
                          {"ABC-123", true},
                          {"9556000000501", true},
                          {QString(32, QLatin1Char('7')), true},
                          {QString(33, QLatin1Char('7')), false},
                          {"12 34", false},
                          {"AB_12", false},
                          {"ABC\n", false},
                          {QString::fromUtf8("١٢٣"), false}};
    for (const Case& c : cases) EXPECT_EQ(shopCatalogBarcodeOk(c.code), c.ok) << c.code.toStdString();
}

}  // namespace zk::shop_catalog_test
