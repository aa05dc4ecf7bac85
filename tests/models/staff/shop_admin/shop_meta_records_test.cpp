/*
 * Checks how category metadata, a mall's scope and the capability settings are read from JSON and,
 * where they are saved, written back. A metadata list can be read whole or on demand from a shared
 * reply, and the second way is held to the results of the first. Elements of the wrong kind end in
 * default values, not in errors. The writers are compared as serialized text, so key order is part
 * of what they must keep.
 */
#include "models/staff/shop_admin/shop_caps_records.h"
#include "models/staff/shop_admin/shop_meta_records.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace zk {
namespace shop_meta_records_test {

Json parse(const char* text) { return Json::parse(text); }

TEST(ShopMetaRecords, LenientReadingOfOneCategory) {
    // Each case carries a predicate instead of an expected value because the cases look at
    // different fields. The last member is the text printed when a case fails.
    struct Case {
        const char* json;
        std::function<bool(const ShopMeta&)> holds;
        const char* what;
    };
    // Codes outside the known range fall back to 0, as status 5 and view mode 4 do. Flags accept
    // the JSON true and the number 1 but refuse the texts "1" and "true". A template of "0" is
    // emptied, whereas a pack of "0" stays as text, so hasPack() is the way to ask whether there
    // is one.
    const Case cases[] = {
        {R"({"template":"0"})", [](const ShopMeta& m) { return m.tmpl.isEmpty(); }, "template \"0\" is none"},
        {R"({"template":0})", [](const ShopMeta& m) { return m.tmpl.isEmpty(); }, "template 0 is none"},
        {R"({"template":"12"})", [](const ShopMeta& m) { return m.tmpl == "12"; }, "a template id stays"},
        {R"({"version":""})", [](const ShopMeta& m) { return m.version == "0"; }, "empty version is 0"},
        {R"({})", [](const ShopMeta& m) { return m.version == "0"; }, "absent version is 0"},
        {R"({"version":7})", [](const ShopMeta& m) { return m.version == "7"; }, "number version as text"},
        {R"({"cap_pack":"0"})", [](const ShopMeta& m) { return m.capPack == "0" && !m.hasPack(); }, "pack 0 kept, no pack"},
        {R"({"status":5})", [](const ShopMeta& m) { return m.status == 0; }, "status 5 is 0"},
        {R"({"status":"x"})", [](const ShopMeta& m) { return m.status == 0; }, "status x is 0"},
        {R"({"status":"2"})", [](const ShopMeta& m) { return m.status == 2; }, "status text 2"},
        {R"({"status":1.9})", [](const ShopMeta& m) { return m.status == 1; }, "status cut toward zero"},
        {R"({"view_mode":4})", [](const ShopMeta& m) { return m.viewMode == 0; }, "view mode 4 is 0"},
        {R"({"view_mode":"3"})", [](const ShopMeta& m) { return m.viewMode == 3; }, "view mode text 3"},
        {R"({"sensitive":1})", [](const ShopMeta& m) { return m.sensitive; }, "flag 1 is true"},
        {R"({"sensitive":"1"})", [](const ShopMeta& m) { return !m.sensitive; }, "flag text 1 is false"},
        {R"({"sensitive":"true"})", [](const ShopMeta& m) { return !m.sensitive; }, "flag text true is false"},
        {R"({"banned":true})", [](const ShopMeta& m) { return m.banned; }, "flag true"},
        {R"({"forms":["1",2,null]})", [](const ShopMeta& m) { return m.forms == QStringList{"1", "2", ""}; }, "forms as texts"},
        {R"({"forms":"1"})", [](const ShopMeta& m) { return m.forms.isEmpty(); }, "forms not a list"},
        {R"([1,2])", [](const ShopMeta& m) { return m.dictitem.isEmpty() && m.version == "0"; }, "not a map"},
    };
    for (const Case& c : cases) EXPECT_TRUE(c.holds(ShopMeta::fromJson(parse(c.json)))) << c.what;
}

TEST(ShopMetaRecords, ListGroupsMetasAndBansByCategory) {
    // The text "5" and the number 5 name the same category, so the two records compete for one
    // key. A ban without a category is filed under the empty id, and bans keep the order of the
    // reply within their category.
    const ShopMetaList list = ShopMetaList::fromJson(parse(R"({
        "image_base":"https://img/",
        "metas":[{"dictitem":"5","status":1},{"dictitem":5,"status":2},"junk"],
        "bans":[{"dictitem":"5","country":"MY","side":1},{"country":"SG","side":2},{"dictitem":"5","country":"TH","side":"2"}]})"));
    EXPECT_EQ(list.imageBase, "https://img/");
    EXPECT_EQ(list.metaOf("5").status, 2);  // the later element wins
    EXPECT_EQ(list.bansOf("5"), (QList<ShopBan>{{"MY", 1}, {"TH", 2}}));
    EXPECT_EQ(list.bansOf(""), (QList<ShopBan>{{"SG", 2}}));
    // An unlisted category gives a default record that already carries the id asked for, so the
    // caller need not fill it in.
    const ShopMeta fresh = list.metaOf("9");
    EXPECT_EQ(fresh.dictitem, "9");
    EXPECT_EQ(fresh.version, "0");
    EXPECT_TRUE(list.bansOf("9").isEmpty());
}

// Read where the reply holds it, a category's metadata when first asked for: as the
// whole reading gives it, the same record on every look from any copy, and the reply
// kept no longer than the last copy.
TEST(ShopMetaRecords, AListReadOnDemandHoldsItsReplyAndReadsAsTheWholeReading) {
    const char* text = R"({"metas":[{"dictitem":"5","status":1,"min_age":18,"forms":["physical"]},
        {"dictitem":5,"status":2,"sensitive":1},{"dictitem":"7","template":"12","view_mode":"3"},"junk"],
        "bans":[{"dictitem":"7","country":"MY","side":1}]})";
    const ShopMetaList whole = ShopMetaList::fromJson(parse(text));
    auto reply = std::make_shared<const Json>(parse(text));
    // The weak pointer watches the reply without keeping it alive, so the checks below can tell
    // whether some list still owns it.
    const std::weak_ptr<const Json> held = reply;
    std::optional<ShopMetaList> shared = ShopMetaList::fromJsonShared(reply, *reply);
    // The test gives up its own reference here. From now on the reply lives only through the list,
    // and every later lookup depends on that.
    reply.reset();
    // The address is kept, not just the value, for the identity checks further down.
    const ShopMeta* seven = shared->find("7");
    ASSERT_NE(seven, nullptr);
    // The ids cover a repeated category, a single one and two with no metadata. For the last two,
    // both lists must also agree on whether find() returns null.
    for (const QString& id : {QStringLiteral("5"), QStringLiteral("7"), QStringLiteral(""), QStringLiteral("9")}) {
        EXPECT_EQ(shared->metaOf(id), whole.metaOf(id)) << qPrintable(id);
        EXPECT_EQ(shared->find(id) == nullptr, whole.find(id) == nullptr) << qPrintable(id);
    }
    EXPECT_TRUE(shared->hasBans("7"));
    // Pointer equality proves more than equal values: looking up other categories in between must
    // neither read this record again nor move it.
    EXPECT_EQ(shared->find("7"), seven) << "read once";
    // A copy shares the records already read. After the original is destroyed, the copy still
    // returns the same address, so pointers from find() outlive the list they came from as long as
    // a copy remains.
    ShopMetaList copy = *shared;
    shared.reset();
    EXPECT_FALSE(held.expired()) << "a copy still reads from it";
    EXPECT_EQ(copy.find("7"), seven);
    EXPECT_EQ(copy.metaOf("5").status, 2);  // the later element wins, read after the first copy went
    { const ShopMetaList last = std::move(copy); }
    // The moved-to list died at its closing brace. The reply can be gone only because the
    // moved-from copy gave up its share as well.
    EXPECT_TRUE(held.expired());
}

TEST(ShopMetaRecords, SaveBodyInKeyOrderAndStatusOnlyWhenChanged) {
    ShopMeta m = ShopMeta::fromJson(parse(
        R"({"dictitem":"7","image":"k1","template":"3","cap_pack":"4","caps_deny":["x"],"status":1,
            "sensitive":1,"min_age":18,"forms":["physical"],"banned":false,"view_mode":2,"version":"9"})"));
    // Template, pack and denied capabilities are set on the record yet do not appear in this body.
    // The flag that arrived as 1 leaves as true, and the status, when asked for, comes first.
    EXPECT_EQ(m.saveBody(true).dump(),
              R"({"status":1,"dictitem":"7","image":"k1","sensitive":true,"min_age":18,"forms":["physical"],)"
              R"("banned":false,"view_mode":2,"version":"9"})");
    EXPECT_FALSE(m.saveBody(false).contains("status"));
    // An empty text clears the template while the absent third argument leaves the denied
    // capabilities alone, so "clear" and "keep" must not be confused by a caller.
    const ShopMeta next = m.copyWith(QStringLiteral("10"), QString(), std::nullopt, QStringLiteral("8"));
    EXPECT_EQ(next.version, "10");
    EXPECT_TRUE(next.tmpl.isEmpty());
    EXPECT_EQ(next.capsDeny, QStringList{"x"});
    EXPECT_EQ(next.capPack, "8");
}

TEST(ShopMetaRecords, MallScopeFlagsAndRoot) {
    // The root id is trimmed before the zero check, so " 0 " means no root. The version is kept as
    // raw JSON of whatever shape, and is null when the reply has none.
    const ShopMallScope s = ShopMallScope::fromJson(parse(R"({"root_catid":" 0 ","root_banned":1,"root_missing":true,"version":{"v":3}})"));
    EXPECT_TRUE(s.rootCatid.isEmpty());
    EXPECT_FALSE(s.rootBanned);  // only the JSON true counts
    EXPECT_TRUE(s.rootMissing);
    EXPECT_EQ(s.version.dump(), R"({"v":3})");
    EXPECT_TRUE(ShopMallScope::fromJson(parse("{}")).version.is_null());
    EXPECT_EQ(ShopMallScope::fromJson(parse(R"({"root_catid":12})")).rootCatid, "12");
}

TEST(ShopMetaRecords, MinimumAgeText) {
    // The flag says whether the text is acceptable, which the function reports by returning no
    // error. Surrounding spaces, a plus sign and a leading zero pass, a space between digits does
    // not, and 100 is the first value too large. Empty text is an error, not "no minimum".
    const std::pair<const char*, bool> cases[] = {
        {" 18 ", true}, {"99", true}, {"0", true}, {"+5", true}, {"05", true},
        {"100", false}, {"-1", false}, {"abc", false}, {"", false}, {"1.5", false}, {"1 8", false},
    };
    for (const auto& [text, ok] : cases) EXPECT_EQ(!shopMinAgeError(QString::fromUtf8(text)), ok) << text;
    EXPECT_EQ(shopMinAgeError(QStringLiteral("100")).value_or(QString()), "shop_err_min_age");
}

TEST(ShopMetaRecords, StatusCodes) {
    // Reading and labelling both fold unknown codes to 0: 3 reads as 0, and 7 gets the label of 0.
    // A label key is therefore produced even for a code nobody listed.
    EXPECT_EQ(ShopCatStatus::of(parse("\"2\"")), 2);
    EXPECT_EQ(ShopCatStatus::of(parse("3")), 0);
    EXPECT_EQ(ShopCatStatus::label(7), "shop_cat_status_0");
    EXPECT_EQ(ShopCatStatus::label(1), "shop_cat_status_1");
}

TEST(ShopCapsRecords, ReadsRulesReviewAndWritesInKeyOrder) {
    const AdminCaps caps = AdminCaps::fromJson(parse(R"({
        "off":[{"cap":"cod","countries":["my",null,"SG"]},"junk",{"cap":"tips"}],
        "review":{"sample_bp":"250","sample_daily_max":40,"new_store_count":3.7,"keyword_review":1},
        "caps":[{"code":"cod","name":"Cash"},{"code":"tips"},7],
        "version":5})"));
    // The stray text still becomes a blank rule, so three elements give three rules and later
    // indexes stay aligned with the reply.
    ASSERT_EQ(caps.off.size(), 3);
    // Country codes are upper-cased while reading, and a null among them stays as an empty entry.
    EXPECT_EQ(caps.off[0].countries, (QStringList{"MY", "", "SG"}));
    EXPECT_TRUE(caps.off[1].cap.isEmpty());
    EXPECT_TRUE(caps.off[2].countries.isEmpty());
    EXPECT_EQ(caps.review.sampleBp, 250);
    EXPECT_EQ(caps.review.newStoreCount, 3);
    // The number 1 is not enough for this flag, unlike the sensitive flag of a category.
    EXPECT_FALSE(caps.review.keywordReview);
    EXPECT_EQ(caps.caps, (QList<ShopCapName>{{"cod", "Cash"}, {"tips", ""}, {"", ""}}));
    EXPECT_EQ(caps.version, "5");
    // Writing uses the normalized values, so a round trip is not verbatim: "my" goes out as "MY"
    // and null as "".
    EXPECT_EQ(caps.off[0].toJson().dump(), R"({"cap":"cod","countries":["MY","","SG"]})");
    EXPECT_EQ(caps.review.toJson().dump(),
              R"({"sample_bp":250,"sample_daily_max":40,"new_store_count":3,"keyword_review":false})");
}

}  // namespace shop_meta_records_test
}  // namespace zk
