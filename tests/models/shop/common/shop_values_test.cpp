/*
 * Checks the JSON readers and the value types for labels, amounts, quantities and ids. The readers
 * are lenient: what they can't read becomes empty, zero or false. Amounts and quantities are
 * strict about their texts and give nullopt for a bad one, which shopAmountString() turns into
 * empty text and shopAmountSums() leaves out. Amounts are whole numbers in the smallest unit, with
 * the decimals kept beside them; quantities are counted in thousandths.
 */
#include "models/shop/common/shop_amount.h"
#include "models/shop/common/shop_read.h"
#include "models/shop/common/shop_values.h"

#include <gtest/gtest.h>

namespace zk::test {

TEST(ShopReadTest, ReadersFallBackOverOddValues) {
    struct Case {
        const char* name;
        Json value;
        QString text;
        qint64 integer;
        bool flag;
    };
    // The three readers judge the same value on their own terms. Integers take hex text with a
    // sign, ignore blanks around the digits and cut fractions towards zero, so -1.9 gives -1. A
    // number outside the signed 64-bit range gives 0, not the nearest limit. A flag needs a real
    // true or the number 1, so the texts "1" and "true" are false, and true in turn isn't an
    // integer.
    const Case cases[] = {
        {"absent", Json(), "", 0, false},
        {"hex text", "0x1f", "0x1f", 31, false},
        {"signed hex", "-0x1F", "-0x1F", -31, false},
        {"fraction", 1.9, "1.9", 1, false},
        {"negative fraction", -1.9, "-1.9", -1, false},
        {"one text", "1", "1", 1, false},
        {"true text", "true", "true", 0, false},
        {"number one", 1, "1", 1, true},
        {"one point zero", 1.0, "1.0", 1, true},
        {"true", true, "true", 0, true},
        {"padded", " 12 ", " 12 ", 12, false},
        {"word", "abc", "abc", 0, false},
        {"beyond 64 bits", "9223372036854775808", "9223372036854775808", 0, false},
        {"big unsigned", Json(std::uint64_t(18446744073709551615ULL)), "18446744073709551615", 0, false},
        {"huge double", 1e30, "1e+30", 0, false},
        {"list", Json::array({1}), "[1]", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shop_read::str(c.value), c.text);
        EXPECT_EQ(shop_read::integer(c.value), c.integer);
        EXPECT_EQ(shop_read::flag(c.value), c.flag);
    }
}

TEST(ShopReadTest, MapsListsAndDefaults) {
    // A value of the wrong kind becomes an empty object, so later lookups find nothing instead of
    // failing.
    EXPECT_TRUE(shop_read::map(Json::array({1})).empty());
    EXPECT_TRUE(shop_read::map("x").is_object());
    EXPECT_TRUE(shop_read::at(Json::array(), "k").is_null());
    // Odd entries become "" or 0 rather than being left out, so positions stay the same.
    EXPECT_EQ(shop_read::strList(Json::array({nullptr, 5, "a"})), (QStringList{"", "5", "a"}));
    EXPECT_EQ(shop_read::intList(Json{{"a", 1}}), QList<qint64>{});
    EXPECT_EQ(shop_read::intList(Json::array({"0x10", 2.5, "x"})), (QList<qint64>{16, 2, 0}));
    const Json m = {{"state", nullptr}, {"name", ""}, {"n", "4"}};
    EXPECT_EQ(shop_read::intOr(m, "state", 1), 1);
    EXPECT_EQ(shop_read::intOr(m, "missing", 1), 1);
    // The default stands in for a missing or null member only. This one is present but unreadable,
    // so it gives 0.
    EXPECT_EQ(shop_read::intOr(m, "name", 1), 0);
    EXPECT_EQ(shop_read::strOr(m, "name", "x"), "");
    // Unlike strOr(), this also replaces text that is present but empty.
    EXPECT_EQ(shop_read::strOrEmpty(m, "name", "x"), "x");
    // The function is called for the text and the null as well, which is why three results come
    // back.
    const QList<int> sizes =
        shop_read::listOf<int>(Json::array({1, "x", nullptr}), [](const Json& j) { return j.is_number() ? 1 : 0; });
    EXPECT_EQ(sizes, (QList<int>{1, 0, 0}));
}

TEST(ShopLabelsTest, ReadsWritesAndPicks) {
    // Plain text is filed under "zh" with its blanks kept. They are trimmed on writing, which also
    // lists the languages that have no text.
    const ShopLabels bare = ShopLabels::fromJson(" Tea ");
    EXPECT_EQ(bare.of("zh"), " Tea ");
    EXPECT_EQ(bare.toJson(), (Json{{"zh", "Tea"}, {"en", ""}, {"ms", ""}}));
    // Null texts and languages outside the known ones are not kept.
    const ShopLabels mixed = ShopLabels::fromJson(Json{{"zh", 5}, {"en", nullptr}, {"ms", "Teh"}, {"xx", "x"}});
    EXPECT_EQ(mixed.of("zh"), "5");
    EXPECT_FALSE(mixed.texts().contains("en"));
    EXPECT_FALSE(mixed.texts().contains("xx"));
    EXPECT_EQ(ShopLabels::fromJson(Json{{"ms", "Teh"}}).pick("en"), "Teh");
    // The second language is tried before the remaining ones; otherwise the "5" under "zh" could
    // be picked.
    EXPECT_EQ(mixed.pick("en", "ms"), "Teh");
    EXPECT_EQ(ShopLabels::fromJson(nullptr).pick("en"), "");
    EXPECT_TRUE(ShopLabels::fromJson(Json{{"zh", "  "}}).isEmpty());
    // Returns a changed copy, and takes a language that fromJson() would drop.
    const ShopLabels other = mixed.withLang("xx", "y");
    EXPECT_EQ(other.of("xx"), "y");
    EXPECT_EQ(mixed.of("xx"), "");
}

TEST(ShopLabelsTest, MissingAndEmptyTextsAreEqual) {
    const ShopLabels a({{"zh", "a"}, {"en", "b"}});
    const ShopLabels b({{"zh", "a"}, {"en", "b"}, {"ms", ""}});
    EXPECT_EQ(a, b);
    // Labels that are equal must hash alike, so the empty "ms" may not enter the hash.
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(a, ShopLabels({{"zh", "a"}}));
    // Both sides hold the letters a and b. A hash over the texts run together would see "ab"
    // twice.
    EXPECT_NE(qHash(ShopLabels({{"zh", "ab"}})), qHash(ShopLabels({{"zh", "a"}, {"en", "b"}})));
}

TEST(ShopLabelsTest, NameErrors) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8D\xB5");  // one code point, two UTF-16 units
    struct Case {
        const char* name;
        ShopLabels labels;
        bool required;
        std::optional<QString> error;
    };
    // Length is counted in code points after trimming, so 64 emoji pass although they take 128
    // UTF-16 units. Control characters are refused in whichever language they occur. In the last
    // row "zh" has a tab and "en" is too long, and the error of "zh" is returned.
    const Case cases[] = {
        {"64 characters", ShopLabels({{"en", QString(64, 'a')}}), true, std::nullopt},
        {"65 characters", ShopLabels({{"en", QString(65, 'a')}}), true, "shopm_err_name_long"},
        {"64 emoji", ShopLabels({{"en", emoji.repeated(64)}}), true, std::nullopt},
        {"65 emoji", ShopLabels({{"en", emoji.repeated(65)}}), true, "shopm_err_name_long"},
        {"blanks trimmed", ShopLabels({{"en", "  " + QString(64, 'a') + "  "}}), true, std::nullopt},
        {"tab", ShopLabels({{"en", "a\tb"}}), true, "shopm_err_name_bad"},
        {"DEL in another language", ShopLabels({{"en", "a"}, {"ms", "b\x7f"}}), true, "shopm_err_name_bad"},
        {"main missing", ShopLabels({{"zh", "a"}}), true, "shopm_err_name_required"},
        {"all empty, not required", ShopLabels(), false, std::nullopt},
        {"first failing language decides", ShopLabels({{"zh", "a\tb"}, {"en", QString(65, 'a')}}), true,
         "shopm_err_name_bad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "en" is the main language, the one that must have text when a name is required, and 64
        // is the longest name.
        EXPECT_EQ(shopLabelsError(c.labels, "en", 64, c.required), c.error);
    }
}

TEST(ShopAmountTest, ReadsOnlyMaps) {
    for (const Json& odd : {Json::array(), Json("1"), Json()}) EXPECT_FALSE(ShopAmount::maybe(odd));
    const auto empty = ShopAmount::maybe(Json::object());
    ASSERT_TRUE(empty);
    // An empty object still makes an amount, worth zero, in a fiat unit without a currency.
    EXPECT_EQ(empty->value(), BigInt(0));
    EXPECT_EQ(empty->decimals, 0);
    EXPECT_EQ(empty->unit(), "f:");
    const auto a = ShopAmount::maybe(Json{{"asset", "PTS"}, {"amount", 150}, {"decimals", "2"}});
    ASSERT_TRUE(a);
    EXPECT_EQ(a->amount, "150");
    EXPECT_EQ(a->decimals, 2);
    EXPECT_EQ(a->unit(), "a:PTS");
    const auto c = ShopAmount::maybe(Json{{"network", "eth"}, {"token", "usdt"}, {"fiat", "MYR"}});
    // The network decides the kind even though a fiat currency is given too.
    EXPECT_EQ(c->unit(), "c:eth:usdt");
}

TEST(ShopAmountTest, ValuesAndTexts) {
    // Forty digits is the longest amount accepted; a row below shows 41 being refused.
    const QString forty(40, '9');
    struct Case {
        const char* name;
        ShopAmount amount;
        bool valid;
        QString text;
    };
    auto fiat = [](const QString& v, const QString& cur) { return ShopAmount::ofFiat(v, cur); };
    ShopAmount pts;
    pts.asset = "PTS";
    pts.decimals = 2;
    ShopAmount gem = pts;
    gem.asset = "GEM";
    ShopAmount eth;
    eth.network = "eth";
    eth.token = "native";
    eth.decimals = 18;
    // Copied before eth gets its symbol. The text is then the bare number, with no blank after it.
    ShopAmount bare = eth;
    bare.symbol = "";
    eth.symbol = "ETH";
    // Takes the amount by value, so the shared samples stay unchanged from row to row.
    auto with = [](ShopAmount a, const QString& v) {
        a.amount = v;
        return a;
    };
    // The decimals place the point: 1250 is 12.50 in MYR with two, 1250 in JPY with none, and 5 is
    // 0.005 in KWD with three. Fiat keeps its trailing zeros, while assets and tokens drop them:
    // 10^16 with 18 decimals is 0.01. Values past 2^128 keep every digit. A text must be digits
    // with an optional minus in front, otherwise there is no value and the text is empty.
    const Case cases[] = {
        {"fiat negative", fiat("-1250", "MYR"), true, "-MYR 12.50"},
        {"fiat JPY", fiat("1250", "JPY"), true, "JPY 1250"},
        {"fiat KWD", fiat("5", "KWD"), true, "KWD 0.005"},
        {"points", with(pts, "1250"), true, "12.5 balance_points"},
        {"other asset", with(gem, "300"), true, "3 GEM"},
        {"crypto", with(eth, "10000000000000000"), true, "0.01 ETH"},
        {"crypto without symbol", with(bare, "1000000000000000000"), true, "1"},
        {"forty digits", fiat(forty, "MYR"), true, "MYR " + QString(38, '9') + ".99"},
        {"past 2^128", fiat("340282366920938463463374607431768211457", "JPY"), true,
         "JPY 340282366920938463463374607431768211457"},
        {"41 digits", fiat(QString(41, '1'), "MYR"), false, ""},
        {"decimal point", fiat("12.5", "MYR"), false, ""},
        {"plus sign", fiat("+12", "MYR"), false, ""},
        {"blanks", fiat(" 12", "MYR"), false, ""},
        {"bare minus", fiat("-", "MYR"), false, ""},
        {"arabic digits", fiat(QString::fromUtf8("\xD9\xA1"), "MYR"), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.amount.value().has_value(), c.valid);
        EXPECT_EQ(shopAmountString(c.amount), c.text);
    }
}

TEST(ShopAmountTest, OddDecimalsNeverThrow) {
    // Negative decimals act like none, so the 5 is shown as it is.
    auto a = ShopAmount::maybe(Json{{"fiat", "MYR"}, {"amount", "5"}, {"decimals", -3}});
    EXPECT_EQ(shopAmountString(*a), "MYR 5");
    // Far more decimals than a 32-bit number can count. The resulting text isn't fixed here, only
    // that nothing is thrown.
    a = ShopAmount::maybe(Json{{"asset", "X"}, {"amount", "5"}, {"decimals", "99999999999"}});
    EXPECT_NO_THROW(shopAmountString(*a));
}

TEST(ShopAmountTest, SumsPerUnitInFirstSeenOrder) {
    ShopAmount c1;
    c1.network = "tron";
    c1.token = "usdt";
    c1.symbol = "USDT";
    c1.decimals = 6;
    c1.amount = "5";
    // Same network and token, so the same unit as c1, despite another symbol and other decimals.
    ShopAmount c2 = c1;
    c2.symbol = "other";
    c2.decimals = 2;
    c2.amount = "-2";
    const ShopAmount m1 = ShopAmount::ofFiat("100", "MYR");
    const ShopAmount bad = ShopAmount::ofFiat("1.5", "MYR");
    // The amount "1.5" isn't a whole number and is skipped. The others add up by unit, in the
    // order in which the units first appear.
    const QList<ShopAmount> sums = shopAmountSums({m1, c1, bad, c2, ShopAmount::ofFiat(QString(40, '9'), "MYR")});
    ASSERT_EQ(sums.size(), 2);
    EXPECT_EQ(sums[0].unit(), "f:MYR");
    // Forty nines are 10^40 - 1, and adding 100 gives 10^40 + 99: a one, 38 zeros and 99. The sum
    // is exact beyond 64 bits.
    EXPECT_EQ(sums[0].amount, "1" + QString(37, '0') + "099");
    // 5 + (-2) = 3, added as raw amounts without rescaling. The symbol and decimals are those of
    // the first amount seen.
    EXPECT_EQ(sums[1].amount, "3");
    EXPECT_EQ(sums[1].symbol, "USDT");
    EXPECT_EQ(sums[1].decimals, 6);
    // With no readable amount there is no sum, not a sum of zero.
    EXPECT_TRUE(shopAmountSums({bad}).isEmpty());
}

TEST(ShopAmountTest, JsonKeepsOnlyItsKinds) {
    // An empty amount is written as "0", and the members of the other kinds are left out.
    EXPECT_EQ(ShopAmount::ofFiat("", "MYR").toJson(), (Json{{"fiat", "MYR"}, {"amount", "0"}, {"decimals", 2}}));
    ShopAmount c;
    c.network = "eth";
    c.amount = "7";
    EXPECT_EQ(c.toJson(), (Json{{"network", "eth"}, {"token", ""}, {"symbol", ""}, {"amount", "7"}, {"decimals", 0}}));
    EXPECT_EQ(*ShopAmount::maybe(c.toJson()), c);
}

TEST(ShopQtyTest, ParsesQuantityTexts) {
    struct Case {
        QString text;
        std::optional<qint64> milli;
    };
    // At most 12 digits before the point and three after it. A fourth decimal is refused rather
    // than rounded, and the point may end the text but not begin it. The largest quantity is 12
    // nines and .999, which is 999999999999999 thousandths.
    const Case cases[] = {
        {"1", 1000},
        {"1.", 1000},
        {"0.5", 500},
        {"007.25", 7250},
        {" 2 ", 2000},
        {".5", std::nullopt},
        {"1.2345", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"1,5", std::nullopt},
        {"", std::nullopt},
        {QString(12, '9'), 999999999999000},
        {QString(13, '1'), std::nullopt},
        {QString(12, '9') + ".999", 999999999999999},
        {QString::fromUtf8("\xD9\xA1"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ShopQty::milli(c.text), c.milli);
    }
}

TEST(ShopQtyTest, FormatsAndSteps) {
    // Extra digits are cut, not rounded: 1999 thousandths are 1.9, not 2.0.
    EXPECT_EQ(ShopQty::format(1999, 1), "1.9");
    EXPECT_EQ(ShopQty::format(1000, 2), "1.00");
    EXPECT_EQ(ShopQty::format(1500, 0), "1");
    // Thousandths hold no more than three decimals, so 9 is treated as 3.
    EXPECT_EQ(ShopQty::format(1500, 9), "1.500");
    EXPECT_EQ(ShopQty::format(5, 3), "0.005");
    // The smallest step for a number of decimals, which is held between 0 and 3 in the same way.
    EXPECT_EQ(ShopQty::unit(-1), "1");
    EXPECT_EQ(ShopQty::unit(1), "0.1");
    EXPECT_EQ(ShopQty::unit(2), "0.01");
    EXPECT_EQ(ShopQty::unit(7), "0.001");
    // A quantity's text and its thousandths agree both ways.
    for (qint64 m : {0LL, 1LL, 10LL, 999LL, 1000LL, 123456789LL}) EXPECT_EQ(ShopQty::milli(ShopQty::format(m, 3)), m);
}

TEST(ShopIdTest, Checks) {
    EXPECT_TRUE(shopIdOk(" "));
    EXPECT_FALSE(shopIdOk("0"));
    EXPECT_FALSE(shopIdOk(""));
    // A serial number fits a signed 64-bit number: 19 digits up to 2^63 - 1.
    EXPECT_TRUE(shopSnOk(" 9223372036854775807 "));
    // 2^63 has 19 digits as well, so counting digits isn't enough; the value has to be compared.
    EXPECT_FALSE(shopSnOk("9223372036854775808"));
    EXPECT_FALSE(shopSnOk("12345678901234567890"));
    EXPECT_FALSE(shopSnOk("1001,2"));
    EXPECT_FALSE(shopSnOk("012"));
    EXPECT_TRUE(shopCartIdOk("9223372036854775807"));
    EXPECT_FALSE(shopCartIdOk("9223372036854775808"));
    EXPECT_FALSE(shopCartIdOk("0123"));
    EXPECT_FALSE(shopCartIdOk("0"));
    // Blanks are refused here, whereas shopSnOk() trims them first.
    EXPECT_FALSE(shopCartIdOk(" 1"));
    EXPECT_TRUE(shopCartIdOk("1"));
}

TEST(ShopIdTest, ValidIdsAreOneTo19DigitsWithoutLeadingZeroUpToTheLargestSigned64BitNumber) {
    // The full-width digits would pass a test that goes by the Unicode digit class, such as
    // QChar::isDigit(). The final line break would pass a regular expression that ends in a plain
    // $, so the whole text has to match.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"1", true},
        {"1234", true},
        {"9223372036854775807", true},
        {"1000000000000000000", true},
        {"9223372036854775808", false},
        {"9999999999999999999", false},
        {"10000000000000000000", false},
        {"0", false},
        {"", false},
        {"0123", false},
        {"00", false},
        {" 1234", false},
        {"1234 ", false},
        {"+12", false},
        {"-12", false},
        {"12a", false},
        {"１２", false},
        {"12\n", false},
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(shopIdValid(QString::fromUtf8(text)), valid) << text;
}

}  // namespace zk::test
