/*
 * Runs small JSON texts and plain strings through the shop-ops readers and compares what comes out
 * with fixed expectations. Most tests are tables: a local struct holds one input with its expected
 * results, and a loop checks each row and prints the input on failure. The field readers come
 * first because the later types build on the same rules: a page reads its items and cursor as ids,
 * and the contexts refuse a bad id or amount. The unit, percentage and day tests take plain values
 * instead of JSON. No state is shared between tests, so they can run in any order.
 */
#include "models/staff/shop_ops/shop_ops_read.h"

#include "core/json.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace zk {

namespace shop_ops_read_test_detail {

Json parsed(const char* text) { return parseJsonOrThrow(QByteArray(text)); }

// Item reader handed to the page test. shopOpsId answers a bad value with an empty text, which is
// turned into nullopt here so that the page drops the item. An element that is no object, such as
// 7, ends the same way.
std::optional<QString> idOf(const Json& item) {
    const QString id = shopOpsId(shop_ops_read::at(item, "id"));
    if (id.isEmpty()) return std::nullopt;
    return id;
}

}  // namespace shop_ops_read_test_detail

TEST(ShopOpsReaders, PatternReadersKeepOnlyWellFormedValues) {
    using shop_ops_read_test_detail::parsed;
    // One value goes through four readers. The fallback for a refused value is an empty text for
    // id and asset, but "0" for amt and count. The row "-15" shows the difference between the last
    // two: amt keeps the sign, count falls back to "0".
    struct Case {
        const char* json;  // the value, as JSON
        const char* id;
        const char* amt;
        const char* count;
        const char* asset;
    } cases[] = {
        {"\"0\"", "", "0", "0", ""},
        {"\"012\"", "", "012", "012", ""},
        {"42", "42", "42", "42", ""},
        {"\"1234567890123456789\"", "1234567890123456789", "1234567890123456789", "1234567890123456789", ""},
        {"\"12345678901234567890\"", "", "12345678901234567890", "12345678901234567890", ""},
        {"\"-15\"", "", "-15", "0", ""},
        {"-1", "", "-1", "0", ""},
        {"1.5", "", "0", "0", ""},
        {"\"USD\"", "", "0", "0", "USD"},
        {"\"PTS\"", "", "0", "0", "PTS"},
        {"\"USDT_E\"", "", "0", "0", "USDT_E"},
        {"\"usd\"", "", "0", "0", ""},
        {"\"U\"", "", "0", "0", ""},
        {"\"0:5\"", "", "0", "0", ""},
        {"\"1:0\"", "", "0", "0", "1:0"},
        {"\"ABCDEFGHIJKLMNOP\"", "", "0", "0", "ABCDEFGHIJKLMNOP"},
        {"\"ABCDEFGHIJKLMNOPQ\"", "", "0", "0", ""},
        {"\"\\uff11\\uff12\"", "", "0", "0", ""},  // full-width digits
        {"\" 12\"", "", "0", "0", ""},
        {"null", "", "0", "0", ""},
        {"true", "", "0", "0", ""},
    };
    for (const Case& c : cases) {
        const Json v = parsed(c.json);
        // An id has no leading zero, is not zero and has at most 19 digits here: the 19-digit row
        // passes and the 20-digit row reads as empty, although amt and count still keep it.
        EXPECT_EQ(shopOpsId(v), QString::fromUtf8(c.id)) << c.json;
        // A fraction is refused, not cut: 1.5 reads as "0", not "1". Leading zeros stay, so "012"
        // comes back unchanged.
        EXPECT_EQ(shopOpsAmt(v), QString::fromUtf8(c.amt)) << c.json;
        EXPECT_EQ(shopOpsCount(v), QString::fromUtf8(c.count)) << c.json;
        // Two shapes pass: an upper-case code, where 3 and 16 characters are accepted but 1 and 17
        // are not, and a pair of numbers. In the pair the left number must not be zero while the
        // right one may be, so "1:0" is kept and "0:5" is dropped.
        EXPECT_EQ(shopOpsAsset(v), QString::fromUtf8(c.asset)) << c.json;
    }
    // Twenty digits are an export id but no console id.
    EXPECT_TRUE(adminShopIdOk(QStringLiteral("12345678901234567890")));
    // One digit more than the accepted 20.
    EXPECT_FALSE(adminShopIdOk(QStringLiteral("123456789012345678901")));
    EXPECT_FALSE(adminShopIdOk(QStringLiteral("0")));
    EXPECT_FALSE(adminShopIdOk(QString()));
    EXPECT_FALSE(adminShopIdOk(QStringLiteral("01")));
}

TEST(ShopOpsReaders, BaseReadingsTolerateAnyValue) {
    using shop_ops_read_test_detail::parsed;
    // The columns are three readings of one value: pos is the integer with negatives raised to 0,
    // and flag is true for a JSON true alone, so neither 1 nor the text "true" sets it.
    struct Case {
        const char* json;
        qint64 integer;
        qint64 pos;
        bool flag;
    } cases[] = {
        {"-3", -3, 0, false},        {"\"abc\"", 0, 0, false}, {"null", 0, 0, false},
        {"7.9", 7, 7, false},        {"-7.9", -7, 0, false},   {"\"12\"", 12, 12, false},
        {"\"0x10\"", 0, 0, false},   {"1e300", 0, 0, false},   {"true", 0, 0, true},
        {"1", 1, 1, false},          {"\"true\"", 0, 0, false}, {"18446744073709551615", 0, 0, false},
    };
    for (const Case& c : cases) {
        const Json v = parsed(c.json);
        // Fractions are cut toward zero, so 7.9 gives 7 and -7.9 gives -7. Decimal text is read,
        // hex text is not. Numbers that do not fit qint64, such as 18446744073709551615, give 0
        // instead of the nearest limit.
        EXPECT_EQ(shop_ops_read::integer(v), c.integer) << c.json;
        EXPECT_EQ(shop_ops_read::pos(v), c.pos) << c.json;
        EXPECT_EQ(shop_ops_read::flag(v), c.flag) << c.json;
    }
    EXPECT_EQ(shop_ops_read::text(parsed("42")), QStringLiteral("42"));
    EXPECT_EQ(shop_ops_read::text(parsed("\" a \"")), QStringLiteral(" a "));
    // Asking an array for a key must not fail; the result reads as an empty text. QString() equals
    // an empty string in Qt, so this does not tell null from empty.
    EXPECT_EQ(shop_ops_read::text(shop_ops_read::at(parsed("[1]"), "x")), QString());
}

TEST(ShopOpsReaders, PageReadsItemsAndTheCursorOnce) {
    using shop_ops_read_test_detail::parsed;
    // QString is the item type, so the lists can be compared directly with the ids that idOf
    // returns.
    const auto page = [](const char* json) {
        return ShopOpsPage<QString>::of(parsed(json), shop_ops_read_test_detail::idOf);
    };
    // A missing "items" gives an empty list, and a numeric cursor comes out as text.
    const ShopOpsPage<QString> next = page(R"({"next":88})");
    EXPECT_TRUE(next.items.isEmpty());
    EXPECT_EQ(next.cursor, QStringLiteral("88"));
    // A cursor that is there but no id wins over "next".
    EXPECT_EQ(page(R"({"cursor":"0","next":"88"})").cursor, QString());
    // "05" fails the id rule and 7 has no id, so both are dropped without failing the page. The
    // numeric id 9 becomes "9", and the order of the reply is kept.
    const ShopOpsPage<QString> items = page(R"({"items":[{"id":"5"},{"id":"05"},7,{"id":9}],"cursor":"12"})");
    EXPECT_EQ(items.items, (QList<QString>{QStringLiteral("5"), QStringLiteral("9")}));
    EXPECT_EQ(items.cursor, QStringLiteral("12"));
    // A single object is not taken as a list of one.
    EXPECT_TRUE(page(R"({"items":{"id":"5"}})").items.isEmpty());
    EXPECT_TRUE(page("[1,2]").items.isEmpty());
}

TEST(ShopOpsUnit, NamesTheAmountFormOfACode) {
    // Rows with shown set to false expect no template at all, so their unit and templDecimals are
    // placeholders that the loop does not check.
    struct Case {
        const char* code;
        // Without a value the scale follows from the code: 0 for JPY, 3 for KWD, 2 for EUR. A
        // given scale must be in range, as -1 and 31 leave no template while 18 does.
        std::optional<int> decimals;
        bool platform;
        // A code like "1:2" needs both a symbol and a scale; with one of them missing there is no
        // template.
        const char* symbol;
        bool shown;
        const char* unit;  // ShopAmount::unit of the template
        int templDecimals;
    } cases[] = {
        {"JPY", std::nullopt, false, "", true, "f:JPY", 0},
        {"KWD", std::nullopt, false, "", true, "f:KWD", 3},
        {"EUR", std::nullopt, false, "", true, "f:EUR", 2},
        {"PTS", std::nullopt, false, "", true, "a:PTS", 0},
        {"GEM", std::nullopt, true, "", true, "a:GEM", 0},
        {"USDT", std::nullopt, false, "", false, "", 0},
        {"USDT", 6, false, "", true, "f:USDT", 6},
        {"GEM", 4, true, "", true, "a:GEM", 4},
        // A currency the platform holds is still that currency.
        {"MYR", std::nullopt, true, "", true, "f:MYR", 2},
        {"KWD", std::nullopt, true, "", true, "f:KWD", 3},
        {"MYR", 2, true, "", true, "f:MYR", 2},
        {"PTS", std::nullopt, true, "", true, "a:PTS", 0},
        {"EUR", 31, false, "", false, "", 0},
        {"EUR", -1, false, "", false, "", 0},
        {"1:2", 18, false, "", false, "", 0},
        {"1:2", 18, false, "ETH", true, "c:1:2", 18},
        {"1:2", std::nullopt, false, "ETH", false, "", 0},
        {"", 2, false, "", false, "", 0},
    };
    for (const Case& c : cases) {
        const ShopOpsUnit u = ShopOpsUnit::of(QString::fromUtf8(c.code), c.decimals, c.platform,
                                              QString::fromUtf8(c.symbol));
        // This must be an ASSERT because the next lines dereference templ. It leaves the whole
        // test, so later rows are not checked after a failure.
        ASSERT_EQ(u.templ.has_value(), c.shown) << c.code;
        if (!c.shown) continue;
        EXPECT_EQ(u.templ->unit(), QString::fromUtf8(c.unit)) << c.code;
        EXPECT_EQ(u.templ->decimals, c.templDecimals) << c.code;
        EXPECT_EQ(u.templ->amount, QStringLiteral("0")) << c.code;
    }
    const ShopOpsUnit eur = ShopOpsUnit::of(QStringLiteral("EUR"));
    // Amounts are whole numbers of the smallest unit, so a decimal point is refused. With two
    // decimals, "-300" below stands for -3.00 EUR.
    EXPECT_FALSE(eur.amount(QStringLiteral("12.5")));
    ASSERT_TRUE(eur.amount(QStringLiteral("-300")));
    EXPECT_EQ(eur.amount(QStringLiteral("-300"))->amount, QStringLiteral("-300"));
    EXPECT_EQ(eur.amount(QStringLiteral("123456789012345678901234567890"))->amount,
              QStringLiteral("123456789012345678901234567890"));
    // USDT without a scale has no template, so even a valid number gives no amount.
    EXPECT_FALSE(ShopOpsUnit::of(QStringLiteral("USDT")).amount(QStringLiteral("5")));
}

TEST(ShopOpsContexts, ReadWhatTheyWriteAndRefuseInvalidOnes) {
    using shop_ops_read_test_detail::parsed;
    ShopOpsFundCtx fund;
    fund.merchantid = QStringLiteral("11");
    fund.fundid = QStringLiteral("22");
    fund.asset = QStringLiteral("1:7");
    fund.symbol = QStringLiteral("ETH");
    // Larger than 64 bits, so the value has to travel as text in both directions.
    fund.r = QStringLiteral("1234567890123456789012345");
    fund.decimals = 18;
    // Set to false because a missing "escrow" reads as true; only a false value shows that the
    // field is written and read back.
    fund.escrow = false;
    // The comparison is on the dumped text, so the order of keys counts too, as does the fact that
    // decimals is a number while the ids and amounts are strings.
    EXPECT_EQ(fund.toJson().dump(), R"({"merchantid":"11","fundid":"22","asset":"1:7","symbol":"ETH","decimals":18,"r":"1234567890123456789012345","escrow":false})");
    EXPECT_EQ(ShopOpsFundCtx::maybe(fund.toJson()), fund);
    // An unset scale leaves the key out instead of writing null, and the result must still read
    // back as equal.
    fund.decimals.reset();
    EXPECT_EQ(ShopOpsFundCtx::maybe(fund.toJson()), fund);
    EXPECT_FALSE(fund.toJson().contains("decimals"));

    ShopOpsOrderCtx order;
    order.merchantid = QStringLiteral("11");
    order.orderid = QStringLiteral("33");
    order.currency = QStringLiteral("EUR");
    order.cap = QStringLiteral("800");
    EXPECT_EQ(order.toJson().dump(), R"({"merchantid":"11","orderid":"33","currency":"EUR","cap":"800"})");
    EXPECT_EQ(ShopOpsOrderCtx::maybe(order.toJson()), order);
    order.decimals = 2;
    EXPECT_EQ(ShopOpsOrderCtx::maybe(order.toJson()), order);
    EXPECT_EQ(order.unit().templ->decimals, 2);

    // The two ids and r are enough, and zero is a valid r. The missing asset leaves the unit's
    // code empty.
    const auto withEscrow = ShopOpsFundCtx::maybe(parsed(R"({"merchantid":"1","fundid":"2","r":"0"})"));
    ASSERT_TRUE(withEscrow);
    EXPECT_TRUE(withEscrow->escrow);
    EXPECT_EQ(withEscrow->unit().code, QString());
    // Each text breaks a rule of its own: no fields, an empty r, a negative r, an id with a
    // leading zero, an empty id, and an array in place of an object.
    const char* refused[] = {
        R"({})",
        R"({"merchantid":"1","fundid":"2","r":""})",
        R"({"merchantid":"1","fundid":"2","r":"-5"})",
        R"({"merchantid":"1","fundid":"02","r":"5"})",
        R"({"merchantid":"","fundid":"2","r":"5"})",
        R"([1])",
    };
    for (const char* json : refused) EXPECT_FALSE(ShopOpsFundCtx::maybe(parsed(json))) << json;
    EXPECT_FALSE(ShopOpsOrderCtx::maybe(parsed(R"({"merchantid":"1","orderid":"2","cap":"1.5"})")));
    // A decimals that is no integer is left out.
    EXPECT_FALSE(ShopOpsOrderCtx::maybe(parsed(R"({"merchantid":"1","orderid":"2","cap":"1","decimals":2.5})"))
                     ->decimals);
}

TEST(ShopOpsBasisPoints, ParseAndWritePercentages) {
    // One percent is 100 basis points, so "2.5" gives 250. The highest accepted value is 30
    // percent: "30" gives 3000 and "30.01" gives none. Outer spaces are ignored, but a point needs
    // digits on both sides and at most two after it.
    struct Case {
        const char* text;
        std::optional<int> bps;
    } cases[] = {
        {"2.5", 250}, {" 07.05 ", 705}, {"30", 3000}, {"0", 0},          {"0.01", 1},
        {"30.01", {}}, {"100", {}},     {"7.", {}},   {".5", {}},        {"1.234", {}},
        {"", {}},     {"-1", {}},       {"\xef\xbc\x91", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(shopOpsBpsParse(QString::fromUtf8(c.text)), c.bps) << c.text;
    EXPECT_EQ(shopOpsBpsText(250), QStringLiteral("2.50"));
    // The fraction is padded to two digits: 5 is 0 whole percent and 05 hundredths.
    EXPECT_EQ(shopOpsBpsText(5), QStringLiteral("0.05"));
    EXPECT_EQ(shopOpsBpsText(3000), QStringLiteral("30.00"));
}

TEST(ShopOpsDays, TheDayOfADateTimeInItsOwnBase) {
    // Years below 1000 are padded to four digits, which keeps the text at a fixed width.
    EXPECT_EQ(adminShopUtcDay(QDateTime(QDate(999, 1, 2), QTime(23, 0), QTimeZone::utc())), QStringLiteral("0999-01-02"));
    // No zone conversion: a local evening stays on its own day.
    const QDateTime evening(QDate(2024, 3, 5), QTime(23, 30), QTimeZone(QByteArrayLiteral("Asia/Tokyo")));
    EXPECT_EQ(adminShopUtcDay(evening), QStringLiteral("2024-03-05"));
}

}  // namespace zk
