/*
 * Checks the KycInfo record with its nested steps, and the lenient JSON readers that follow the
 * opposite policy. KycInfo::fromJson takes missing and null fields as defaults but throws
 * ModelTypeError for a wrong type at either level, so a caller gets a whole record or none. The
 * lenient readers fall back to a plain value instead. Equality, hash and text form are covered
 * too, since records are kept in a QSet here.
 */
#include "models/common/json_read.h"
#include "models/account/kyc/kyc_info.h"

#include <QSet>

#include <gtest/gtest.h>

namespace zk::test {

namespace kyc_info_test_detail {

// Keys appear in the order toJson() writes them, and all are present, since the round trip
// compares dumps. Line breaks do not matter, as the source is parsed and dumped as well.
const char* const kFull = R"({"sn":"1234567890123456789","state":2,"level":1,"doctype":3,"country":"MY",
  "realname":"A*i","idno":"9****1","birthday":"1990-01-02","expire":"2030-01-01","frontkey":"f/1","backkey":"b/1",
  "facekey":"","rejectcode":0,"updatetime":"2026-01-01 10:00:00","editable":false,"masked":true,"hasfront":true,
  "hasback":true,"hasface":false,
  "steps":[{"step":1,"status":"done","time":"2026-01-01","time_ms":1767261600000,"rejectcode":0},
           {"step":2,"status":"rejected","time":"2026-01-02","time_ms":1767348000000,"rejectcode":12}],
  "redostep":2})";

}  // namespace kyc_info_test_detail

TEST(KycInfo, ReadsEveryFieldAndWritesThemBackInOrder) {
    const Json src = Json::parse(kyc_info_test_detail::kFull);
    const KycInfo k = KycInfo::fromJson(src);
    EXPECT_EQ(k.sn(), QStringLiteral("1234567890123456789"));
    EXPECT_EQ(k.state(), 2);
    EXPECT_EQ(k.doctype(), 3);
    EXPECT_FALSE(k.editable());
    EXPECT_TRUE(k.masked());
    // Stops the test if a step is missing, because the next check indexes the second one.
    ASSERT_EQ(k.steps().size(), 2);
    EXPECT_EQ(k.steps()[1], KycStepView(2, "rejected", "2026-01-02", 1767348000000, 12));
    EXPECT_EQ(k.redostep(), 2);
    EXPECT_EQ(k.toJson().dump(), src.dump());  // same keys, same order
    EXPECT_EQ(KycInfo::fromJson(k.toJson()), k);
}

TEST(KycInfo, DefaultsForMissingAndNull) {
    const KycInfo empty = KycInfo::fromJson(Json::object());
    // This flag defaults to true while the other flags default to false, so an answer without the
    // key leaves the record editable.
    EXPECT_TRUE(empty.editable());
    EXPECT_FALSE(empty.masked());
    EXPECT_EQ(empty.state(), 0);
    EXPECT_EQ(empty.sn(), QString());
    EXPECT_TRUE(empty.steps().isEmpty());
    EXPECT_EQ(empty, KycInfo());

    // Null must act like a missing key, also for editable, which therefore becomes true and not
    // false.
    const KycInfo nulls = KycInfo::fromJson(Json::parse(R"({"editable":null,"steps":null,"sn":null,"state":null})"));
    EXPECT_EQ(nulls, KycInfo());
    EXPECT_FALSE(KycInfo::fromJson(Json{{"editable", false}}).editable());
    EXPECT_EQ(KycInfo::fromJson(Json{{"state", 2.9}}).state(), 2);
    // Cutting goes toward zero: rounding down would give -3.
    EXPECT_EQ(KycInfo::fromJson(Json{{"state", -2.9}}).state(), -2);
}

TEST(KycInfo, WrongTypesFailTheWholeParse) {
    // One bad value is enough to fail the record, even deep inside a step. 4294967296 is 2^32,
    // whose low 32 bits are zero; cut to an int it would pass for the default state 0, so it has
    // to throw.
    const std::vector<std::pair<const char*, Json>> cases = {
        {"state as text", Json{{"state", "2"}}},
        {"sn as number", Json{{"sn", 12}}},
        {"editable as number", Json{{"editable", 1}}},
        {"steps as map", Json{{"steps", Json::object()}}},
        {"step that is not a map", Json{{"steps", Json::array({1})}}},
        {"step field of the wrong type", Json{{"steps", Json::array({Json{{"time_ms", "1"}}})}}},
        {"state beyond int", Json{{"state", 4294967296LL}}},
        {"record that is a list", Json::array()},
    };
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(name);
        EXPECT_THROW(KycInfo::fromJson(value), ModelTypeError);
    }
}

TEST(KycInfo, ValueSemantics) {
    const Json a = Json::parse(R"({"steps":[{"step":1},{"step":2}]})");
    const Json b = Json::parse(R"({"steps":[{"step":2},{"step":1}]})");
    const KycInfo ka = KycInfo::fromJson(a);
    const KycInfo kb = KycInfo::fromJson(b);
    EXPECT_NE(ka, kb);  // steps compare in order
    EXPECT_NE(qHash(ka), qHash(kb));
    EXPECT_EQ(ka, KycInfo::fromJson(a));
    // Equal records must hash alike, or the set below would hold three entries instead of two.
    EXPECT_EQ(qHash(ka), qHash(KycInfo::fromJson(a)));
    EXPECT_EQ(QSet<KycInfo>({ka, KycInfo::fromJson(a), kb}).size(), 2);

    EXPECT_EQ(KycStepView(1, "done", "t", 5, 0).toString(),
              QStringLiteral("KycStepView(step: 1, status: done, time: t, timeMs: 5, rejectcode: 0)"));
    // With just sn and one step given, the text also shows how defaults print: an empty text
    // leaves nothing between the colon and the comma.
    const QString text = KycInfo::fromJson(Json{{"sn", "9"}, {"steps", Json::array({Json{{"step", 3}}})}}).toString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("KycInfo(sn: 9, state: 0, level: 0, doctype: 0, country: , ")));
    EXPECT_TRUE(text.endsWith(QStringLiteral(
        "editable: true, masked: false, hasfront: false, hasback: false, hasface: false, "
        "steps: [KycStepView(step: 3, status: , time: , timeMs: 0, rejectcode: 0)], redostep: 0)")))
        << text.toStdString();
}

TEST(LenientJson, Readers) {
    using namespace json_read;
    // True are the boolean, the number 1 in either form, and the exact texts "1" and "true". Case
    // counts, so "TRUE" is false, and so is a number such as 2.
    const std::vector<std::pair<Json, bool>> bools = {
        {Json(true), true}, {Json(1), true},     {Json(1.0), true},   {Json("1"), true},   {Json("true"), true},
        {Json(false), false}, {Json("yes"), false}, {Json(2), false}, {Json(nullptr), false}, {Json("TRUE"), false},
        {Json::object(), false}};
    for (const auto& [v, want] : bools) EXPECT_EQ(lenientBool(v), want) << v.dump();

    // The fallback replaces null; 0 and false are real values and become their text.
    EXPECT_EQ(lenientStr(Json(0)), QStringLiteral("0"));
    EXPECT_EQ(lenientStr(Json(nullptr), QStringLiteral("-")), QStringLiteral("-"));
    EXPECT_EQ(lenientStr(Json(nullptr)), QString());
    EXPECT_EQ(lenientStr(Json("x"), QStringLiteral("-")), QStringLiteral("x"));
    EXPECT_EQ(lenientStr(Json(false)), QStringLiteral("false"));
    // This is 2^64 - 1, which neither a signed 64-bit number nor a double can hold exactly.
    EXPECT_EQ(lenientStr(Json(18446744073709551615ULL)), QStringLiteral("18446744073709551615"));

    // Of six entries the two objects remain, in order; the empty list inside is dropped like the
    // numbers and texts.
    const QList<Json> objects = lenientList(Json::parse(R"([{"a":1}, 2, "x", {"b":2}, null, []])"));
    ASSERT_EQ(objects.size(), 2);
    EXPECT_EQ(objects[1], (Json{{"b", 2}}));
    EXPECT_TRUE(lenientList(Json{{"a", 1}}).isEmpty());
    // Text that looks like a list is not parsed, so it yields nothing.
    EXPECT_TRUE(lenientList(Json("[]")).isEmpty());

    EXPECT_EQ(lenientMap(Json{{"a", 1}}), (Json{{"a", 1}}));
    // Callers can look up keys without a type check first, because a non-object becomes an empty
    // object.
    EXPECT_EQ(lenientMap(Json::array({1})), Json::object());
    EXPECT_EQ(lenientMap(Json(nullptr)), Json::object());
}

}  // namespace zk::test
