/*
 * Checks the small parsers and text helpers behind the shop pages: typed amounts and their cap,
 * UTC days, percentages, asset codes and the outcome of starting a flow. Each test walks a table
 * of inputs with the expected result and prints the input when a row fails. Refused input gives an
 * empty optional, false or a dash, depending on the helper. The tests share no state and can run
 * in any order.
 */
#include "models/staff/shop_ops/shop_ops_parse.h"

#include <QTimeZone>

#include <limits>

#include <gtest/gtest.h>

namespace zk {

// The decimals say how many places the minor unit has: "12.5" with 2 becomes 1250, and "007"
// becomes 700. Extra places are refused even when they are zeros ("1.50" with 1), so nothing is
// rounded. A zero amount is refused too, as are decimals outside 0 to 30.
TEST(ShopOpsAmountParse, TypedAmountsToMinorUnits) {
    // Twenty digits, the longest whole part accepted. A leading zero does not count towards it, so
    // "0" before the nines passes and "1" before them does not.
    const QString nines = QStringLiteral("99999999999999999999");
    struct Case {
        QString text;
        int decimals;
        std::optional<QString> minor;
    } cases[] = {
        {QStringLiteral("12.5"), 2, QStringLiteral("1250")},
        {QStringLiteral(" 0.01 "), 2, QStringLiteral("1")},
        {QStringLiteral("007"), 2, QStringLiteral("700")},
        {QStringLiteral(" 1 "), 0, QStringLiteral("1")},
        {QStringLiteral("5"), 0, QStringLiteral("5")},
        {QStringLiteral("0.50"), 2, QStringLiteral("50")},
        {nines, 30, nines + QString(30, QLatin1Char('0'))},
        {QStringLiteral("0") + nines, 0, nines},
        {QStringLiteral("1") + nines, 0, std::nullopt},
        {QStringLiteral("0.00"), 2, std::nullopt},
        {QStringLiteral("000"), 2, std::nullopt},
        {QStringLiteral("1.234"), 2, std::nullopt},
        {QStringLiteral("1.50"), 1, std::nullopt},
        {QStringLiteral("5.0"), 0, std::nullopt},
        {QStringLiteral("0.5"), 0, std::nullopt},
        {QStringLiteral("-1"), 2, std::nullopt},
        {QStringLiteral("+1"), 2, std::nullopt},
        {QStringLiteral("1,000"), 2, std::nullopt},
        {QStringLiteral("1e3"), 2, std::nullopt},
        {QStringLiteral(".5"), 2, std::nullopt},
        {QStringLiteral("5."), 2, std::nullopt},
        {QStringLiteral("1 2"), 2, std::nullopt},
        {QString(), 2, std::nullopt},
        {QString::fromUtf8("\xef\xbc\x91\xef\xbc\x92"), 2, std::nullopt},  // full-width 12
        {QString::fromUtf8("\xd9\xa1"), 0, std::nullopt},                  // Arabic-Indic 1
        {QStringLiteral("1"), 31, std::nullopt},
        {QStringLiteral("1"), -1, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shopOpsAmountParse(c.text, c.decimals), c.minor) << c.text.toStdString() << " / " << c.decimals;
    }
    // 20 whole digits and 30 decimals make 50, far more than 64 bits can hold, which is why the
    // result is text.
    EXPECT_EQ(shopOpsAmountParse(nines, 30)->size(), 50);
}

// The amount must be a positive whole number, and a cap that is zero, negative or no number lets
// nothing through. The last row goes beyond 64 bits and also rules out a plain text comparison,
// where "9" sorts after "1".
TEST(ShopOpsAmountParse, WithinTheCap) {
    struct Case {
        const char* amount;
        const char* cap;
        bool within;
    } cases[] = {
        {"100", "100", true},  {"101", "100", false}, {"0", "100", false},   {"1.5", "100", false},
        {" 7 ", "100", true},  {"-1", "100", false},  {"1", "0", false},     {"1", "-5", false},
        {"1", "abc", false},   {"99999999999999999999999999999999999999999", "100000000000000000000000000000000000000000",
                                true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shopOpsWithinCap(QString::fromUtf8(c.amount), QString::fromUtf8(c.cap)), c.within) << c.amount;
    }
}

// Unlike amounts, days are not trimmed: a blank at either end refuses them.
TEST(ShopOpsDayParse, OnlyRealDaysWrittenInFull) {
    struct Case {
        const char* text;
        bool day;
    } cases[] = {
        {"2024-02-29", true},  {"2023-02-29", false}, {"2024-13-01", false}, {"2024-04-31", false},
        {"2024-00-10", false}, {"2024-01-00", false}, {"2024-3-05", false},  {" 2024-03-05", false},
        {"2024-03-05 ", false}, {"0999-12-31", true}, {"2024/03/05", false}, {"", false},
    };
    for (const Case& c : cases) {
        const std::optional<QDateTime> at = adminShopParseUtcDay(QString::fromUtf8(c.text));
        EXPECT_EQ(at.has_value(), c.day) << c.text;
    }
    const std::optional<QDateTime> leap = adminShopParseUtcDay(QStringLiteral("2024-02-29"));
    ASSERT_TRUE(leap);
    EXPECT_EQ(*leap, QDateTime(QDate(2024, 2, 29), QTime(0, 0), QTimeZone::utc()));
    // QDateTime compares instants, so the equality above would also hold for the same moment in
    // another zone; the offset and the date pin UTC itself.
    EXPECT_EQ(leap->offsetFromUtc(), 0);
    EXPECT_EQ(leap->date(), QDate(2024, 2, 29));
}

// Cut, not rounded: 2 of 3 is 66.66 and shows as 66.6%. A negative part or a whole that is not
// positive gives a dash. The largest part must not overflow when scaled, nor lose digits as a
// double would.
TEST(ShopOpsRatioText, CutToOneDecimal) {
    struct Case {
        qint64 part;
        qint64 whole;
        const char* text;
    } cases[] = {
        {1, 3, "33.3%"}, {2, 3, "66.6%"}, {0, 5, "0.0%"}, {5, 1, "500.0%"}, {1, 1000, "0.1%"},
        {1, 0, "\xe2\x80\x94"}, {-1, 5, "\xe2\x80\x94"}, {1, -5, "\xe2\x80\x94"},
        {std::numeric_limits<qint64>::max(), 1, "922337203685477580700.0%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shopOpsRatioText(c.part, c.whole), QString::fromUtf8(c.text)) << c.part << "/" << c.whole;
    }
}

// An upper-case letter followed by 1 to 15 upper-case letters or digits, so 16 characters pass and
// 17 do not.
TEST(ShopOpsHoldAsset, PlainUpperCaseCodes) {
    struct Case {
        const char* code;
        bool ok;
    } cases[] = {
        {"BT", true},   {"USDT", true},  {"A1", true},   {"abc", false},       {"A", false},
        {"a1", false},  {"1A", false},   {"US_D", false}, {"ABCDEFGHIJKLMNOP", true},
        {"ABCDEFGHIJKLMNOPQ", false},    {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(shopOpsHoldAssetOk(QString::fromUtf8(c.code)), c.ok) << c.code;
}

// A start wins over everything else. Otherwise the key decides, and only listed keys count as
// refused: shop.conflict looks like one but stays unsure. The key is handed back unchanged for
// each result.
TEST(ShopOpsStartOutcome, ClassifiesHowAStartEnded) {
    using R = ShopOpsStartResult;
    struct Case {
        bool started;
        const char* key;
        bool stepUp;
        const char* outKey;
        R result;
    } cases[] = {
        {true, "", true, "", R::ok},
        {false, "", true, "", R::closed},
        // Without a step-up, nothing back and no key is no dismissal.
        {false, "", false, "", R::unsure},
        {false, "shop.adjust_conflict", true, "shop.adjust_conflict", R::refused},
        {false, "flow.resource_busy", false, "flow.resource_busy", R::refused},
        {false, "flow.party_conflict", true, "flow.party_conflict", R::refused},
        {false, "shop.conflict", true, "shop.conflict", R::unsure},
    };
    for (const Case& c : cases) {
        const auto [key, result] = shopOpsStartOutcome(c.started, QString::fromUtf8(c.key), c.stepUp);
        EXPECT_EQ(key, QString::fromUtf8(c.outKey)) << c.key;
        EXPECT_EQ(result, c.result) << c.key;
    }
    EXPECT_EQ(shopOpsStartResultText(R::refused), QStringLiteral("ShopOpsStartResult.refused"));
    EXPECT_EQ(shopOpsStartResultText(R::unsure), QStringLiteral("ShopOpsStartResult.unsure"));
}

}  // namespace zk
