#include "core/text/search_query.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// A number query is a positive 64-bit number as typed: anything else is
// refused, never read as another number, as every record or as none.
TEST(SearchQuery, ANumberQueryIsAPositive64BitNumberAsTyped) {
    struct Case {
        const char* typed;
        bool taken;
    } cases[] = {
        {"", true},          {"  ", true},      {"1001", true},          {" 1001 ", true},
        {"9223372036854775807", true},          {"9223372036854775808", false},
        {"0", false},        {"0123", false},   {"1001,2", false},       {"+5", false},
        {"-5", false},       {"12 34", false},  {"99999999999999999999", false},
    };
    for (const Case& c : cases) EXPECT_EQ(!idSearchError(QString::fromUtf8(c.typed), 19).has_value(), c.taken) << c.typed;
    EXPECT_TRUE(idSearchError(QStringLiteral("123456"), 5).has_value()) << "longer than the box's digits";
    EXPECT_TRUE(idSearchError(QString::fromUtf8("5\0abc", 5), 19).has_value());
}

}  // namespace
}  // namespace zk
