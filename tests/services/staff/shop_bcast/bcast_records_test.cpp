// The broadcast records read any value: the value readers' edges, the
// metadata's defaults and labels, texts in their order, the save request in
// key order and the audience's canonical text.
#include "models/staff/admin/shop_bcast_records.h"
#include "services/staff/shop_bcast/bcast_rules.h"

#include <gtest/gtest.h>

#include <limits>

namespace zk::test {

namespace bcast_records_test_detail {

// Keeps object keys in the order written, which the tests on key order below rely on.
Json j(const char* text) { return Json::parse(text); }

TEST(BcastRecords, IdsAndIntegersReadEveryValue) {
    // One JSON value with what the two readers make of it: id is the text from bcastIdOf, empty
    // when the value is no id, and integer is the result of bcastIntOf, 0 when there is no number.
    struct Case {
        const char* value;
        const char* id;
        qint64 integer;
    };
    // Ids keep their digits as written, so "007" stays "007", while zero, negatives and mixed text
    // give an empty id. Fractions are cut toward zero: 12.9 gives 12 and -7.9 gives -7, not -8. A
    // text of 20 digits is still an id, one of 21 is not.
    const Case cases[] = {
        {"0", "", 0},          {"\"0\"", "", 0},       {"-3", "", -3},
        {"\"12a\"", "", 0},    {"12.9", "12", 12},     {"\"007\"", "007", 7},
        {"null", "", 0},       {"true", "", 0},        {"\"123456789012345678901\"", "", 0},
        {"\"12345678901234567890\"", "12345678901234567890", 0},
        {"-7.9", "", -7},      {"\"-4\"", "", -4},     {"[1]", "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bcastIdOf(j(c.value)), QString::fromLatin1(c.id)) << c.value;
        // The prefix includes the opening quote, so it matches just the two long texts. Both
        // exceed the largest qint64, about 9.2e18, and the 0 in their integer column is a filler
        // that is not compared.
        if (QByteArray(c.value).startsWith("\"1234")) continue;  // beyond 64 bits
        EXPECT_EQ(bcastIntOf(j(c.value)), c.integer) << c.value;
    }
}

TEST(BcastRecords, MetadataDefaultsEnumsAndLabels) {
    // A value that is not an object must give empty metadata without throwing: no lists, zero
    // limits, the feature off and no permission granted.
    for (const char* bad : {"[]", "5", "null", "\"x\""}) {
        const BcastMeta m = BcastMeta::fromJson(j(bad));
        EXPECT_TRUE(m.sources.isEmpty() && m.filters.isEmpty() && m.lands.isEmpty() && m.langs.isEmpty()) << bad;
        EXPECT_EQ(m.limits.titleMax + m.limits.maxAudience + m.limits.merchantsMax, 0);
        EXPECT_FALSE(m.enabled);
        EXPECT_FALSE(m.may(QStringLiteral("save")));
    }
    // Mixes good entries with broken ones in the same lists, so the checks below show that a
    // broken entry is dropped or defaulted on its own and does not cost its neighbours.
    const BcastMeta m = BcastMeta::fromJson(j(R"({
        "langs":["", null, 5, "en_US"],
        "enums":{"state":[{"v":"x","label":"X"},{"v":"7","label":"Seven"},{"v":7.9,"label":"Again"},{"v":3,"label":""},5],
                 "param_kind":[{"v":"days","label":"Days"},"int"]},
        "can":{"save":true,"void":1,"pause":"true"},
        "filters":[{"name":"lang","params":"x"},{"name":"age","label":null,"mandatory":true,
                    "params":[{"name":"d","kind":"days","def":null},{"name":"n","kind":"int","def":"4","min":2}]}],
        "limits":{"title_max":"30","max_live_days":7.5},
        "enabled":true})"));
    // The empty text is dropped, but null and 5 are turned into texts and kept, in their original
    // order.
    EXPECT_EQ(m.langs, (QStringList{QStringLiteral("null"), QStringLiteral("5"), QStringLiteral("en_US")}));
    // "x" has no number and the bare 5 is no object, so both are left out. "7" and 7.9 both read
    // as 7, and the duplicate is kept.
    EXPECT_EQ(m.states(), (QList<qint64>{7, 7, 3}));
    // With two entries for 7 the first label wins, so "Again" is not shown.
    EXPECT_EQ(m.stateText(7), QStringLiteral("Seven"));
    // An empty label and a state missing from the list fall back the same way, to "#" and the
    // number.
    EXPECT_EQ(m.stateText(3), QStringLiteral("#3"));
    EXPECT_EQ(m.stateText(9), QStringLiteral("#9"));
    EXPECT_EQ(m.paramKinds(), QStringList{QStringLiteral("days")});
    EXPECT_TRUE(m.may(QStringLiteral("save")));
    // A permission counts just when it is the JSON value true; the number 1 and the text "true" do
    // not grant it.
    EXPECT_FALSE(m.may(QStringLiteral("void")));
    EXPECT_FALSE(m.may(QStringLiteral("pause")));
    // Limits go through the tolerant integer reading: the text "30" gives 30, and 7.5 gives 7.
    EXPECT_EQ(m.limits.titleMax, 30);
    EXPECT_EQ(m.limits.maxLiveDays, 7);
    ASSERT_TRUE(m.filter(QStringLiteral("age")));
    const BcastCondDef& age = *m.filter(QStringLiteral("age"));
    // A null label falls back to the condition's own name.
    EXPECT_EQ(age.label, QStringLiteral("age"));
    EXPECT_TRUE(age.mandatory);
    ASSERT_EQ(age.params.size(), 2);
    // A null default means no default at all, which differs from a default of 0; the text "4" on
    // the next parameter reads as 4.
    EXPECT_FALSE(age.params[0].def.has_value());
    EXPECT_EQ(age.params[1].def, 4);
    EXPECT_EQ(age.params[1].min, 2);
    EXPECT_TRUE(m.filter(QStringLiteral("lang"))->params.isEmpty());
    // Sources and filters are looked up separately, so the name of a filter finds no source.
    EXPECT_FALSE(m.source(QStringLiteral("age")));
}

TEST(BcastRecords, DetailTextsInOrderAndTheirFallbacks) {
    // Covers the fallbacks in one record: a null body, an empty language key, a text that is no
    // object, a default language without a text, and counts given as text or fraction.
    const BcastDetail d = BcastDetail::fromJson(j(R"({"bcastid":"007","texts":{"zh_CN":{"t":"A","b":null},"":{"t":"gone"},
        "en_US":"x","ms_MY":{"t":"M","b":"B"}},"def_lang":"fr","skip_n":{"muted":"3","dup":2.5},"instid":"0",
        "units":{"total":4,"done":1,"failed":1,"canceled":1},"audience":{"src":"x","filters":[{"name":"f","params":[1]}]}})"));
    EXPECT_EQ(d.bcastId, QStringLiteral("007"));
    // Languages keep the order of the JSON rather than being sorted, and the empty key is dropped.
    // en_US stays in the list although its value is no object; it reads as an empty text.
    EXPECT_EQ(d.texts.keys(), (QStringList{QStringLiteral("zh_CN"), QStringLiteral("en_US"), QStringLiteral("ms_MY")}));
    EXPECT_EQ(d.texts.value(QStringLiteral("en_US")), BcastText{});
    EXPECT_EQ(d.textOf(QStringLiteral("ms_MY"))->t, QStringLiteral("M"));
    EXPECT_EQ(d.textOf(QStringLiteral("de"))->t, QStringLiteral("A"));  // no default text either: the first
    // With no texts at all there is nothing to fall back to, so the result is empty.
    EXPECT_FALSE(BcastDetail::fromJson(j("{}")).textOf(QStringLiteral("en_US")));
    ASSERT_EQ(d.skipN.size(), 2);
    EXPECT_EQ(d.skipN[1], (QPair<QString, qint64>{QStringLiteral("dup"), 2}));
    EXPECT_TRUE(d.instId.isEmpty());
    // Done, failed and canceled units all count as finished: (1 + 1 + 1) / 4 = 0.75.
    EXPECT_DOUBLE_EQ(d.units.progress(), 0.75);
    // A source that is no object counts as not chosen, whereas a filter with bad params is kept
    // and its params become an empty object.
    EXPECT_FALSE(d.audience.src);
    ASSERT_EQ(d.audience.filters.size(), 1);
    EXPECT_EQ(d.audience.filters[0].params, Json::object());

    // The counts are listed as total, done, failed, one that progress ignores, and canceled. The
    // row {4, 0, 0, 4, 0} shows the ignored one: four units there still give 0.
    struct Units {
        BcastUnits units;
        double progress;
    };
    // The extreme counts test the order of the arithmetic. For {10, kMin, kMax, 0, 4}, kMin + kMax
    // is -1 and adding 4 gives 3, so progress is 0.3. Bounding each count first would give another
    // result, and adding in plain qint64 could overflow. A total of 0 gives 0 without dividing.
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    // Counts as the server sent them: their plain sum over total, bounded to 0..1 only then, so a
    // negative count takes off what it says; no sum of 64-bit counts overflows on the way.
    for (const Units& u : {Units{{0, 0, 0, 0, 0}, 0.0}, Units{{2, 3, 0, 0, 0}, 1.0}, Units{{4, 0, 0, 4, 0}, 0.0},
                           Units{{10, kMax, 1, 0, 0}, 1.0}, Units{{10, 1, kMax, 0, kMax}, 1.0},
                           Units{{10, -5, 3, 0, 0}, 0.0}, Units{{10, -5, 10, 0, 0}, 0.5}, Units{{10, 7, -2, 5, 0}, 0.5},
                           Units{{10, kMax, 3, 0, -kMax}, 0.3}, Units{{10, kMin, kMin, 0, kMin}, 0.0},
                           Units{{10, kMin, kMax, 0, 4}, 0.3}, Units{{kMax, kMax, kMax, 0, kMax}, 1.0}}) {
        EXPECT_DOUBLE_EQ(u.units.progress(), u.progress) << u.units.total << " " << u.units.done << " " << u.units.failed << " " << u.units.canceled;
    }
}

TEST(BcastRecords, EstimatePageAndSaved) {
    // When under_min is set the count is withheld even though n is present, so a reader must check
    // underMin before taking a missing count for an unknown one.
    const BcastEstimate under = BcastEstimate::fromJson(j(R"({"n":120,"under_min":true})"));
    EXPECT_FALSE(under.count);
    EXPECT_TRUE(under.underMin);
    EXPECT_EQ(BcastEstimate::fromJson(j(R"({"n":"120","exact":true})")).count, 120);
    EXPECT_FALSE(BcastEstimate::fromJson(j(R"({"n":null})")).count);
    EXPECT_TRUE(BcastPage::fromJson(j(R"({"next":"5"})")).items.isEmpty());
    // Each of these cursors reads as no id, so next is empty and paging ends; otherwise a "0"
    // would be sent back as a cursor. The entries are raw JSON with their own quotes, because they
    // are pasted into the text below.
    for (const char* next : {R"("0")", R"("")", R"("n1")", "null"}) {
        const std::string text = std::string(R"({"items":[{"bcastid":1}],"next":)") + next + "}";
        const BcastPage page = BcastPage::fromJson(Json::parse(text));
        EXPECT_EQ(page.items.size(), 1);
        EXPECT_TRUE(page.next.isEmpty()) << next;
    }
    // An answer that is no object gives an empty id and version 0 instead of throwing.
    const BcastSaved saved = BcastSaved::fromJson(j("[]"));
    EXPECT_TRUE(saved.bcastId.isEmpty());
    EXPECT_EQ(saved.ver, 0);
    EXPECT_TRUE(saved.texts.isEmpty());
}

TEST(BcastRecords, SaveRequestInKeyOrder) {
    BcastSaveReq req;
    // copyOf is sent while the request has no bcastId; once the id is set below, copy_of drops out
    // although this field keeps its value.
    req.copyOf = QStringLiteral("55");
    req.texts.insert(QStringLiteral("zh_CN"), {QStringLiteral("T"), QStringLiteral("B")});
    req.texts.insert(QStringLiteral("en_US"), {QStringLiteral("t"), QStringLiteral("b")});
    req.defLang = QStringLiteral("en_US");
    req.landKind = QStringLiteral("shop_home");
    req.audience.filters.append(BcastCond{QStringLiteral("f"), j(R"({"b":1,"a":[]})")});
    req.sendAtMs = 10;
    req.expireAtMs = 20;
    // Without a source the audience has no src key at all. The texts stay in insertion order,
    // zh_CN before en_US, and the filter's params keep b before a.
    EXPECT_EQ(req.toJson().dump(),
              R"({"copy_of":"55","texts":{"zh_CN":{"t":"T","b":"B"},"en_US":{"t":"t","b":"b"}},"def_lang":"en_US",)"
              R"("land":{"kind":"shop_home","ref":"0"},"audience":{"filters":[{"name":"f","params":{"b":1,"a":[]}}]},)"
              R"("send_at_ms":10,"expire_at_ms":20})");
    req.bcastId = QStringLiteral("9");
    req.ver = 3;
    // "00" has to reach the body unchanged: it is a given reference, unlike the "0" that stands
    // for none.
    req.landRef = QStringLiteral("00");
    req.audience.src = BcastCond{QStringLiteral("all"), Json::object()};
    const Json body = req.toJson();
    // For an existing broadcast the id and its version lead the body, ahead of the texts.
    EXPECT_EQ(body.begin().key(), "bcastid");
    EXPECT_EQ(std::next(body.begin()).key(), "ver");
    EXPECT_FALSE(body.contains("copy_of"));
    EXPECT_EQ(body["land"]["ref"], "00");
    EXPECT_EQ(body["audience"].dump(), R"({"src":{"name":"all","params":{}},"filters":[{"name":"f","params":{"b":1,"a":[]}}]})");
}

TEST(BcastRecords, ConditionParamsKeepTheirPlace) {
    const BcastCond c{QStringLiteral("f"), j(R"({"a":1,"b":2})")};
    // withParam returns a changed copy. A known key is replaced where it stands, a new key goes to
    // the end, and the original condition is left as it was.
    EXPECT_EQ(c.withParam(QStringLiteral("a"), 5).params.dump(), R"({"a":5,"b":2})");
    EXPECT_EQ(c.withParam(QStringLiteral("c"), Json::array()).params.dump(), R"({"a":1,"b":2,"c":[]})");
    EXPECT_EQ(c.params.dump(), R"({"a":1,"b":2})");
}

TEST(BcastRecords, FailureArgumentsAsTexts) {
    // Arguments become texts whatever their JSON type, so the number 3 reads as "3". A null
    // argument still leaves its name in the map.
    const BcastFail f = BcastFail::of(Result::fromMap(
        j(R"({"state":-1,"key":"shop.bcast_sensitive","value":{"args":{"lang":"en_US","field":"b","rule":"phone","n":3,"x":null}}})")));
    EXPECT_EQ(f.code, QStringLiteral("shop.bcast_sensitive"));
    EXPECT_EQ(f.lang(), QStringLiteral("en_US"));
    EXPECT_EQ(f.field(), QStringLiteral("b"));
    EXPECT_EQ(f.rule(), QStringLiteral("phone"));
    EXPECT_EQ(f.args.value(QStringLiteral("n")), QStringLiteral("3"));
    EXPECT_TRUE(f.args.contains(QStringLiteral("x")));
    // Arguments that are an array, a value that is no object and a missing value all give empty
    // accessors, so callers can ask for lang, field and rule without checking first.
    for (const char* value : {R"({"state":-1,"key":"k","value":{"args":[1]}})", R"({"state":-1,"key":"k","value":"x"})",
                              R"({"state":-1,"key":"k"})"}) {
        const BcastFail none = BcastFail::of(Result::fromMap(j(value)));
        EXPECT_TRUE(none.field().isEmpty() && none.rule().isEmpty() && none.lang().isEmpty()) << value;
    }
}

TEST(BcastCanon, AudiencesBuiltInAnotherOrderReadTheSame) {
    // The two audiences differ just in the order of keys inside params, at the source and at the
    // filter; every value is the same.
    BcastAudience a{BcastCond{QStringLiteral("buyers"), j(R"({"days":30,"langs":["en"]})")},
                    {BcastCond{QStringLiteral("country"), j(R"({"c":["MY"],"a":1})")}}};
    BcastAudience b{BcastCond{QStringLiteral("buyers"), j(R"({"langs":["en"],"days":30})")},
                    {BcastCond{QStringLiteral("country"), j(R"({"a":1,"c":["MY"]})")}}};
    EXPECT_EQ(bcastAudienceCanon(a), bcastAudienceCanon(b));
    // Keys come out sorted at each level: filters before src, a before c, days before langs. This
    // makes the text fit for comparing audiences, and it is not the order that the save request
    // sends.
    EXPECT_EQ(bcastAudienceCanon(a),
              QStringLiteral(R"({"filters":[{"name":"country","params":{"a":1,"c":["MY"]}}],"src":{"name":"buyers","params":{"days":30,"langs":["en"]}}})"));
    // A single changed value must show in the text, or an edited audience would pass for the same
    // one.
    b.filters[0].params["a"] = 2;
    EXPECT_NE(bcastAudienceCanon(a), bcastAudienceCanon(b));
}

}  // namespace bcast_records_test_detail

}  // namespace zk::test
