/*
 * Feeds tables of typed texts to the two number readers and checks that each gives either an exact
 * value or the fault that explains the refusal. A rule passed with each text sets how many digits
 * are allowed and whether a minus is taken, and for decimals also the places and grouping commas.
 * Blank text is a third outcome, checked apart from the tables.
 */
#include "widgets/ui/typed_number.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

using F = TypedNumberFault;

// Each case sets either value or fault, never both. The test compares both fields, so a reader
// that returned a value along with an error would fail.
struct WholeCase {
    const char* name;
    QString typed;
    WholeNumberRule rule;
    std::optional<qint64> value;
    std::optional<F> fault;
};

TEST(TypedNumber, WholeNumberTakesTheTextAsItStandsOrRefusesIt) {
    // At most three digits and no minus.
    const WholeNumberRule three{3, false};
    // Digits are counted as typed, so "0042" is too long although it means 42. Nineteen digits are
    // refused even under a rule that allows 40: 9999999999999999999 does not fit a qint64, while
    // eighteen nines do. The embedded nul guards against a reader that stops there and takes "5".
    const WholeCase cases[] = {
        {"plain", QStringLiteral("100"), three, 100, std::nullopt},
        {"spaces around", QStringLiteral(" 42\t"), three, 42, std::nullopt},
        {"leading zeros count as typed", QStringLiteral("0042"), three, std::nullopt, F::tooLong},
        {"one digit too many", QStringLiteral("1000"), three, std::nullopt, F::tooLong},
        {"decimal comma", QStringLiteral("1,5"), three, std::nullopt, F::notDigits},
        {"decimal point", QStringLiteral("12.5"), three, std::nullopt, F::notDigits},
        {"plus sign", QStringLiteral("+5"), three, std::nullopt, F::notDigits},
        {"minus refused", QStringLiteral("-5"), three, std::nullopt, F::negative},
        {"minus taken", QStringLiteral("-5"), {3, true}, -5, std::nullopt},
        {"minus alone", QStringLiteral("-"), {3, true}, std::nullopt, F::notDigits},
        {"embedded nul", QStringLiteral("5") + QChar(u'\0') + QStringLiteral("abc"), three, std::nullopt, F::notDigits},
        {"trailing letters", QStringLiteral("5abc"), three, std::nullopt, F::notDigits},
        {"inner space", QStringLiteral("1 0"), three, std::nullopt, F::notDigits},
        {"other script digits", QStringLiteral("\u0661\u0662"), three, std::nullopt, F::notDigits},
        {"eighteen digits", QStringLiteral("999999999999999999"), {}, 999999999999999999LL, std::nullopt},
        {"nineteen digits", QStringLiteral("9999999999999999999"), {40, false}, std::nullopt, F::tooLong},
    };
    for (const WholeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TypedWhole read = readWholeNumber(c.typed, c.rule);
        EXPECT_EQ(read.value, c.value);
        EXPECT_EQ(read.error ? std::optional<F>(read.error->fault) : std::nullopt, c.fault);
    }
    EXPECT_TRUE(readWholeNumber(QStringLiteral("  ")).blank());
    const TypedWhole longer = readWholeNumber(QStringLiteral("1234"), three);
    ASSERT_TRUE(longer.error);
    // The error carries the limit that was broken, so a message can name it.
    EXPECT_EQ(longer.error->limit, 3);
}

// The expected result is a string of minor units. Seventeen digits, as in the largest case, are
// more than a double can hold exactly, so the comparison must not pass through one.
struct DecimalCase {
    const char* name;
    QString typed;
    DecimalRule rule;
    std::optional<QString> minor;
    std::optional<F> fault;
};

TEST(TypedNumber, DecimalIsReadExactlyIntoMinorUnits) {
    // In order: decimal places, most whole digits, minus taken, grouping commas taken.
    const DecimalRule money{2, 15, false, true};
    const DecimalRule rate{2, 3, false, false};
    // With two places, "12.5" is padded to 1250 and "5." to 500, while ".5" is refused for want of
    // a whole part. Unlike whole numbers, leading zeros do not count towards the limit: sixteen
    // digits ending in 1 pass as one. A comma is only a group mark with three digits after it, so
    // "2,75" is refused rather than read as 275. With no places allowed, a point is reported as
    // notDigits.
    const DecimalCase cases[] = {
        {"cents kept", QStringLiteral("1,000,000,000,000.99"), money, QStringLiteral("100000000000099"), std::nullopt},
        {"largest", QStringLiteral("999999999999999.99"), money, QStringLiteral("99999999999999999"), std::nullopt},
        {"sixteen whole digits", QStringLiteral("1234567890123456"), money, std::nullopt, F::wholeTooLong},
        {"leading zeros aside", QStringLiteral("0000000000000001.5"), money, QStringLiteral("150"), std::nullopt},
        {"short fraction padded", QStringLiteral("12.5"), money, QStringLiteral("1250"), std::nullopt},
        {"zero", QStringLiteral("0.00"), money, QStringLiteral("0"), std::nullopt},
        {"too many decimals", QStringLiteral("2.755"), money, std::nullopt, F::places},
        {"decimal comma", QStringLiteral("2,75"), money, std::nullopt, F::notDecimal},
        {"comma in a rate", QStringLiteral("7,5"), rate, std::nullopt, F::notDecimal},
        {"badly grouped", QStringLiteral("1,00,000"), money, std::nullopt, F::notDecimal},
        {"grouping not taken", QStringLiteral("1,500"), rate, std::nullopt, F::notDecimal},
        {"comma in the fraction", QStringLiteral("1.500,00"), money, std::nullopt, F::notDecimal},
        {"two points", QStringLiteral("1.2.3"), money, std::nullopt, F::notDecimal},
        {"bare point", QStringLiteral("5."), money, QStringLiteral("500"), std::nullopt},
        {"no whole part", QStringLiteral(".5"), money, std::nullopt, F::notDecimal},
        {"minus refused", QStringLiteral("-5"), money, std::nullopt, F::negative},
        {"minus taken", QStringLiteral("-0.05"), {2, 15, true, false}, QStringLiteral("-5"), std::nullopt},
        {"embedded nul", QStringLiteral("5") + QChar(u'\0') + QStringLiteral("abc"), money, std::nullopt, F::notDecimal},
        {"whole numbers only", QStringLiteral("12.5"), {0, 15, false, false}, std::nullopt, F::notDigits},
    };
    for (const DecimalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TypedDecimal read = readDecimal(c.typed, c.rule);
        EXPECT_EQ(read.minor, c.minor);
        EXPECT_EQ(read.error ? std::optional<F>(read.error->fault) : std::nullopt, c.fault);
    }
    EXPECT_TRUE(readDecimal(QString()).blank());
}

}  // namespace
}  // namespace zk
