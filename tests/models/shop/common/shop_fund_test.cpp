// The funds records: the strict readers case by case, the summary's merge of
// escrow and bills, the days and windows of statements and exports, the units
// amounts are shown in (a currency in its scale wherever the platform holds
// it), the statistics' exact totals and the points rules' lenient reading.
#include "models/shop/common/shop_fund.h"
#include "models/shop/common/shop_points.h"
#include "models/shop/common/shop_stats.h"

#include <gtest/gtest.h>

namespace zk::shop_fund_model_test {

// Forty digits is the longest amount that is accepted; one more makes it read as "0".
std::string fortyDigits() { return std::string(40, '9'); }

TEST(ShopFundReadTest, EachReaderTakesOnlyItsShape) {
    using R = ShopFundRead;
    // One value goes through all three text readers. A refused amount reads as "0", a refused id
    // or asset as an empty text.
    struct TextCase {
        Json value;
        QString amount, id, asset;
    };
    // Amounts are whole numbers, as text or as a JSON integer, with an optional minus; they keep
    // leading zeros, and 12.5 is refused in both forms. Ids refuse a leading zero and stop at 19
    // digits. Assets are capital codes, where one letter is too short and 17 are too long, or a
    // pair such as "56:12" whose first number is not 0.
    const QList<TextCase> texts = {
        {"12.5", "0", "", ""},
        {12.5, "0", "", ""},
        {"", "0", "", ""},
        {Json(), "0", "", ""},
        {"-0", "-0", "", ""},
        {"-120", "-120", "", ""},
        {1250, "1250", "1250", ""},
        {fortyDigits(), QString::fromStdString(fortyDigits()), "", ""},
        {fortyDigits() + "9", "0", "", ""},
        {"0123", "0123", "", ""},
        {"1234567890123456789", "1234567890123456789", "1234567890123456789", ""},
        {"12345678901234567890", "12345678901234567890", "", ""},
        {"MYR", "0", "", "MYR"},
        {"PT_S9", "0", "", "PT_S9"},
        {"myr", "0", "", ""},
        {"M", "0", "", ""},
        {"ABCDEFGHIJKLMNOPQ", "0", "", ""},
        {"1:0", "0", "", "1:0"},
        {"0:5", "0", "", ""},
        {"56:12", "0", "", "56:12"},
    };
    for (const TextCase& c : texts) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(R::amount(c.value), c.amount);
        EXPECT_EQ(R::id(c.value), c.id);
        EXPECT_EQ(R::asset(c.value), c.asset);
    }
    // The same value is read as a whole number, as a count of decimals and as a flag, because
    // replies mix these forms and each reader is strict in its own way.
    struct NumberCase {
        Json value;
        qint64 integer;
        int decimals;
        bool flag;
    };
    // Whole numbers are cut toward zero (6.7 gives 6, -3.7 gives -3) and also read from text.
    // Decimals must be a JSON number from 0 to 30, otherwise they are -1 for unknown, so 31 and
    // the text "6" both fail. The flag takes true or a number equal to 1, not the text "1".
    const QList<NumberCase> numbers = {
        {30, 30, 30, false},   {31, 31, -1, false},   {6.7, 6, 6, false},   {"6", 6, -1, false},
        {-3.7, -3, -1, false}, {"x", 0, -1, false},   {Json(), 0, -1, false}, {1, 1, 1, true},
        {1.0, 1, 1, true},     {true, 0, -1, true},   {"1", 1, -1, false},  {0, 0, 0, false},
    };
    for (const NumberCase& c : numbers) {
        // Names the JSON value in the failure message, as the rows have no names of their own.
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(R::integer(c.value), c.integer);
        EXPECT_EQ(R::decimals(c.value), c.decimals);
        EXPECT_EQ(R::flag(c.value), c.flag);
    }
}

TEST(ShopFundSummaryTest, BillsJoinTheirEscrowAssetOrFollowAfterAllEscrowAssets) {
    // The escrow list leaves MYR, 1:0 and a second MYR once "myr", "0:5" and the text are dropped.
    // The bills then add their figures to the first MYR, and SGD, which has no escrow, follows at
    // the end. That makes four assets.
    const Json reply{{"escrow", Json::array({Json{{"asset", "MYR"}, {"pending", "100"}, {"reserve", "5"},
                                                  {"settled_total", "900"}, {"in_flight", "20"}},
                                             Json{{"asset", "myr"}, {"pending", "1"}}, Json{{"asset", "0:5"}, {"pending", "1"}},
                                             Json{{"asset", "1:0"}, {"pending", "7"}},
                                             Json{{"asset", "MYR"}, {"pending", "3"}}, "not a map"})},
                     {"bills", Json::array({Json{{"asset", "SGD"}, {"outstanding", "10"}, {"overdue", "1"}},
                                            Json{{"asset", "MYR"}, {"outstanding", "50"}, {"overdue", "0"}},
                                            Json{{"asset", "SGD"}, {"outstanding", "30"}, {"overdue", "3"}},
                                            Json{{"asset", "bad"}, {"outstanding", "9"}}})}};
    const ShopFundSummary s = ShopFundSummary::fromJson(reply);
    ASSERT_EQ(s.assets.size(), 4);
    // The fields run asset, pending, reserve, settled total, in flight, outstanding, overdue. The
    // last two, 50 and 0, come from the MYR bill.
    EXPECT_EQ(s.assets[0], (ShopFundAsset{"MYR", "100", "5", "900", "20", "50", "0"}));
    EXPECT_EQ(s.assets[1].asset, "1:0");
    // A second escrow element of the same asset takes no bill.
    EXPECT_EQ(s.assets[2], (ShopFundAsset{"MYR", "3", "0", "0", "0", "0", "0"}));
    // The last pair of an asset only the bills name, at its first place.
    EXPECT_EQ(s.assets[3], (ShopFundAsset{"SGD", "0", "0", "0", "0", "30", "3"}));
    // Debt follows the outstanding 50, while an overdue of "0" does not count as overdue. The 1:0
    // asset has no bill and so no debt.
    EXPECT_TRUE(s.assets[0].hasDebt());
    EXPECT_FALSE(s.assets[0].hasOverdue());
    EXPECT_TRUE(s.assets[0].hasInFlight());
    EXPECT_FALSE(s.assets[1].hasDebt());
}

TEST(ShopFundSummaryTest, HoldsStayWithoutAValidAssetAndTheWholeStoreHoldCountsForEveryAsset) {
    // One hold names MYR, one names no asset, one names an invalid asset, and 12 is no map at all.
    // All four are kept, since dropping a damaged hold would hide that money is held.
    const Json reply{{"holds", Json::array({Json{{"since_ms", 5000}, {"asset", "MYR"}, {"cause_key", "shop.fund_hold_cause_1"}},
                                            Json{{"cause_key", "shop.fund_hold_cause_2"}},
                                            Json{{"asset", "lower"}, {"cause_key", "x"}}, 12})},
                     {"off_platform", Json::array({Json{{"method", 4}, {"asset", "MYR"}, {"received_30d", "900"}},
                                                   Json{{"method", 5}, {"asset", "??"}, {"received_30d", "1"}}})},
                     {"today", "2024-03-15"}};
    const ShopFundSummary s = ShopFundSummary::fromJson(reply);
    ASSERT_EQ(s.holds.size(), 4);
    EXPECT_EQ(s.holds[2].asset, "");
    // The MYR hold and the three without an asset make 4; for PTS the three remain.
    EXPECT_EQ(s.holdsOf("MYR").size(), 4);
    EXPECT_EQ(s.holdsOf("PTS").size(), 3);
    // Unlike a hold, an off-platform row without a valid asset is dropped: its amount would have
    // no unit.
    ASSERT_EQ(s.offPlatform.size(), 1);
    EXPECT_EQ(s.offPlatform[0].received30d, "900");
    // Decimals that were not sent read as -1, which differs from a real 0.
    EXPECT_EQ(s.offPlatform[0].decimals, -1);
    EXPECT_EQ(s.today, QDate(2024, 3, 15));
    const ShopFundSummary empty = ShopFundSummary::fromJson(Json::array());
    EXPECT_TRUE(empty.assets.isEmpty());
    EXPECT_FALSE(empty.today.has_value());
}

TEST(ShopFundSummaryTest, OnlyAZoneNameShapedTzIsKept) {
    // A name starts with a letter, has at most 64 characters and no space. Anything else reads as
    // empty, so the caller sees no zone rather than a broken one.
    const QList<std::pair<std::string, QString>> cases = {
        {"Asia/Kuala_Lumpur", "Asia/Kuala_Lumpur"}, {"UTC+8", "UTC+8"},    {"8UTC", ""},
        {std::string(64, 'A'), QString(64, 'A')},   {std::string(65, 'A'), ""}, {"Asia Kuala", ""}};
    for (const auto& [tz, kept] : cases) EXPECT_EQ(ShopFundSummary::fromJson(Json{{"tz", tz}}).tz, kept) << tz;
}

TEST(ShopFundDatesTest, DaysPeriodsWindowsAndRanges) {
    EXPECT_EQ(shopFundDate("2024-02-29"), QDate(2024, 2, 29));
    // The date must be a real day written with all its zeros: 2023 has no February 29, and
    // "2024-3-1" or a leading space is refused rather than repaired.
    for (const char* bad : {"2023-02-29", "2024-02-30", "2024-13-01", "2024-3-1", " 2024-03-01", ""})
        EXPECT_FALSE(shopFundDate(bad).has_value()) << bad;
    // A month period stands for its first day, a day period for the day itself.
    EXPECT_EQ(shopFundPeriodDate("M2024-02"), QDate(2024, 2, 1));
    EXPECT_EQ(shopFundPeriodDate("D2024-02-03"), QDate(2024, 2, 3));
    for (const char* bad : {"X2024-02-01", "D2024-02-30", "M", "M2024-13"})
        EXPECT_FALSE(shopFundPeriodDate(bad).has_value()) << bad;
    // Steps back by the period's own length: January 2024 gives December 2023, and March 1, 2024
    // gives February 29 because 2024 is a leap year.
    EXPECT_EQ(shopFundPeriodBefore("M2024-01"), QDate(2023, 12, 1));
    EXPECT_EQ(shopFundPeriodBefore("D2024-03-01"), QDate(2024, 2, 29));

    const QDate anchor(2024, 3, 15);
    // A daily window holds 31 days with both ends counted: 16 from February 14 to 29 and 15 in
    // March. Its first field is the day just before it, February 13, so an older window starting
    // there neither overlaps nor leaves a gap.
    EXPECT_EQ(shopFundStmtWindow(anchor, false), (ShopFundWindow{QDate(2024, 2, 13), "D2024-02-14", "D2024-03-15"}));
    // Twelve months, April 2023 to March 2024, with the month before as the first field.
    EXPECT_EQ(shopFundStmtWindow(anchor, true), (ShopFundWindow{QDate(2023, 3, 1), "M2023-04", "M2024-03"}));
    // Anchored on the 31st, the window must still begin in February 2023, which has no such day;
    // sliding into March would lose a month.
    EXPECT_EQ(shopFundStmtWindow(QDate(2024, 1, 31), true).from, "M2023-02");

    struct RangeCase {
        const char* kind;
        QDate today, from, to;
    };
    // Both ends count: February 1 to March 1, 2024 is 29 + 1 = 30 days. An unknown kind falls back
    // to the current month up to today. Last month seen from March 31 still ends on February 29.
    const QList<RangeCase> ranges = {
        {"last_month", QDate(2024, 1, 10), QDate(2023, 12, 1), QDate(2023, 12, 31)},
        {"last_30", QDate(2024, 3, 1), QDate(2024, 2, 1), QDate(2024, 3, 1)},
        {"this_month", QDate(2024, 3, 1), QDate(2024, 3, 1), QDate(2024, 3, 1)},
        {"anything", QDate(2024, 3, 20), QDate(2024, 3, 1), QDate(2024, 3, 20)},
        {"last_month", QDate(2024, 3, 31), QDate(2024, 2, 1), QDate(2024, 2, 29)},
    };
    for (const RangeCase& c : ranges)
        EXPECT_EQ(shopFundRange(c.kind, c.today), std::make_pair(c.from, c.to)) << c.kind << " " << c.today.toString().toStdString();
    EXPECT_EQ(shopFundRangeText({QDate(2024, 2, 1), QDate(2024, 3, 1)}), "2024-02-01 ~ 2024-03-01");
    // Years are padded to four digits, so the text keeps its yyyy-mm-dd shape even for the year
    // 999.
    EXPECT_EQ(adminShopUtcDay(QDate(999, 1, 5)), "0999-01-05");
}

TEST(ShopFundUnitTest, EachKeyShowsInItsUnit) {
    // The expected unit is written as the text unit() returns, so one column covers assets,
    // currencies and chain tokens, and an empty text means that no unit is expected.
    struct Case {
        std::optional<ShopAmount> unit;
        QString kind;  // "a:<asset>", "f:<fiat>", "c:<network>:<token>" or "" for none
        int decimals;
    };
    // USD is a currency with 2 decimals unless the third argument asks for the plain asset, which
    // has 0. A pair such as "1:0" needs both its decimals and its symbol; with either missing
    // there is no unit, since the amount could not be shown correctly.
    const QList<Case> cases = {
        {shopFundUnit("PTS"), "a:PTS", 0},
        {shopFundUnit("USD", -1, true), "a:USD", 0},
        {shopFundUnit("USD"), "f:USD", 2},
        {shopFundUnit("JPY"), "f:JPY", 0},
        {shopFundUnit("1:0", 18, false, "ETH"), "c:1:0", 18},
        {shopFundUnit("1:0", -1, false, "ETH"), "", 0},
        {shopFundUnit("1:0", 18, false, ""), "", 0},
        {shopFundUnit(""), "", 0},
        // What the platform holds: a currency in its scale as the statements show it, not in whole units.
        {shopFundHeldUnit("MYR"), "f:MYR", 2},
        {shopFundHeldUnit("KWD"), "f:KWD", 3},
        {shopFundHeldUnit("PTS"), "a:PTS", 0},
        {shopFundHeldUnit("GEM"), "a:GEM", 0},
        {shopFundHeldUnit("1:0"), "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        ASSERT_EQ(c.unit.has_value(), !c.kind.isEmpty());
        // Rows that expect no unit end here; the checks below dereference it.
        if (!c.unit) continue;
        EXPECT_EQ(c.unit->unit(), c.kind);
        EXPECT_EQ(c.unit->decimals, c.decimals);
        // A unit is an amount of "0" that carries the scale; shopFundAmount() puts the real number
        // into it.
        EXPECT_EQ(c.unit->amount, "0");
    }
    // Amounts are counted in the smallest unit, so "12345" with MYR's 2 decimals means 123.45.
    const std::optional<ShopAmount> held = shopFundAmount(shopFundHeldUnit("MYR"), "12345");
    ASSERT_TRUE(held);
    // Held money and statement money must show the same text for the same number.
    EXPECT_EQ(shopAmountString(*held), shopAmountString(*shopFundAmount(shopFundUnit("MYR"), "12345")));
    // A fraction of the smallest unit is refused, not rounded.
    EXPECT_FALSE(shopFundAmount(shopFundUnit("MYR"), "12.5").has_value());
}

TEST(ShopFundRecordsTest, StatementsSettlementsAndExports) {
    // The reply mixes texts and numbers on purpose: "4" orders read as 4, and off_platform 1 reads
    // as true.
    const ShopFundStatement line = ShopFundStatement::fromJson(
        Json{{"period", "D2024-03-15"}, {"asset", "1:0"}, {"method", 3}, {"orders", "4"}, {"off_platform", 1},
             {"paid", "50000000000000000"}, {"fee", "-5"}, {"symbol", "ETH"}, {"decimals", 18}});
    EXPECT_EQ(line.periodText(), "2024-03-15");
    EXPECT_EQ(line.orders, 4);
    EXPECT_TRUE(line.offPlatform);
    EXPECT_EQ(line.decimals, 18);
    // The leading letter is cut off for M and D periods that have something after it. A bare "D"
    // and the unknown "X2024" are shown as they came, so an odd period stays visible.
    for (const auto& [period, text] : QList<std::pair<QString, QString>>{{"M2024-03", "2024-03"}, {"D", "D"}, {"X2024", "X2024"}}) {
        ShopFundStatement s;
        s.period = period;
        EXPECT_EQ(s.periodText(), text);
    }
    const ShopFundStatements page = ShopFundStatements::fromJson(Json{{"items", Json::array({1, Json::object()})}, {"has_more", true}});
    // The stray 1 still makes a line, so the page has as many lines as the reply had items.
    EXPECT_EQ(page.items.size(), 2);
    EXPECT_TRUE(page.hasMore);
    EXPECT_FALSE(page.truncated);

    const ShopFundSettle settle = ShopFundSettle::fromJson(Json{{"settleid", 52}, {"fail_code", "Bank Rejected"}, {"state", "5"}});
    EXPECT_EQ(settle.settleid, "52");
    // A code with a space and capitals does not have the shape of a code and reads as empty, so
    // free text from the reply never passes for one.
    EXPECT_EQ(settle.failCode, "");
    EXPECT_EQ(settle.state, 5);
    // The page is shared by several record types, so the reader for its items is passed in. A next
    // of "0" becomes empty, which ends the paging.
    const auto settles = ShopFundPage<ShopFundSettle>::fromJson(Json{{"items", Json::array({Json{{"settleid", "7"}}})}, {"next", "0"}},
                                                                &ShopFundSettle::fromJson);
    ASSERT_EQ(settles.items.size(), 1);
    EXPECT_EQ(settles.next, "");

    const ShopFundExport job = ShopFundExport::fromJson(Json{{"exportid", "900"}, {"state", 3}, {"expire_ms", 1000},
                                                             {"requester_name", "  Ana  "}, {"from", "2024-02-01"}, {"to", "2024-02-30"}});
    // The name is trimmed, unlike the product titles in the statistics below, which keep their
    // spaces.
    EXPECT_EQ(job.requesterName, "Ana");
    EXPECT_EQ(job.from, QDate(2024, 2, 1));
    // February 30 is no day, so the end of the range stays unset while its start is kept.
    EXPECT_FALSE(job.to.has_value());
    // The time must be before expire_ms: 999 is in time, 1000 is too late.
    EXPECT_TRUE(job.downloadable(999));
    EXPECT_FALSE(job.downloadable(1000));
    // Without an id there is nothing to ask for, so the job can't be downloaded even at time 0.
    ShopFundExport noId = job;
    noId.exportid.clear();
    EXPECT_FALSE(noId.downloadable(0));
}

TEST(ShopStatsTest, OneReaderKeepsWellFormedDaysRowsAndProductsAndDropsTheRest) {
    // Thirty digits, far beyond 64 bits: the total survives only if it stays a text from end to
    // end.
    const std::string big = "9" + std::string(29, '0');
    // Good and broken entries are mixed at each level (days, rows and products), so one reply
    // shows how far each fault reaches: a field, a row, or a whole day.
    const Json reply{{"from", "2024-02-28"}, {"to", "2024-03-05"}, {"tz", "Asia/Kuala_Lumpur"},
                     {"days", Json::array({Json{{"day", "2024-03-04"},
                                                {"rows", Json::array({Json{{"method", 2}, {"asset", "USD"}, {"off_platform", true},
                                                                           {"orders", 7.9}, {"paid_n", "12"}, {"gmv", big},
                                                                           {"refunded", "1.5"}, {"refund_n", -3}, {"buyers", "x"},
                                                                           {"judge_p50_ms", 90000}, {"qr_conf_p50_ms", 59000}},
                                                                      Json{{"method", 1}, {"asset", "usd"}, {"gmv", "5"}},
                                                                      Json{{"method", 3}, {"asset", "1:0"}, {"off_platform", "true"},
                                                                           {"gmv", -1}}})}},
                                           Json{{"day", "2024-3-5"}, {"rows", Json::array({Json{{"asset", "MYR"}}})}},
                                           Json{{"day", "2024-03-05\n"}, {"rows", Json::array({Json{{"asset", "MYR"}}})}},
                                           Json{{"day", "2024-03-05"}, {"rows", "none"}}, Json("x")})},
                     {"hot", Json::array({Json{{"merchantid", 1001}, {"productid", "77"}, {"title", " Kopi "}, {"sales_30d", "482"}},
                                          Json{{"merchantid", "012"}, {"title", "gone"}},
                                          Json{{"merchantid", "1002"}, {"sales_30d", -1}}})}};
    const ShopStats s = ShopStats::of(reply);
    EXPECT_EQ(s.from, "2024-02-28");
    EXPECT_EQ(s.tz, "Asia/Kuala_Lumpur");
    // A day that is no yyyy-mm-dd goes with all its rows; a list that is no list reads as none.
    ASSERT_EQ(s.days.size(), 2);
    EXPECT_EQ(s.days[1].day, "2024-03-05");
    EXPECT_TRUE(s.days[1].rows.isEmpty());
    // The row without a valid asset is dropped; the others read field by field.
    ASSERT_EQ(s.days[0].rows.size(), 2);
    const ShopStatsRow& r = s.days[0].rows[0];
    EXPECT_EQ(r.key(), "2|USD");
    EXPECT_TRUE(r.offPlatform);
    // Counts are cut to whole numbers, so 7.9 gives 7. A negative count or a text without digits
    // gives 0, as refund_n and buyers show below.
    EXPECT_EQ(r.orders, 7);
    EXPECT_EQ(r.paidN, 12);
    // Compared as text because no built-in integer type could hold it.
    EXPECT_EQ(r.gmv, QString::fromStdString(big));
    EXPECT_EQ(r.refunded, "0");
    EXPECT_EQ(r.refundN, 0);
    EXPECT_EQ(r.buyers, 0);
    EXPECT_EQ(r.judgeP50Ms, 90000);
    EXPECT_EQ(r.qrConfP50Ms, 59000);
    // Only the JSON true is on the other side; a negative amount is no count.
    EXPECT_FALSE(s.days[0].rows[1].offPlatform);
    // Here a negative amount reads as "0", while ShopFundRead::amount keeps "-120"; the two
    // readers are not interchangeable.
    EXPECT_EQ(s.days[0].rows[1].gmv, "0");
    // The product whose merchant id is "012" is dropped, because an id can't start with 0.
    ASSERT_EQ(s.hot.size(), 2);
    EXPECT_EQ(s.hot[0].merchantid, "1001");
    EXPECT_EQ(s.hot[0].title, " Kopi ");
    EXPECT_EQ(s.hot[0].sales30d, "482");
    EXPECT_EQ(s.hot[1].sales30d, "0");
    EXPECT_EQ(ShopStats::of(Json("x")), ShopStats{});
    // Fields of the wrong type leave the same value as an empty reply, so callers need just one
    // check for "nothing to show".
    EXPECT_EQ(ShopStats::of(Json{{"days", 5}, {"hot", Json::object()}}), ShopStats{});
}

TEST(ShopPointsRuleTest, ReadsLenientlyAndWritesItsThreeKeys) {
    const ShopPointsRule r = ShopPointsRule::fromJson(Json{{"kinds", Json::array({"2", "x", 2.0, 3})}, {"countries", Json::array({"my", "Sg"})}});
    EXPECT_EQ(r.asset, "PTS");
    // Each entry keeps its place and turns into 0 when it can't be read: "2" is accepted as text,
    // but "x" and the fractional type 2.0 are not.
    EXPECT_EQ(r.kinds, (QList<qint64>{2, 0, 0, 3}));
    EXPECT_EQ(r.countries, (QStringList{"MY", "SG"}));
    // The dumped text also pins the order of the keys, which comparing field by field would not
    // show.
    EXPECT_EQ(r.toJson().dump(), R"({"asset":"PTS","kinds":[2,0,0,3],"countries":["MY","SG"]})");
    // A null asset falls back to the default one, and a text instead of a list leaves the kinds
    // empty, so the rule equals a fresh one.
    EXPECT_EQ(ShopPointsRule::fromJson(Json{{"asset", Json()}, {"kinds", "1"}}), ShopPointsRule{});
    // A map in place of the rule list gives no rules, yet the version beside it is still read, as
    // text.
    const ShopPointsRules list = ShopPointsRules::fromJson(Json{{"rules", Json::object()}, {"version", 7}});
    EXPECT_TRUE(list.rules.isEmpty());
    EXPECT_EQ(list.version, "7");
    EXPECT_EQ(shopKindLabelKey(3), "shoppay_store_kind_3");
    // A kind without a label gives an empty key, which callers have to handle before looking up a
    // text.
    EXPECT_EQ(shopKindLabelKey(4), "");
}

}  // namespace zk::shop_fund_model_test
