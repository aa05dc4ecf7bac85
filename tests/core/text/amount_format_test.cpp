/*
 * Table-driven checks of money text in both directions: whole amounts in smallest units are
 * rendered with a number of decimals, and typed text is read back into smallest units. The trimmed
 * and fixed rows run twice, on the digit text and on the parsed big integer, so both routes must
 * agree. The shop functions take their decimals from the currency unless the caller gives a scale.
 * They answer unreadable text with an empty result, whereas the amount formatters throw an error
 * that names the argument.
 */
#include "core/text/amount_format.h"
#include "core/text/big_int.h"
#include "core/text/shop_money.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// 2^256 - 1: the largest 256-bit amount, 78 digits.
const QString kMax256 =
    QStringLiteral("115792089237316195423570985008687907853269984665640564039457584007913129639935");

// A row for both formatters: decimals says how many of the amount's last digits stand after the
// point, so 1500000 with 6 is 1.500000, trimmed to 1.5.
struct TrimCase {
    QString amount;
    int decimals;
    QString expected;
};

TEST(AmountFormatTest, Trimmed) {
    const std::vector<TrimCase> cases = {
        {QStringLiteral("1500000"), 6, QStringLiteral("1.5")},
        {QStringLiteral("1000000"), 6, QStringLiteral("1")},
        {QStringLiteral("5"), 8, QStringLiteral("0.00000005")},
        {QStringLiteral("-250"), 2, QStringLiteral("-2.5")},
        {QStringLiteral("-5"), 3, QStringLiteral("-0.005")},
        {QStringLiteral("0"), 2, QStringLiteral("0")},
        {QStringLiteral("-0"), 2, QStringLiteral("0")},
        {QStringLiteral("00012300"), 0, QStringLiteral("12300")},
        {QStringLiteral("12300"), 2, QStringLiteral("123")},
        {kMax256, 18,
         QStringLiteral("115792089237316195423570985008687907853269984665640564039457.584007913129639935")},
        {QStringLiteral("-") + kMax256, 78,
         QStringLiteral("-0.115792089237316195423570985008687907853269984665640564039457584007913129639935")},
        {QStringLiteral("1") + QString(77, QLatin1Char('0')), 77, QStringLiteral("1")},
    };
    // Short amounts are padded, so 5 with 8 decimals gets seven zeros after the point. The sign
    // survives a zero whole part, as in -0.005, but not a zero amount.
    for (const TrimCase& c : cases) {
        EXPECT_EQ(AmountFormat::trimmed(QStringView(c.amount), c.decimals), c.expected) << c.amount.toStdString();
        // Dereferenced unchecked, so each row's amount must be text that parseBigInt() accepts.
        const BigInt big = *parseBigInt(c.amount);
        EXPECT_EQ(amountTrimmed(big, c.decimals), c.expected) << c.amount.toStdString();
    }
}

TEST(AmountFormatTest, Fixed) {
    const std::vector<TrimCase> cases = {
        {QStringLiteral("5"), 2, QStringLiteral("0.05")},
        {QStringLiteral("12300"), 2, QStringLiteral("123.00")},
        {QStringLiteral("0"), 2, QStringLiteral("0.00")},
        {QStringLiteral("0"), 0, QStringLiteral("0")},
        {QStringLiteral("7"), 0, QStringLiteral("7")},
        {kMax256, 6, QStringLiteral("115792089237316195423570985008687907853269984665640564039457584007913129.639935")},
    };
    // Trailing zeros stay here, and zero decimals give no point at all. No row is negative because
    // amountFixed() refuses such amounts.
    for (const TrimCase& c : cases) {
        EXPECT_EQ(AmountFormat::fixed(QStringView(c.amount), c.decimals), c.expected) << c.amount.toStdString();
        EXPECT_EQ(amountFixed(*parseBigInt(c.amount), c.decimals), c.expected) << c.amount.toStdString();
    }
}

// Returns the name carried by the ArgumentError the call throws, or a marker text if it returns
// normally. Other exceptions pass through.
QString errorName(const std::function<void()>& f) {
    try {
        f();
    } catch (const ArgumentError& e) {
        return e.name();
    }
    return QStringLiteral("<none>");
}

TEST(AmountFormatTest, ArgumentErrorsNameTheArgument) {
    EXPECT_EQ(errorName([] { amountTrimmed(BigInt(5), -1); }), QStringLiteral("decimals"));
    EXPECT_EQ(errorName([] { amountFixed(BigInt(5), -1); }), QStringLiteral("decimals"));
    EXPECT_EQ(errorName([] { amountFixed(BigInt(-5), 2); }), QStringLiteral("amount"));
    // Both arguments are bad; the name shows that decimals are checked before the amount.
    EXPECT_EQ(errorName([] { amountFixed(BigInt(-5), -2); }), QStringLiteral("decimals"));
    EXPECT_EQ(errorName([] { AmountFormat::trimmed(QStringView(u"1.5"), 2); }), QStringLiteral("amount"));
    // The limit is inclusive: kMaxDecimals itself passes, one more is refused.
    EXPECT_EQ(errorName([] { amountTrimmed(BigInt(5), AmountFormat::kMaxDecimals + 1); }),
              QStringLiteral("decimals"));
    EXPECT_EQ(errorName([] { amountTrimmed(BigInt(5), AmountFormat::kMaxDecimals); }),
              QStringLiteral("<none>"));
}

TEST(AmountFormatTest, ParseBigIntReadsDecimalIntegersOnly) {
    // Surrounding spaces, a plus sign and leading zeros are accepted; a space between digits, as
    // in 1 000 below, is not.
    EXPECT_EQ(parseBigInt(u" +0012 "), BigInt(12));
    EXPECT_EQ(parseBigInt(u"0777"), BigInt(777));  // never octal
    EXPECT_EQ(parseBigInt(QString(QStringLiteral("-") + kMax256)), -BigInt(kMax256.toStdString()));
    for (const char16_t* bad : {u"", u"-", u"+", u"0x1F", u"1e3", u"1.0", u"1 000", u"١٢"}) {
        EXPECT_FALSE(parseBigInt(bad).has_value()) << QString::fromUtf16(bad).toStdString();
    }
}

TEST(AmountFormatTest, ParseBigIntHexReadsBareHexDigitsOnly) {
    EXPECT_EQ(parseBigIntHex(u"0"), BigInt(0));
    EXPECT_EQ(parseBigIntHex(u"00ff"), BigInt(255));
    EXPECT_EQ(parseBigIntHex(u"FfA"), BigInt(0xffa));
    // 64 hex digits of 4 bits each fill 256 bits, which gives 2^256 - 1.
    EXPECT_EQ(parseBigIntHex(QString(64, QLatin1Char('f'))), (BigInt(1) << 256) - 1);
    // Unlike the decimal parser, this one takes no sign and skips no leading space.
    for (const char16_t* bad : {u"", u"0x1f", u"-1", u" 1", u"1g"}) {
        EXPECT_FALSE(parseBigIntHex(bad).has_value()) << QString::fromUtf16(bad).toStdString();
    }
}

TEST(ShopMoneyTest, ScaleText) {
    EXPECT_EQ(ShopCurrency::scale(QStringLiteral("JPY")), 0);
    EXPECT_EQ(ShopCurrency::scale(QStringLiteral("KWD")), 3);
    EXPECT_EQ(ShopCurrency::scale(QStringLiteral("MYR")), 2);
    // A scale given by the caller wins over the currency's own, here 4 over 0.
    EXPECT_EQ(ShopMoney::scale(QStringLiteral("JPY"), 4), 4);

    EXPECT_EQ(ShopMoney::text(QStringLiteral("12345"), QStringLiteral("MYR")), QStringLiteral("MYR 123.45"));
    // The sign goes before the currency code, not before the digits.
    EXPECT_EQ(ShopMoney::text(QStringLiteral("-5"), QStringLiteral("MYR")), QStringLiteral("-MYR 0.05"));
    EXPECT_EQ(ShopMoney::text(QStringLiteral("500"), QStringLiteral("JPY")), QStringLiteral("JPY 500"));
    EXPECT_EQ(ShopMoney::text(QStringLiteral("1500"), QStringLiteral("KWD")), QStringLiteral("KWD 1.500"));
    EXPECT_EQ(ShopMoney::text(QStringLiteral("1500"), QStringLiteral("JPY"), 1), QStringLiteral("JPY 150.0"));
    EXPECT_EQ(ShopMoney::text(QStringLiteral("12.5"), QStringLiteral("MYR")), QString());
}

TEST(ShopMoneyTest, ParseTypedAmounts) {
    struct Case {
        const char* typed;
        std::optional<int> scale;
        const char* minor;  // nullptr: refused
    };
    // A bare trailing point is accepted, but a whole part is required, so 12. passes and .5 does
    // not. The last two rows of zeros both mean 1, yet only the one within the length limit is
    // read.
    const QList<Case> cases = {
        {" 1,234.5 ", std::nullopt, "123450"},  // MYR: 2 decimals
        {"12.", 2, "1200"},
        {"0.05", 2, "5"},
        {"007", 2, "700"},
        {"0", 0, "0"},
        {"150", 0, "150"},
        {"1.50", 2, "150"},
        {"999999999999999", 0, "999999999999999"},   // 15 digits
        {"0000999999999999999", 0, "999999999999999"},  // leading zeros do not count
        {"1000000000000000", 0, nullptr},            // 16 digits
        {"1.5", 0, nullptr},
        {"1.505", 2, nullptr},
        {"", 2, nullptr},
        {",", 2, nullptr},
        {".5", 2, nullptr},
        {"-1", 2, nullptr},
        {"1e3", 2, nullptr},
        {"00000000000000000000001", 0, "1"},   // 23 characters
        {"000000000000000000000001", 0, nullptr},  // 24
        {"\xd9\xa3", 0, nullptr},  // an Arabic-Indic digit
        {"1,\xd9\xa3\xd9\xa3\xd9\xa3", 0, nullptr},  // nor in a thousands group
        {"\xef\xbc\x91\xef\xbc\x92", 0, nullptr},  // fullwidth digits
    };
    for (const Case& c : cases) {
        // Decoding as UTF-8 turns the escaped bytes in the last rows into single non-ASCII digits,
        // which must be refused although Unicode counts them as digits.
        const std::optional<QString> got = ShopMoney::parse(QString::fromUtf8(c.typed), QStringLiteral("MYR"), c.scale);
        // The failure message is evaluated only when the check fails, that is when got holds a
        // value, so dereferencing it there is valid.
        if (c.minor) EXPECT_EQ(got, QString::fromLatin1(c.minor)) << c.typed;
        else EXPECT_FALSE(got.has_value()) << c.typed << " gave " << got->toStdString();
    }
}

TEST(ShopMoneyTest, TheCurrencyDecidesTheDecimalsWhateverItsCase) {
    const QList<std::pair<const char*, int>> scales = {{"jpy", 0}, {"Krw", 0}, {"kwd", 3}, {"EUR", 2}, {"", 2}};
    for (const auto& [code, decimals] : scales)
        EXPECT_EQ(ShopCurrency::scale(QString::fromLatin1(code)), decimals) << code;

    struct Case {
        const char* typed;
        const char* currency;
        const char* minor;  // nullptr: refused
    };
    // No scale is passed for these rows, so 12.345 is refused for USD with 2 decimals but gives
    // 12345 for KWD with 3. Missing decimals are filled up: 12.5 USD is 1250. With commas, the
    // first group has one to three digits and each later one exactly three, so 12,345,678 passes
    // and 1,5000 does not.
    const QList<Case> cases = {
        {"0000000000000012.5", "USD", "1250"},
        {"12.345", "USD", nullptr},
        {"12.345", "KWD", "12345"},
        {"12.345", "kwd", "12345"},
        {"12.5", "jpy", nullptr},
        {"12", "jpy", "12"},
        {"1,2.5", "USD", nullptr},  // a comma only groups thousands
        {"12,50", "USD", nullptr},
        {"1,250.50", "USD", "125050"},
        {"12,345,678", "USD", "1234567800"},
        {"1234,567", "USD", nullptr},  // a first group of four is no grouping
        {"0001,500", "USD", nullptr},
        {",500", "USD", nullptr},
        {"1,500,", "USD", nullptr},
        {"1,5000", "USD", nullptr},
        {"1,,500", "USD", nullptr},
        {"1,500.0,0", "USD", nullptr},
        {"1500", "USD", "150000"},
        {"12.5", "USD", "1250"},
        {"1.2.3", "USD", nullptr},
        {"1 2", "USD", nullptr},
        {"999999999999999.999", "KWD", "999999999999999999"},  // beyond 2^53: no double in the way
    };
    for (const Case& c : cases) {
        const std::optional<QString> got = ShopMoney::parse(QString::fromLatin1(c.typed), QString::fromLatin1(c.currency));
        if (c.minor) EXPECT_EQ(got, QString::fromLatin1(c.minor)) << c.typed << " " << c.currency;
        else EXPECT_FALSE(got.has_value()) << c.typed << " " << c.currency << " gave " << got->toStdString();
    }
}

TEST(ShopMoneyTest, TheInputTextIsTheAmountWithoutItsCode) {
    struct Case {
        const char* minor;
        const char* currency;
        std::optional<int> scale;
        const char* input;
    };
    // Without a code the sign stands directly before the digits. A minor amount that is not a
    // whole number gives an empty string.
    const QList<Case> cases = {
        {"1250", "USD", std::nullopt, "12.50"}, {"-5", "USD", std::nullopt, "-0.05"},
        {"300", "jpy", std::nullopt, "300"},    {"12345", "KWD", std::nullopt, "12.345"},
        {"1500", "JPY", 1, "150.0"},            {"12.5", "USD", std::nullopt, ""},
        {"", "USD", std::nullopt, ""},          {"abc", "USD", std::nullopt, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShopMoney::input(QString::fromLatin1(c.minor), QString::fromLatin1(c.currency), c.scale),
                  QString::fromLatin1(c.input))
            << c.minor << " " << c.currency;
    // The code is printed as the caller spelled it, though its scale is found whatever the case.
    EXPECT_EQ(ShopMoney::text(QStringLiteral("300"), QStringLiteral("jpy")), QStringLiteral("jpy 300"));
    EXPECT_EQ(ShopMoney::text(QStringLiteral("x"), QStringLiteral("USD")), QString());
}

TEST(ShopMoneyTest, Range) {
    const QString myr = QStringLiteral("MYR");
    EXPECT_EQ(ShopMoney::range(QStringLiteral("1000"), QStringLiteral("2550"), myr),
              QStringLiteral("MYR 10.00 – 25.50"));
    // The upper end is shown without its sign.
    EXPECT_EQ(ShopMoney::range(QStringLiteral("1000"), QStringLiteral("-2550"), myr),
              QStringLiteral("MYR 10.00 – 25.50"));
    // An equal, missing or unreadable upper end leaves the lower price alone; an unreadable lower
    // end empties the whole text.
    EXPECT_EQ(ShopMoney::range(QStringLiteral("1000"), QStringLiteral("1000"), myr), QStringLiteral("MYR 10.00"));
    EXPECT_EQ(ShopMoney::range(QStringLiteral("1000"), QString(), myr), QStringLiteral("MYR 10.00"));
    EXPECT_EQ(ShopMoney::range(QStringLiteral("1000"), QStringLiteral("abc"), myr), QStringLiteral("MYR 10.00"));
    EXPECT_EQ(ShopMoney::range(QStringLiteral("abc"), QStringLiteral("2550"), myr), QString());
    EXPECT_EQ(ShopMoney::range(QStringLiteral("100"), QStringLiteral("900"), QStringLiteral("JPY")),
              QStringLiteral("JPY 100 – 900"));
}

}  // namespace
}  // namespace zk
