#include "core/json.h"
#include "core/result.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

QByteArray nestedLists(int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); }

QByteArray nestedMaps(int depth) {
    QByteArray out;
    for (int i = 0; i < depth; ++i) out += R"({"a":)";
    return out + "1" + QByteArray(depth, '}');
}

TEST(JsonTest, NestingUpToTheLimitIsReadDeeperIsAParseError) {
    for (const auto& make : {nestedLists, nestedMaps}) {
        EXPECT_TRUE(parseJson(make(kMaxJsonDepth)).has_value());
        EXPECT_FALSE(parseJson(make(kMaxJsonDepth + 1)).has_value());
        EXPECT_THROW(parseJsonOrThrow(make(kMaxJsonDepth + 1)), Json::parse_error);
    }
    // Depth, not count: many shallow lists side by side are fine.
    QByteArray wide = "[";
    for (int i = 0; i < 2 * kMaxJsonDepth; ++i) wide += "[[]],";
    EXPECT_TRUE(parseJson(wide + "0]").has_value());
    // Brackets inside texts are no nesting.
    EXPECT_TRUE(parseJson(R"({"a":")" + QByteArray(1000, '[') + R"("})").has_value());
}

// U+FEFF at the start of a text is a character of it: read, written back and
// compared as it came, where Qt's UTF-8 decoding would take it for a mark.
TEST(JsonTest, ATextKeepsALeadingByteOrderMark) {
    const Json doc = parseJsonOrThrow(QByteArrayView("{\"a\":\"\uFEFFhi\",\"b\":\"hi\",\"c\":\"\uFEFF\"}"));
    const QString a = toQString(doc["a"].get<std::string>());
    EXPECT_EQ(a, QString(QChar(0xFEFF)) + QStringLiteral("hi"));
    EXPECT_NE(a, toQString(doc["b"].get<std::string>()));
    EXPECT_EQ(jsonText(doc["c"]), QString(QChar(0xFEFF)));
    EXPECT_EQ(Json(toStd(a)), doc["a"]);  // written back the same
    EXPECT_EQ(toQString("plain"), QStringLiteral("plain"));
    EXPECT_EQ(toQString(""), QString());
}

TEST(JsonTest, ReadsStrictlyAndKeepsOrderAndLargeIntegers) {
    const auto j = parseJson(R"({"z":9007199254740993,"a":[1.5,"x",null]})");
    ASSERT_TRUE(j.has_value());
    EXPECT_EQ(j->begin().key(), "z");
    EXPECT_EQ((*j)["z"].get<long long>(), 9007199254740993LL);
    EXPECT_EQ(jsonBytes(*j), QByteArray(R"({"z":9007199254740993,"a":[1.5,"x",null]})"));
    for (const QByteArray& bad : {QByteArray(), QByteArray("{} x"), QByteArray("{\"a\":\"\xff\"}"), QByteArray("[1,]"),
                                  QByteArray("// c\n{}")}) {
        EXPECT_FALSE(parseJson(bad).has_value()) << bad.toStdString();
    }
}

TEST(JsonTest, BuildsTheDocumentTheLibraryBuilds) {
    // Kinds, order, repeated keys (first place, last value), empty and nested containers, a scalar alone.
    const char* docs[] = {
        R"({"b":1,"a":2,"b":3})",
        R"({"x":{"y":[],"z":{}},"l":[[1,[2,{"k":"v","k":null}]],{}],"e":""})",
        R"([18446744073709551615,-9223372036854775808,1e300,-0.0,true,false,null,"\u00e9\ud83d\ude00"])",
        R"("alone")",
        R"(7)",
        R"({"long":"a text well past the short-string size of the standard library","n":[1,2,3]})",
    };
    for (const char* doc : docs) {
        const Json expected = Json::parse(doc);
        const Json read = parseJsonOrThrow(QByteArray(doc));
        EXPECT_EQ(read, expected) << doc;
        EXPECT_EQ(read.dump(), expected.dump()) << doc;
        EXPECT_EQ(read.type(), expected.type()) << doc;
    }
    const Json kinds = parseJsonOrThrow(R"([1,-1,1.5])");
    EXPECT_TRUE(kinds[0].is_number_unsigned());
    EXPECT_TRUE(kinds[1].is_number_integer() && !kinds[1].is_number_unsigned());
    EXPECT_TRUE(kinds[2].is_number_float());
}

TEST(JsonTest, AReplyTakenOverMovesItsValueAndReadsAsTheCopy) {
    const Json reply = parseJsonOrThrow(R"({"state":1,"key":"system.success","value":{"items":[{"a":1}],"next":"n"}})");
    const Result copied = Result::fromMap(reply);
    Json moved = reply;
    const Result taken = Result::fromMap(std::move(moved));
    ASSERT_TRUE(taken.value().has_value());
    EXPECT_EQ(*taken.value(), *copied.value());
    EXPECT_EQ(taken.key(), copied.key());
    EXPECT_TRUE(taken.isSuccess());
    // A state that cannot be read still refuses the reply when taken over.
    EXPECT_THROW(Result::fromMap(Json{{"state", "x"}, {"value", 1}}), ReplyDecodeError);
    // A plain reply's packet takes its rawdata over.
    Json plain = parseJsonOrThrow(R"({"rawdata":{"state":1,"value":[1,2]}})");
    const DataPacket packet = DataPacket::fromMap(std::move(plain));
    EXPECT_EQ(packet.rawdata, Json::parse(R"({"state":1,"value":[1,2]})"));
    EXPECT_EQ(packet.encdata, QString());
}

}  // namespace
}  // namespace zk
