/*
 * Runs the CoreUtil text checks over one table of inputs, then tests the JSON and QVariant forms
 * of isNullOrEmpty. The checks are wrapped in a common function type, so a single parameterised
 * test body serves every row. A row carries the check to call, the text and the answer expected.
 * Rows share no state, so their order has no effect on the results.
 */
#include "core/text/core_util.h"

#include <QSet>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>

namespace zk {
namespace {

using Check = std::function<bool(const QString&)>;

// One table row. The name is a raw pointer to a string literal and only labels output, so several
// rows may share it. gtest numbers the generated tests itself and needs no unique names here.
struct CoreCase {
    const char* name;
    Check check;
    QString text;
    bool expected;
};
// gtest prints a parameter it cannot name as its bytes, padding and all.
void PrintTo(const CoreCase& c, std::ostream* os) { *os << c.name; }

class CoreUtilChecks : public ::testing::TestWithParam<CoreCase> {};

// Calls whichever check the row holds. The failure message adds the row's label and text, because
// the test's own name carries only an index.
TEST_P(CoreUtilChecks, Matches) {
    const CoreCase& c = GetParam();
    EXPECT_EQ(c.check(c.text), c.expected) << c.name << " on \"" << c.text.toStdString() << '"';
}

// A plain address converts to Check only while the function needs no object and has a single
// overload. Adding an overload to CoreUtil under one of these names would make the conversion
// ambiguous unless a cast picks one.
const Check eight = &CoreUtil::isContainEightChars;
const Check special = &CoreUtil::isContainSpecial;
const Check number = &CoreUtil::isContainNumber;
const Check lower = &CoreUtil::isContainLowercase;
const Check upper = &CoreUtil::isContainUppercase;
const Check code = &CoreUtil::isVerifyCode;
const Check email = &CoreUtil::isMaybeEmail;
const Check user = &CoreUtil::isMaybeUserName;
const Check newUser = &CoreUtil::isValidbeUserName;

// The rows sit on both sides of each limit. "1234567 " passes with its trailing space as the
// eighth unit. Three emoji and a letter make 3 * 2 + 1 = 7 units and fail. "1234567" passes as a
// code because a run of seven digits contains a run of six. A new user name has 3 to 32
// characters: "a" plus 31 letters is 32 and passes, plus 32 letters is 33 and fails. "abc\n" has a
// permitted length of four, so it is the line break that makes it fail.
INSTANTIATE_TEST_SUITE_P(
    Table, CoreUtilChecks,
    ::testing::Values(
        // Spaces only never pass, whatever the pattern.
        CoreCase{"eight", eight, QStringLiteral("          "), false},
        CoreCase{"special", special, QStringLiteral("   "), false},
        CoreCase{"code", code, QStringLiteral("      "), false}, CoreCase{"user", user, QStringLiteral("  "), false},
        // Eight UTF-16 code units, untrimmed; a line break anywhere fails.
        CoreCase{"eight", eight, QStringLiteral("1234567 "), true},
        CoreCase{"eight", eight, QStringLiteral("1234567"), false},
        CoreCase{"eight", eight, QStringLiteral("1234\n5678"), false},
        CoreCase{"eight", eight, QStringLiteral("12345678\n"), false},
        CoreCase{"eight", eight, QStringLiteral("1234\r5678"), false},
        CoreCase{"eight", eight, QString::fromUtf8("abc\u2028defgh"), false},
        // Four emoji are eight code units.
        CoreCase{"eight", eight, QString::fromUtf8("😀😀😀😀"), true},
        CoreCase{"eight", eight, QString::fromUtf8("😀😀😀a"), false},
        // The 29 special characters, and what is left out.
        CoreCase{"special", special, QStringLiteral("abc\\"), true},
        CoreCase{"special", special, QStringLiteral("abc\""), true},
        CoreCase{"special", special, QStringLiteral("a]b"), true},
        CoreCase{"special", special, QStringLiteral("a-b"), true},
        CoreCase{"special", special, QStringLiteral("a^"), true},
        CoreCase{"special", special, QStringLiteral("a'b`c~d e"), false},
        CoreCase{"number", number, QStringLiteral("abc1"), true},
        CoreCase{"number", number, QString::fromUtf8("abc١"), false},  // Arabic-Indic digit
        CoreCase{"lower", lower, QStringLiteral("ABCd"), true},
        CoreCase{"lower", lower, QString::fromUtf8("ABCé"), false},
        CoreCase{"upper", upper, QStringLiteral("abcD"), true}, CoreCase{"upper", upper, QStringLiteral("abcd"), false},
        // Six digits in a row anywhere.
        CoreCase{"code", code, QStringLiteral("ab123456cd"), true},
        CoreCase{"code", code, QStringLiteral("1234567"), true},
        CoreCase{"code", code, QStringLiteral("12345 6"), false},
        // Mail addresses.
        CoreCase{"email", email, QStringLiteral("first.last-x@mail-box.example.co"), true},
        CoreCase{"email", email, QStringLiteral("a_b@c.d"), true},
        CoreCase{"email", email, QStringLiteral("user@localhost"), false},
        CoreCase{"email", email, QStringLiteral("user@example.com\n"), false},
        CoreCase{"email", email, QStringLiteral("us er@example.com"), false},
        CoreCase{"email", email, QStringLiteral("user@example..com"), false},
        // User names.
        CoreCase{"user", user, QStringLiteral("a"), true}, CoreCase{"user", user, QStringLiteral("a_1"), true},
        CoreCase{"user", user, QStringLiteral("1abc"), false}, CoreCase{"user", user, QStringLiteral("_abc"), false},
        CoreCase{"user", user, QStringLiteral("abc\n"), false},
        CoreCase{"newUser", newUser, QStringLiteral("ab"), false},
        CoreCase{"newUser", newUser, QStringLiteral("abc"), true},
        CoreCase{"newUser", newUser, QStringLiteral("a") + QString(31, QLatin1Char('b')), true},
        CoreCase{"newUser", newUser, QStringLiteral("a") + QString(32, QLatin1Char('b')), false},
        CoreCase{"newUser", newUser, QStringLiteral("abc\n"), false}));

// Emptiness is about missing content, not about falsy values: 0 and false are present. A string of
// one space is present too, so text is not trimmed before the check.
TEST(CoreUtilTest, NullOrEmptyOfJson) {
    EXPECT_TRUE(CoreUtil::isNullOrEmpty(Json()));
    EXPECT_TRUE(CoreUtil::isNullOrEmpty(Json("")));
    EXPECT_TRUE(CoreUtil::isNullOrEmpty(Json::array()));
    EXPECT_TRUE(CoreUtil::isNullOrEmpty(Json::object()));
    EXPECT_FALSE(CoreUtil::isNullOrEmpty(Json(0)));
    EXPECT_FALSE(CoreUtil::isNullOrEmpty(Json(false)));
    EXPECT_FALSE(CoreUtil::isNullOrEmpty(Json(" ")));
    EXPECT_FALSE(CoreUtil::isNullOrEmpty(Json::array({1})));
}

// A QVariant holding a null QString or an empty container is itself valid, so QVariant::isValid()
// alone would not give these answers. The contents have to be looked at by type.
TEST(CoreUtilTest, NullOrEmptyOfVariant) {
    EXPECT_TRUE(CoreUtil::isNullOrEmpty(QVariant()));
    EXPECT_TRUE(CoreUtil::isNullOrEmpty(QVariant(QString())));
    EXPECT_TRUE(CoreUtil::isNullOrEmpty(QVariant(QVariantMap())));
    EXPECT_TRUE(CoreUtil::isNullOrEmpty(QVariant(QVariantList())));
    EXPECT_TRUE(CoreUtil::isNullOrEmpty(QVariant::fromValue(QSet<QString>())));
    // The same set type with one element must count as present. This shows that the set is really
    // inspected and not treated as empty because of its type.
    EXPECT_FALSE(CoreUtil::isNullOrEmpty(QVariant::fromValue(QSet<QString>{QStringLiteral("a")})));
    EXPECT_FALSE(CoreUtil::isNullOrEmpty(QVariant(0)));
    // An empty iterable that is neither a list nor a set is a present value.
    EXPECT_FALSE(CoreUtil::isNullOrEmpty(QVariant(QByteArray())));
}

}  // namespace
}  // namespace zk
