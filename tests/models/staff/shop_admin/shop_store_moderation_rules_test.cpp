// The store moderation's pure rules: the lenient readers of a store's row and
// detail, the list filter and its count, the index card's count and
// millisecond readers, and the official store's checks and body.
#include "models/staff/shop_admin/shop_index_status.h"
#include "models/staff/shop_admin/shop_official_draft.h"
#include "models/staff/shop_admin/shop_store_records.h"

#include <gtest/gtest.h>

#include <functional>

namespace zk {
namespace shop_store_moderation_rules_test {

Json parse(const char* text) { return Json::parse(text); }

TEST(ShopStoreModerationRules, TheFilterCopiesWhatIsGivenAndCountsItsActiveGroups) {
    const ShopStoreFilter def;
    EXPECT_EQ(def.activeCount(), 0);
    const ShopStoreFilter kind = def.copy(3);
    // The neutral state is -1, not 0, because 0 is a state one can filter by. The other groups are
    // neutral at 0 or false.
    EXPECT_EQ(kind, (ShopStoreFilter{3, -1, 0, false}));
    EXPECT_EQ(kind.activeCount(), 1);
    // The arguments of copy() run in a different order from the members: the state comes last here
    // but second in the braces below. With 3, 0, 10 and true all set, four groups count.
    const ShopStoreFilter all = kind.copy({}, true, 10, 0);  // state 0 is a real state, not "every"
    EXPECT_EQ(all, (ShopStoreFilter{3, 0, 10, true}));
    EXPECT_EQ(all.activeCount(), 4);
    EXPECT_EQ(all.copy().activeCount(), 4);
    // Passing each neutral value brings back the default filter, the only way shown here to clear
    // a group, since omitted arguments keep theirs.
    EXPECT_EQ(all.copy(0, false, 0, -1), def);
}

TEST(ShopStoreModerationRules, RowsAndDetailsReadLeniently) {
    const ShopStoreRow odd = ShopStoreRow::fromJson(parse(R"("x")"));
    EXPECT_TRUE(odd.merchantid.isEmpty() && odd.name.isEmpty() && odd.kind == 0 && odd.createMs == 0);
    // Ids sent as numbers become text, numbers sent as text become integers, and the state 2.9 is
    // cut to 2.
    const ShopStoreRow row = ShopStoreRow::fromJson(parse(
        R"({"merchantid":1001,"kind":"3","name":"Kopi","owner_sn":42,"state":2.9,"vis":1,"country":"MY","create_ms":"17"})"));
    EXPECT_EQ(row.merchantid, QStringLiteral("1001"));
    EXPECT_EQ(row.kind, 3);
    EXPECT_EQ(row.ownerSn, QStringLiteral("42"));
    EXPECT_EQ(row.state, 2);
    EXPECT_EQ(row.createMs, 17);

    struct Case {
        const char* json;
        qint64 staff;
    };
    const Case counts[] = {{R"({"staff_count":12})", 12}, {R"({"staff_count":12.7})", 12}, {R"({"staff_count":"12"})", 12},
                           {R"({"staff_count":"x"})", 0}, {R"({})", 0},                     {R"([1])", 0}};
    for (const Case& c : counts) EXPECT_EQ(ShopStoreDetail::fromJson(parse(c.json)).staffCount, c.staff) << c.json;

    // A text, a map and a number each stand where a list belongs, and clone_jobs is missing. All
    // four must read as empty lists.
    const ShopStoreDetail empty = ShopStoreDetail::fromJson(parse(R"({"locations":"x","paymethods":{},"licenses":3})"));
    EXPECT_TRUE(empty.locations.isEmpty() && empty.payMethods.isEmpty() && empty.licenses.isEmpty() && empty.cloneJobs.isEmpty());
    EXPECT_TRUE(empty.ownerSn.isEmpty());

    const ShopStoreDetail full = ShopStoreDetail::fromJson(parse(R"({
        "merchantid":"1001","kind":3,"name":{"en":"Kopi"},"state":3,"state_reason":"fraud","owner_sn":"77",
        "locations":[{"locationid":"1","place":{"lat":"3.1","lon":"101.6"}},"bad"],
        "paymethods":[{"pmid":"9","method":1}],"licenses":[{"licid":"5","kind":"food"}],
        "kinds":[{"code":"food","name":"Food handling"}],"clone_jobs":[{"jobid":"71"},2]})"));
    // Neither property is a key of the reply. Both are derived: banned from the state 3 and
    // official from the kind 3.
    EXPECT_TRUE(full.banned());
    EXPECT_TRUE(full.store.official);
    EXPECT_EQ(full.store.stateReason, QStringLiteral("fraud"));
    EXPECT_EQ(full.ownerSn, QStringLiteral("77"));
    // The element "bad" still counts as a location, so only the first one is checked for
    // coordinates.
    ASSERT_EQ(full.locations.size(), 2);
    EXPECT_TRUE(full.locations.front().place.hasCoord());
    EXPECT_EQ(full.payMethods.size(), 1);
    // The display name comes from the reply's own list of kinds, looked up by the code that a
    // licence carries.
    EXPECT_EQ(full.kinds.name(QStringLiteral("food")), QStringLiteral("Food handling"));
    ASSERT_EQ(full.cloneJobs.size(), 2);
    EXPECT_TRUE(full.cloneJobs.last().is_object());  // a stray element reads as an empty map
}

TEST(ShopStoreModerationRules, IndexCountsStayTextAndMillisecondsTakeOnlyIntegers) {
    namespace ix = shop_index_read;
    // Counts are shown, not calculated with, so "1,204" keeps its comma. Null becomes "0" so that
    // there is something to show.
    const std::pair<const char*, const char*> counts[] = {
        {"null", "0"}, {"12", "12"}, {R"("1,204")", "1,204"}, {"true", "true"}, {"0", "0"}};
    for (const auto& [json, want] : counts) EXPECT_EQ(ix::count(parse(json)), QString::fromLatin1(want)) << json;
    // This reader is stricter than the one for the store records: a JSON number with a decimal
    // point gives 0 even when it is whole, as 2.0 is. Integer text is still parsed, and a negative
    // value passes through.
    const std::pair<const char*, qint64> ms[] = {{"1700000000000", 1700000000000}, {R"("42")", 42}, {"1.5", 0}, {"2.0", 0},
                                                 {"null", 0},   {R"("x")", 0},   {"-3", -3},   {"true", 0}};
    for (const auto& [json, want] : ms) EXPECT_EQ(ix::millis(parse(json)), want) << json;

    const ShopIndexStatus empty = ShopIndexStatus::fromJson(parse("[]"));
    EXPECT_EQ(empty.products, QStringLiteral("0"));
    EXPECT_EQ(empty.reconcileMs, 0);
    // The rebuild is optional, so "none is running" differs from a rebuild that has done nothing
    // yet.
    EXPECT_FALSE(empty.rebuild.has_value());
    EXPECT_FALSE(empty.canRebuild);

    const ShopIndexStatus running = ShopIndexStatus::fromJson(parse(
        R"({"products":200,"backlog":"3","oldest_ms":2.0,"rebuild":{"done":40,"total":200,"start_ms":0},"can_rebuild":true})"));
    ASSERT_TRUE(running.rebuild.has_value());
    EXPECT_EQ(running.rebuild->done, QStringLiteral("40"));
    EXPECT_EQ(running.rebuild->total, QStringLiteral("200"));
    EXPECT_EQ(running.rebuild->startMs, 0);
    // The reply says 2.0, which the millisecond reader refuses, hence 0.
    EXPECT_EQ(running.oldestMs, 0);
    EXPECT_TRUE(running.canRebuild);
    // A rebuild is read from a map and from nothing else here, and can_rebuild needs the JSON
    // true: neither 1 nor "true" will do.
    for (const char* json : {R"({"can_rebuild":1,"rebuild":"yes"})", R"({"can_rebuild":"true","rebuild":[1]})"}) {
        const ShopIndexStatus s = ShopIndexStatus::fromJson(parse(json));
        EXPECT_FALSE(s.canRebuild) << json;
        EXPECT_FALSE(s.rebuild.has_value()) << json;
    }
}

// Gives a draft that passes every check, so each case can break one thing and blame the result on
// it. The spaces around the owner and the English name are deliberate: they must not fail the
// checks and must be gone from the body. Language and modes are left at their defaults, which the
// body test shows to be zh and online.
ShopOfficialDraft validDraft() {
    ShopOfficialDraft d;
    d.owner = QStringLiteral(" 4242 ");
    d.name = ShopLabels({{QStringLiteral("zh"), QStringLiteral("官方")}, {QStringLiteral("en"), QStringLiteral(" Zem Mart ")}});
    d.currency = QStringLiteral("MYR");
    d.country = QStringLiteral("MY");
    d.tz = QStringLiteral("Asia/Kuala_Lumpur");
    d.categories = {QStringLiteral("111"), QStringLiteral("121")};
    return d;
}

TEST(ShopStoreModerationRules, TheOfficialStoreChecksEachField) {
    // An owner number lies between 1 and 49999, with no leading zero and with spaces around it
    // ignored. The twenty-digit entry is too large for a 64-bit integer and must be refused rather
    // than wrap round into the range.
    const std::pair<const char*, bool> owners[] = {{"49999", true}, {"50000", false}, {"0123", false}, {"1", true},
                                                   {"12345678901234567890", false}, {"", false}, {"12a", false}, {" 7 ", true}};
    for (const auto& [owner, ok] : owners) EXPECT_EQ(ShopOfficialDraft::ownerOk(QString::fromLatin1(owner)), ok) << owner;

    EXPECT_TRUE(validDraft().ok());
    const QString long64(64, QLatin1Char('a'));
    // The name error and the overall result are kept apart because a draft can fail for other
    // reasons: a missing time zone gives no name error, yet ok() is false.
    struct Case {
        std::function<void(ShopOfficialDraft&)> change;
        std::optional<QString> nameError;
        bool ok;
        const char* what;
    };
    // The name limit is 64 characters and not bytes: 64 Chinese characters take 192 bytes in UTF-8
    // and still fit, while 64 letters plus one more do not. A control character such as a tab is
    // reported under a different key from length.
    const Case cases[] = {
        {[&](ShopOfficialDraft& d) { d.name = d.name.withLang(QStringLiteral("ms"), long64); }, std::nullopt, true, "64 fits"},
        {[&](ShopOfficialDraft& d) { d.name = d.name.withLang(QStringLiteral("ms"), long64 + "b"); },
         QStringLiteral("shopm_err_name_long"), false, "65 is long"},
        {[](ShopOfficialDraft& d) { d.name = d.name.withLang(QStringLiteral("en"), QStringLiteral("Zem\tMart")); },
         QStringLiteral("shopm_err_name_bad"), false, "a tab"},
        {[](ShopOfficialDraft& d) { d.name = d.name.withLang(QStringLiteral("zh"), QString(64, QChar(0x5E97))); }, std::nullopt,
         true, "64 code points of Chinese"},
        {[](ShopOfficialDraft& d) {
             // Changing the main language moves the requirement with it, so the Chinese name may
             // now be empty.
             d.lang = QStringLiteral("en");
             d.name = d.name.withLang(QStringLiteral("zh"), {});
         },
         std::nullopt, true, "the main language alone is required"},
        {[](ShopOfficialDraft& d) {
             d.lang = QStringLiteral("en");
             // A name of spaces counts as empty, so the error is "required" even though the text
             // has length.
             d.name = d.name.withLang(QStringLiteral("en"), QStringLiteral("  "));
         },
         QStringLiteral("shopm_err_name_required"), false, "an empty main name"},
        {[](ShopOfficialDraft& d) { d.tz.clear(); }, std::nullopt, false, "no time zone"},
        {[](ShopOfficialDraft& d) { d.country.clear(); }, std::nullopt, false, "no country"},
        {[](ShopOfficialDraft& d) { d.online = false; }, std::nullopt, false, "no mode"},
        {[](ShopOfficialDraft& d) { d.offline = true; }, std::nullopt, false, "offline without a place"},
        {[](ShopOfficialDraft& d) {
             d.offline = true;
             // The place starts out empty and must be created before its latitude can be written
             // through the arrow.
             d.place = ShopPlace{};
             d.place->lat = QStringLiteral("3.1");
         },
         std::nullopt, false, "a place without longitude"},
        {[](ShopOfficialDraft& d) {
             // One mode is enough, and offline needs a place with both coordinates.
             d.online = false;
             d.offline = true;
             d.place = ShopPlace{};
             d.place->lat = QStringLiteral("3.1");
             d.place->lon = QStringLiteral("101.6");
         },
         std::nullopt, true, "offline alone with a place"},
        {[](ShopOfficialDraft& d) { d.owner = QStringLiteral("50000"); }, std::nullopt, false, "owner over the limit"},
    };
    for (const Case& c : cases) {
        // A fresh draft for each case keeps one change from leaking into the next.
        ShopOfficialDraft d = validDraft();
        c.change(d);
        EXPECT_EQ(d.nameError(), c.nameError) << c.what;
        EXPECT_EQ(d.ok(), c.ok) << c.what;
    }

    ShopOfficialDraft d = validDraft();
    // withCategory() returns the new list and leaves the draft alone, so the caller has to assign
    // it, as is done for "131" below. A duplicate or an empty id returns the list unchanged.
    EXPECT_EQ(d.withCategory(QStringLiteral("111")), d.categories);  // already there
    EXPECT_EQ(d.withCategory({}), d.categories);
    d.categories = d.withCategory(QStringLiteral("131"));
    EXPECT_EQ(d.categories.size(), 3);
    // Three categories are the maximum. A further one is dropped silently, so a caller who wants
    // to tell the user must compare the lists.
    EXPECT_EQ(d.withCategory(QStringLiteral("211")), d.categories);  // the fourth never fits
}

TEST(ShopStoreModerationRules, TheOfficialBodyIsInKeyOrderWithTheLocationOnlyOffline) {
    ShopOfficialDraft d = validDraft();
    d.place = ShopPlace{};  // chosen earlier, then offline switched off
    d.place->lat = QStringLiteral("3.1");
    d.place->lon = QStringLiteral("101.6");
    // Owner and names are trimmed, and the missing Malay name is written as an empty text. The
    // place is still set on the draft, yet the location is null because offline is off.
    EXPECT_EQ(QString::fromStdString(d.body().dump()),
              QStringLiteral(R"({"owner_sn":"4242","name":{"zh":"官方","en":"Zem Mart","ms":""},"categories":["111","121"],)"
                             R"("lang":"zh","currency":"MYR","country":"MY","tz":"Asia/Kuala_Lumpur","modes":1,"location":null})"));
    d.offline = true;
    const Json both = d.body();
    // The modes add up as bits: online is 1 and offline is 2, so both give 3. The place chosen
    // earlier is sent again as soon as offline is on.
    EXPECT_EQ(both["modes"], 3);
    EXPECT_EQ(both["location"], d.place->toJson());
    d.online = false;
    EXPECT_EQ(d.body()["modes"], 2);
}

}  // namespace shop_store_moderation_rules_test
}  // namespace zk
