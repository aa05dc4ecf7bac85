#include "core/json.h"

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

}  // namespace
}  // namespace zk
