// Amounts as whole numbers of the smallest unit, prices as decimals, and the
// balance and price replies.
#include "models/wallet/common/wallet_amount.h"
#include "models/wallet/common/wallet_read.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

std::optional<QString> parsed(const char* text, int decimals) { return WalletAmount::parse(QString::fromLatin1(text), decimals); }

TEST(WalletAmountTest, TypedAmountsBecomeSmallestUnitsOrNone) {
    // Digits beyond the scale are accepted only if they are zeros: with 2 decimals "1.500" gives
    // 150, while "1.505" would lose value and gives none. Signs, exponents, spaces, group commas
    // and a point without digits on both sides are refused, as is a negative scale.
    const struct {
        const char* text;
        int decimals;
        const char* expected;  // nullptr: none
    } cases[] = {
        {"1.50", 2, "150"},  {"1.505", 2, nullptr}, {"1.500", 2, "150"}, {"0.000", 0, "0"},
        {".5", 2, nullptr},  {"1.", 2, nullptr},    {"-1", 2, nullptr},  {"1e3", 2, nullptr},
        {" 1", 2, nullptr},  {"007.1", 1, "71"},    {"1", -1, nullptr},  {"1,000", 2, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + "/" + std::to_string(c.decimals));
        const std::optional<QString> out = parsed(c.text, c.decimals);
        if (c.expected) {
            ASSERT_TRUE(out);
            EXPECT_EQ(*out, QString::fromLatin1(c.expected));
        } else {
            // The message is evaluated only when the check fails, which means that out holds a
            // value, so the dereference does not touch an empty optional.
            EXPECT_FALSE(out) << out->toStdString();
        }
    }
    // Five whole units at 18 decimals: the digit followed by 18 zeros.
    EXPECT_EQ(*parsed("5", 18), QStringLiteral("5") + QString(18, u'0'));
    // 78 digits and more stay exact.
    const QString big = QStringLiteral("115792089237316195423570985008687907853269984665640564039457584007913129639935");
    EXPECT_EQ(*WalletAmount::parse(big, 0), big);
    EXPECT_EQ(WalletAmount::pow10(3), QStringLiteral("1000"));
}

TEST(WalletAmountTest, RawAmountsTakeDigitsOnly) {
    // Numbers and texts are both accepted. Leading zeros are removed, but one zero is left for
    // "000".
    EXPECT_EQ(WalletAmount::parseRaw(12), QStringLiteral("12"));
    EXPECT_EQ(WalletAmount::parseRaw("0012"), QStringLiteral("12"));
    EXPECT_EQ(WalletAmount::parseRaw("000"), QStringLiteral("0"));
    // The largest unsigned 64-bit number; a detour through a signed integer would turn it into -1.
    EXPECT_EQ(WalletAmount::parseRaw(18446744073709551615ULL), QStringLiteral("18446744073709551615"));
    // A real is refused even when it is whole, so 1.0 fails just as "1.0" does.
    for (const Json& bad : {Json(-1), Json("1.0"), Json(1.0), Json(""), Json(nullptr), Json("+1"), Json(" 1")}) {
        SCOPED_TRACE(bad.dump());
        try {
            // Reaching the next line means that nothing was thrown. The try block stands in for
            // EXPECT_THROW because the message is checked too.
            WalletAmount::parseRaw(bad);
            ADD_FAILURE() << "read";
        } catch (const WalletFormatError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("wallet amount"));
        }
    }
    EXPECT_EQ(WalletAmount::parseSigned("-05"), QStringLiteral("-5"));
    // Minus zero loses its sign, so zero has one spelling and can be compared as text.
    EXPECT_EQ(WalletAmount::parseSigned("-0"), QStringLiteral("0"));
    EXPECT_THROW(WalletAmount::parseSigned("--5"), WalletFormatError);
}

TEST(WalletAmountTest, DecimalsCarryValueAndScale) {
    // The number is value divided by ten to the power of scale: "12e-3" is 12 with scale 3. A
    // positive exponent is written out, so "1.5e2" gives 150 with scale 0. Trailing zeros stay, as
    // "0.10" gives 10 with scale 2.
    const struct {
        const char* text;
        const char* value;  // nullptr: none
        int scale;
    } cases[] = {
        {"1.5e2", "150", 0}, {"1.25", "125", 2}, {"12e-3", "12", 3}, {"1e401", nullptr, 0},
        {"-0.5", "-5", 1},   {"abc", nullptr, 0}, {"1.", nullptr, 0}, {"0.10", "10", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<WalletDecimal> d = WalletDecimal::parse(QString::fromLatin1(c.text));
        if (!c.value) {
            EXPECT_FALSE(d);
            continue;
        }
        ASSERT_TRUE(d);
        EXPECT_EQ(d->value, QString::fromLatin1(c.value));
        EXPECT_EQ(d->scale, c.scale);
    }
    ASSERT_TRUE(WalletDecimal::parse(QStringLiteral("1e400")));
    // The highest exponent accepted: a 1 and 400 zeros. The table above has 1e401 refused, which
    // bounds how long the text can grow.
    EXPECT_EQ(WalletDecimal::parse(QStringLiteral("1e400"))->value.size(), 401);
    // The limit is in fromJson alone; parse accepts the same text in the table above.
    EXPECT_FALSE(WalletDecimal::fromJson("-0.5")) << "a negative price is dropped";
    EXPECT_EQ(WalletDecimal::fromJson(3012.5)->toString(), QStringLiteral("3012.5"));
    EXPECT_EQ(WalletDecimal::fromJson(7)->toString(), QStringLiteral("7"));
    // Zeros at the end are dropped on output only, while the parsed value keeps them.
    EXPECT_EQ(WalletDecimal::parse(QStringLiteral("0.10"))->toString(), QStringLiteral("0.1"));
    EXPECT_FALSE(WalletDecimal::fromJson(true));
}

TEST(WalletAmountTest, BalancesKeepASignedPendingOnlyWhenNotZero) {
    // Numbers may arrive as text or as JSON numbers in the same list, and the last element, which
    // is no object, is skipped.
    const Json list = Json::array({Json{{"contract", ""}, {"decimals", 18}, {"amount", "1000"}, {"pending", "0"}},
                                   Json{{"contract", "0xA"}, {"decimals", "6"}, {"amount", 5}, {"pending", "-5"}}, "x"});
    const QList<WalletBalance> read = WalletBalance::listFromJson(list);
    ASSERT_EQ(read.size(), 2);
    EXPECT_FALSE(read[0].pending);
    EXPECT_EQ(read[1].pending.value_or(QString()), QStringLiteral("-5"));
    EXPECT_EQ(read[1].amount, QStringLiteral("5"));
    // Read in order: pending before amount, decimals before amount.
    try {
        // Both pending and decimals are bad here. The amount message shows that pending is read
        // first, as decimals would fail with its own message.
        WalletBalance::fromJson(Json{{"pending", 1.5}, {"decimals", "x"}, {"amount", "1"}});
        ADD_FAILURE();
    } catch (const WalletFormatError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("wallet amount"));
    }
    try {
        WalletBalance::fromJson(Json{{"decimals", "x"}, {"amount", "1"}});
        ADD_FAILURE();
    } catch (const WalletFormatError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("wallet.decimals"));
    }
}

TEST(WalletAmountTest, PricesSkipUnderscoreKeysAndDropBadPrices) {
    // One bad price costs only its own entry: "myr" is dropped while the other two prices of the
    // same network stay.
    const Json reply{{"ethereum", {{"usd", "3012.5"}, {"EUR", 2771.5}, {"myr", "x"}}},
                     {"junk", {{"usd", "bad"}}},
                     {"_fx", {{"source", "ecb"}, {"fiats", Json::array({"USD", "eur", nullptr, ""})}}},
                     {"_meta", {{"usd", "1"}}}};
    const WalletPrices prices = WalletPrices::fromJson(reply);
    // A network whose prices are all bad keeps its key with an empty map. Keys with a leading
    // underscore are not networks.
    EXPECT_EQ(prices.prices.keys(), (QStringList{"ethereum", "junk"}));
    EXPECT_TRUE(prices.prices.value(QStringLiteral("junk")).isEmpty());
    EXPECT_EQ(prices.priceOf(QStringLiteral("ethereum"), QStringLiteral("EUR"))->toString(), QStringLiteral("2771.5"));
    EXPECT_FALSE(prices.priceOf(QStringLiteral("ethereum"), QStringLiteral("myr")));
    ASSERT_TRUE(prices.fx);
    // Currency codes are put in lower case, and the null and the empty text are left out.
    EXPECT_EQ(prices.fx->fiats, (QSet<QString>{"usd", "eur"}));
    EXPECT_EQ(prices.fx->source, QStringLiteral("ecb"));
    // Without a single currency the exchange block is treated as absent.
    EXPECT_FALSE(WalletPrices::fromJson(Json{{"_fx", {{"fiats", Json::array()}}}}).fx);
}

}  // namespace
}  // namespace zk
