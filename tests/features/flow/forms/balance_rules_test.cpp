/*
 * Checks the rules behind the balance forms as plain functions, with no widgets. Typed text goes
 * through parsers that give a value or nothing, or for order items a list or one error with its
 * field, key and parameters. Stored JSON goes through readers of its own and is turned into rows
 * for display. The asset update is tested as a chain: a configuration fills a set of values, edits
 * change a copy, and the difference between the two gives the request. Expected labels and errors
 * are text keys.
 */
#include "features/flow/forms/balance_asset_update.h"
#include "features/flow/forms/balance_rules.h"
#include "features/flow/forms/balance_views.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

using Params = QMap<QString, QString>;

TEST(BalanceRulesTest, SerialNumbersAmountsIntsAndTxnIds) {
    struct Sn {
        const char* text;
        std::optional<qint64> sn;
    };
    // Spaces around the number are ignored, but the digits must be plain: no sign, exponent or
    // leading zero. The upper bound is 2^53 - 1, so 9007199254740992 is refused although it fits a
    // qint64.
    const Sn sns[] = {{"10001", 10001}, {" 42 ", 42}, {"9007199254740991", 9007199254740991LL},
                      {"9007199254740992", {}}, {"0", {}}, {"012", {}}, {"12345678901234567", {}},
                      {"-5", {}}, {"1e3", {}}, {"", {}}};
    for (const Sn& c : sns) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseBalanceSn(QString::fromUtf8(c.text)), c.sn);
    }

    struct Amount {
        const char* text;
        int decimals;
        const char* units;  // nullptr: refused
    };
    // The expected units are the value times 10 to the power of decimals: 7.5 with 2 gives 750.
    // Zeros beyond the allowed decimals do no harm, so 7.500 passes, while 7.505 is refused, not
    // rounded. The limit is 38 digits of minor units: 20 before the point and 18 after just fit.
    const Amount amounts[] = {
        {"5", 2, "500"},       {"7.5", 2, "750"},   {"7.500", 2, "750"}, {"7.505", 2, nullptr},
        {"0", 2, nullptr},     {"0.00", 2, nullptr}, {"-1", 2, nullptr},  {"1,5", 2, nullptr},
        {" 3 ", 0, "3"},       {"1.", 2, nullptr},  {"1.000000000000000001", 18, "1000000000000000001"},
        {"99999999999999999999.999999999999999999", 18, "99999999999999999999999999999999999999"},
        {"100000000000000000000", 18, nullptr},  // 39 digits of minor units
    };
    for (const Amount& c : amounts) {
        SCOPED_TRACE(c.text);
        const auto got = parseBalanceAmount(QString::fromUtf8(c.text), c.decimals);
        if (!c.units) {
            EXPECT_EQ(got, std::nullopt);
        } else {
            ASSERT_TRUE(got.has_value());
            EXPECT_EQ(got->str(), c.units);
        }
    }
    // With false as the last argument the zero refused above is accepted.
    EXPECT_EQ(parseBalanceAmount(QStringLiteral("0"), 2, false), BigInt(0));

    // The bound is inclusive and given by the caller. Leading zeros are allowed here, unlike in
    // serial numbers, and read as decimal: 010 is 10, not the octal 8. Length is limited apart
    // from value, since 31 zeros are refused although they amount to 0.
    const BigInt maxInt(2147483647);
    EXPECT_EQ(parseBalanceInt(QStringLiteral("2147483647"), maxInt), maxInt);
    EXPECT_EQ(parseBalanceInt(QStringLiteral("2147483648"), maxInt), std::nullopt);
    EXPECT_EQ(parseBalanceInt(QStringLiteral("0007"), maxInt), BigInt(7));
    EXPECT_EQ(parseBalanceInt(QStringLiteral("010"), maxInt), BigInt(10));
    EXPECT_EQ(parseBalanceInt(QStringLiteral("09"), maxInt), BigInt(9));
    EXPECT_EQ(parseBalanceInt(QStringLiteral("0"), BigInt(10000)), BigInt(0));
    EXPECT_EQ(parseBalanceInt(QStringLiteral("10001"), BigInt(10000)), std::nullopt);
    EXPECT_EQ(parseBalanceInt(QString(31, QLatin1Char('0')), maxInt), std::nullopt);
    EXPECT_EQ(parseBalanceInt(QStringLiteral("1.0"), maxInt), std::nullopt);

    // The range is that of an unsigned 64-bit number, up to 2^64 - 1, and the result stays text
    // with the outer spaces removed.
    EXPECT_EQ(parseBalanceTxnId(QStringLiteral(" 18446744073709551615 ")), QStringLiteral("18446744073709551615"));
    EXPECT_EQ(parseBalanceTxnId(QStringLiteral("18446744073709551616")), std::nullopt);
    EXPECT_EQ(parseBalanceTxnId(QStringLiteral("0123")), std::nullopt);
    EXPECT_EQ(parseBalanceTxnId(QStringLiteral("123456789012345678901")), std::nullopt);
}

TEST(BalanceRulesTest, LenientReadersOfTheAssetList) {
    EXPECT_EQ(balanceRawAmount(Json("0")), BigInt(0));
    EXPECT_EQ(balanceRawAmount(Json("120")), BigInt(120));
    EXPECT_EQ(balanceRawAmount(Json(120)), BigInt(120));
    // Nothing is trimmed here: a trailing newline is enough to refuse a 5, whereas typed input may
    // have spaces around it. 39 digits fail and 38 pass, the same limit as for typed amounts.
    for (const Json& bad : {Json("012"), Json("-1"), Json("1.5"), Json(std::string(39, '9')), Json(1.5), Json(-3),
                            Json(nullptr), Json(true), Json("5\n")}) {
        SCOPED_TRACE(bad.dump());
        EXPECT_EQ(balanceRawAmount(bad), std::nullopt);
    }
    EXPECT_EQ(balanceRawAmount(Json(std::string(38, '9')))->str(), std::string(38, '9'));

    // A double counts as an integer when it has no fraction, so 2.0 is 2 and 2.5 is nothing.
    // 18446744073709551615 lies outside the signed range and gives nothing instead of wrapping to
    // -1.
    EXPECT_EQ(balanceIntOf(Json(2.0)), 2);
    EXPECT_EQ(balanceIntOf(Json("7")), 7);
    EXPECT_EQ(balanceIntOf(Json(2.5)), std::nullopt);
    EXPECT_EQ(balanceIntOf(Json("x")), std::nullopt);
    EXPECT_EQ(balanceIntOf(Json(18446744073709551615ULL)), std::nullopt);

    // The code is trimmed and numbers are accepted as text or as whole doubles, while raw keeps
    // the input as it came. A missing state becomes 0, whereas a missing version stays nullopt.
    const auto a = BalanceFlowAsset::fromMap(Json{{"asset", " PTS "}, {"decimals", "2"}, {"kind", 2.0}});
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->asset, QStringLiteral("PTS"));
    EXPECT_EQ(a->decimals, 2);
    EXPECT_EQ(a->kind, 2);
    EXPECT_EQ(a->state, 0);
    EXPECT_EQ(a->version, std::nullopt);
    EXPECT_EQ(a->raw["asset"], " PTS ");
    // An asset cannot do without its code and decimals: a blank code, or decimals that are
    // missing, fractional or 39, give no asset at all.
    EXPECT_EQ(BalanceFlowAsset::fromMap(Json{{"asset", "X"}, {"decimals", 39}}), std::nullopt);
    EXPECT_EQ(BalanceFlowAsset::fromMap(Json{{"asset", "X"}, {"decimals", 2.5}}), std::nullopt);
    EXPECT_EQ(BalanceFlowAsset::fromMap(Json{{"asset", "  "}, {"decimals", 2}}), std::nullopt);
    EXPECT_EQ(BalanceFlowAsset::fromMap(Json{{"asset", "X"}}), std::nullopt);
}

// Serial numbers run up from 10001 without repeats and the amount fits any decimals, so only the
// number of lines can fail.
QString linesOf(int n) {
    QStringList lines;
    for (int i = 0; i < n; ++i) lines.append(QString::number(10001 + i) + QStringLiteral(",1"));
    return lines.join(QLatin1Char('\n'));
}

TEST(BalanceRulesTest, OrderInputsGiveTheirItemsOrTheirFirstError) {
    struct Case {
        const char* name;
        QString lines;
        QString key;
        Params params;
    };
    // In a line error n counts from 1 and includes blank lines: two of them stand before 0,1, so
    // its n is 4. In the error for too many lines n is the limit instead. d is the number of
    // decimals allowed. Repeated numbers are named once each, even 10001, which occurs three
    // times.
    const Case cases[] = {
        {"three parts", QStringLiteral("10001,5,6"), "flow_bal_err_line", {{"n", "1"}}},
        {"the serial number alone", QStringLiteral("10001"), "flow_bal_err_line", {{"n", "1"}}},
        {"blank lines count", QStringLiteral("10001,1\r\n\n  \n0,1"), "flow_bal_err_line_sn", {{"n", "4"}}},
        {"a finer amount", QStringLiteral("10001,5\n10002 7.505"), "flow_bal_err_line_amount", {{"n", "2"}, {"d", "2"}}},
        {"a zero amount", QStringLiteral("10001，0"), "flow_bal_err_line_amount", {{"n", "1"}, {"d", "2"}}},
        {"nothing", QStringLiteral(" \n "), "flow_bal_err_items_empty", {}},
        {"1001 lines", linesOf(1001), "flow_bal_err_too_many", {{"n", "1000"}, {"count", "1001"}}},
        {"twice", QStringLiteral("10001,1\n10002,1\n10001,2\n10002,3\n10001,4"), "flow_bal_err_dup",
         {{"sns", "10001, 10002"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BalanceItemsResult r = parseBalanceLines(c.lines, 2);
        EXPECT_EQ(r.errorKey, c.key);
        EXPECT_EQ(r.field, QStringLiteral("lines"));
        EXPECT_EQ(r.params, c.params);
        // An error leaves no items at all, so the good lines before it cannot be taken for a
        // result.
        EXPECT_TRUE(r.items.isEmpty());
    }

    const BalanceItemsResult ok = parseBalanceLines(QStringLiteral("10001, 5\n\n10002 7.5\r\n10003 ， 7.500"), 2);
    ASSERT_TRUE(ok.ok()) << ok.errorKey.toStdString();
    EXPECT_EQ(ok.items, (QList<BalanceItem>{{10001, 500}, {10002, 750}, {10003, 750}}));
    EXPECT_EQ(parseBalanceLines(linesOf(1000), 0).items.size(), 1000);

    // One amount for many: separators of every kind, its own errors.
    const BalanceItemsResult dup =
        parseBalanceUniform(QStringLiteral("1"), QStringLiteral("10001，10002、10003;10001"), 2);
    // The fourth number repeats the first, which shows only if the separators between them have
    // split the text.
    EXPECT_EQ(dup.errorKey, QStringLiteral("flow_bal_err_dup"));
    EXPECT_EQ(dup.field, QStringLiteral("sns"));
    EXPECT_EQ(dup.params, (Params{{"sns", "10001"}}));
    const BalanceItemsResult zero = parseBalanceUniform(QStringLiteral("0"), QStringLiteral("10001"), 2);
    EXPECT_EQ(zero.errorKey, QStringLiteral("flow_bal_err_amount"));
    EXPECT_EQ(zero.field, QStringLiteral("amount"));
    EXPECT_EQ(zero.params, (Params{{"d", "2"}}));
    const BalanceItemsResult longPiece =
        parseBalanceUniform(QStringLiteral("1"), QStringLiteral("10001 abcdefghijklmnopqrstuvwxy"), 2);
    // The piece has 25 letters; the message gets the first 20 and an ellipsis.
    EXPECT_EQ(longPiece.errorKey, QStringLiteral("flow_bal_err_sn"));
    EXPECT_EQ(longPiece.params, (Params{{"sn", "abcdefghijklmnopqrst…"}}));
    const BalanceItemsResult many = parseBalanceUniform(QStringLiteral("1.25"), QStringLiteral("7 ; 8\n9"), 2);
    EXPECT_EQ(many.items, (QList<BalanceItem>{{7, 125}, {8, 125}, {9, 125}}));
    // The duplicates list stops at 20.
    QStringList twice;
    // Each number from 1 to 21 stands next to its copy, giving 21 duplicates. The text names 1 to
    // 20 and ends in an ellipsis in place of 21.
    for (int i = 1; i <= 21; ++i) twice << QString::number(i) << QString::number(i);
    const BalanceItemsResult dups = parseBalanceUniform(QStringLiteral("1"), twice.join(QLatin1Char(' ')), 0);
    EXPECT_TRUE(dups.params.value(QStringLiteral("sns")).endsWith(QStringLiteral("19, 20…")));
}

TEST(BalanceRulesTest, ReasonCountsCodePoints) {
    QString emoji;
    for (int i = 0; i < 200; ++i) emoji += QStringLiteral("\U0001F600");
    // The function returns an error, so nullopt means accepted. 200 emoji are 400 UTF-16 units but
    // 200 code points and pass; one letter more makes 201 and fails, as does an empty reason.
    EXPECT_EQ(balanceReasonError(emoji), std::nullopt);
    EXPECT_NE(balanceReasonError(emoji + QStringLiteral("a")), std::nullopt);
    EXPECT_NE(balanceReasonError(QString()), std::nullopt);
}

TEST(BalanceViewsTest, OrderRowsCountBadItemsAndTotalTheRestExactly) {
    Json items = Json::array();
    const std::string big(38, '9');
    // A thousand amounts of 38 nines add up to 38 nines followed by three zeros, 41 digits in all.
    // A 64-bit or floating-point total could not hold that exactly.
    for (int i = 0; i < 1000; ++i) items.push_back({{"sn", 10001 + i}, {"amount", big}});
    // Neither this item nor the text after it has a readable amount, so both must stay out of the
    // total.
    items.push_back({{"sn", 1}, {"amount", "1.5"}});
    items.push_back("not a map");
    const Json data{{"asset", "PTS"},
                    {"items", items},
                    {"reason", "bonus"},
                    {"result",
                     {{"ok", 1000},
                      {"fail", "2"},
                      {"failed", Json::array({{{"sn", 1}, {"reason", "sn_not_found"}}, {{"sn", 2}, {"reason", "odd"}}})}}}};
    const QList<BalanceViewRow> rows = balanceOrderRows(data);
    QStringList labels;
    for (const auto& r : rows) labels << r.label;
    EXPECT_EQ(labels, (QStringList{"flow_bal_asset", "flow_bal_count", "flow_bal_total", "flow_bal_bad_items_label",
                                   "flow_bal_preview", "flow_bal_reason", "flow_bal_result", "flow_bal_failed"}));
    EXPECT_EQ(rows[2].kind, BalanceViewRow::Kind::amount);
    EXPECT_EQ(rows[2].amount, BigInt(big) * 1000);
    EXPECT_EQ(rows[2].amount.str(), std::string("999") + std::string(35, '9') + "000");
    EXPECT_EQ(rows[3].kind, BalanceViewRow::Kind::badNote);
    ASSERT_EQ(rows[4].preview.size(), 20);
    EXPECT_EQ(rows[4].preview.front().first, QStringLiteral("10001"));
    EXPECT_TRUE(rows[5].selectable);
    // A failure code without a text of its own, such as odd, is shown as the unknown one.
    EXPECT_EQ(rows[7].value, QStringLiteral("1 · flow_bal_fail_sn_not_found\n2 · flow_bal_fail_unknown"));

    // Nothing readable: no preview, no result rows; the count is still shown.
    const QList<BalanceViewRow> empty = balanceOrderRows(Json{{"items", "x"}});
    EXPECT_EQ(empty.size(), 4);
    EXPECT_EQ(empty[2].amount, BigInt(0));
}

TEST(BalanceViewsTest, AmountTextsFollowTheAsset) {
    BalanceFlowAsset myr;
    myr.asset = QStringLiteral("MYR");
    myr.decimals = 2;
    myr.symbol = QStringLiteral("RM");
    // Copied after the symbol is set, so the points asset carries RM as well; that its text still
    // ends in balance_points shows that kind 2 wins over the symbol.
    BalanceFlowAsset pts = myr;
    pts.asset = QStringLiteral("PTS");
    pts.kind = 2;
    BalanceFlowAsset bare = myr;
    bare.symbol.clear();
    EXPECT_EQ(balanceFlowAmountText(150, QStringLiteral("GONE"), std::nullopt),
              QStringLiteral("150 GONE flow_bal_min_unit"));
    EXPECT_EQ(balanceFlowAmountText(150, QStringLiteral("PTS"), pts), QStringLiteral("1.5 balance_points"));
    EXPECT_EQ(balanceFlowAmountText(5, QStringLiteral("MYR"), myr), QStringLiteral("RM0.05"));
    // Points drop the trailing zero, as in 1.5, but money keeps both decimals. The code and a
    // space stand in for an empty symbol, and the minus goes in front of it all.
    EXPECT_EQ(balanceFlowAmountText(-150, QStringLiteral("MYR"), bare), QStringLiteral("-MYR 1.50"));
}

TEST(BalanceViewsTest, AssetRowsShowBeforeAndAfter) {
    const Json data{{"asset", "MYR"},
                    {"ver", 3},
                    {"changes",
                     {{"state", 2},
                      {"can_deposit", false},
                      {"kyc_level", 2},
                      {"fee", {{"bps", 30}, {"min", "100"}, {"max", "1.5"}}},
                      {"symbol", "RM"}}},
                    {"before", {{"state", 1}, {"fee", {{"bps", 25}, {"min", "50"}}}}},
                    {"reason", "r"}};
    const QList<BalanceViewRow> rows = balanceAssetRows(data);
    QStringList shown;
    for (const auto& r : rows) shown << r.label + QLatin1Char('=') + r.value;
    EXPECT_EQ(shown, (QStringList{"flow_bal_asset=MYR", "flow_bal_state=flow_bal_state_1 → flow_bal_state_2",
                                  "flow_bal_can_deposit=flow_bal_off", "flow_bal_kyc_level=flow_bal_kyc_n",
                                  "flow_bal_fee_min=", "flow_bal_fee_max=", "flow_bal_fee_bps=25 → 30",
                                  "flow_bal_symbol=RM", "flow_bal_reason=r"}));
    // The rows for the fee's min and max have an empty value because their amounts are kept as
    // numbers in before and after, still in minor units.
    EXPECT_EQ(rows[4].before, BigInt(50));
    EXPECT_EQ(rows[4].after, BigInt(100));
    EXPECT_EQ(rows[5].before, std::nullopt);
    EXPECT_EQ(rows[5].after, std::nullopt);  // not a raw amount: shown as stored
    EXPECT_EQ(rows[5].rawAfter, QStringLiteral("1.5"));
    // Without "before" only the new values; a state outside the table as its number.
    const QList<BalanceViewRow> plain = balanceAssetRows(Json{{"changes", {{"state", 9}}}});
    EXPECT_EQ(plain[1].value, QStringLiteral("9"));
}

TEST(BalanceViewsTest, SmallFormsRows) {
    const auto refund = balanceRefundRows(
        Json{{"sn", 10001}, {"txnid", "18446744073709551615"}, {"asset", "MYR"}, {"amount", "x"}, {"result", {{"state", 20}}}});
    QStringList labels;
    for (const auto& r : refund) labels << r.label;
    EXPECT_EQ(labels, (QStringList{"flow_bal_payer_sn", "flow_bal_txnid", "flow_bal_asset", "flow_bal_result",
                                   "flow_bal_reason"}));
    EXPECT_TRUE(refund[0].mono);
    EXPECT_EQ(refund[3].value, QStringLiteral("flow_bal_refund_state_20"));
    const auto paid = balanceRefundRows(Json{{"asset", "MYR"}, {"amount", "150"}, {"result", {{"state", 7}}}});
    // A readable amount gets its own row at index 3 and moves the result to 4; the "x" above got
    // none. State 7 has no text of its own and takes the general one.
    EXPECT_EQ(paid[3].kind, BalanceViewRow::Kind::amount);
    EXPECT_EQ(paid[3].valueKey, QStringLiteral("bal_view_refund_amount"));
    EXPECT_EQ(paid[4].value, QStringLiteral("flow_bal_refund_state_other"));
    const auto sw = balanceSwitchRows(Json{{"asset", "USDT"}, {"to", "cust-b"}});
    EXPECT_TRUE(sw[1].mono);
    EXPECT_TRUE(sw[2].selectable);
    EXPECT_EQ(balanceUnfreezeRows(Json())[0].value, QString());
}

// The asset update: values filled from the server's configuration; a request
// of only what changed, groups whole.
class BalanceAssetChangesTest : public ::testing::Test {
protected:
    // Some entries are irregular, and the tests rest on them: can_deposit is text and not a
    // boolean, daily_amount_max is a number, limits.min has a leading zero, and can_withdraw is
    // absent.
    const Json raw{{"asset", "MYR"},
                   {"decimals", 2},
                   {"ver", 4},
                   {"state", 1},
                   {"kyc_level", 1},
                   {"can_transfer", true},
                   {"can_deposit", "true"},
                   {"limits",
                    {{"single_max", "150"}, {"hourly_amount_max", "0"}, {"daily_amount_max", 100000},
                     {"min", "01"}, {"daily_count_max", 20}}},
                   {"fee", {{"bps", 30}, {"min", "100"}, {"max", "5000"}}},
                   {"symbol", "RM"},
                   {"seq", 3}};
    // Members are initialised in the order of declaration, so raw must stay above base. The 2 is
    // the decimals used to turn amounts into text, such as 150 into 1.5.
    BalanceAssetValues base = balanceAssetFill(raw, 2);
};

TEST_F(BalanceAssetChangesTest, FillReadsTheConfiguration) {
    EXPECT_EQ(base.state, 1);
    EXPECT_EQ(base.switches.value("can_transfer"), true);
    EXPECT_EQ(base.switches.value("can_deposit"), false);  // only the JSON true is on
    EXPECT_EQ(base.texts.value("limits.single_max"), QStringLiteral("1.5"));
    EXPECT_EQ(base.texts.value("limits.min"), QString());  // not a raw amount
    EXPECT_EQ(base.texts.value("limits.daily_count_max"), QStringLiteral("20"));
    EXPECT_EQ(base.texts.value("fee.max"), QStringLiteral("50"));
    EXPECT_EQ(base.texts.value("seq"), QStringLiteral("3"));
}

TEST_F(BalanceAssetChangesTest, OnlyWhatChangedIsSentAndGroupsGoWhole) {
    struct Case {
        const char* name;
        std::function<void(BalanceAssetValues&)> edit;
        // The exact dump expected, or nullptr where errors are expected and the changes are not
        // checked.
        const char* changes;
        QStringList errors;
    };
    // The base leaves limits.min empty, so a case that touches a limit has to fill it or gets its
    // error too, since a changed group is sent whole. Values are normalised on the way out: the
    // stored number 100000 of daily_amount_max leaves as a string, and " 0007 " as the number 7.
    const Case cases[] = {
        {"nothing", [](BalanceAssetValues&) {}, "{}", {}},
        {"a switch on and off again", [](BalanceAssetValues& v) { v.switches["can_transfer"] = true; }, "{}", {}},
        {"one fee box sends the fee", [](BalanceAssetValues& v) { v.texts["fee.max"] = "60"; },
         R"({"fee":{"bps":30,"min":"100","max":"6000"}})", {}},
        {"1.5 typed as 1.50 is a change of the same amount",
         [](BalanceAssetValues& v) { v.texts["limits.single_max"] = "1.50"; v.texts["limits.min"] = "0"; },
         R"({"limits":{"single_max":"150","hourly_amount_max":"0","daily_amount_max":"100000","min":"0","daily_count_max":20}})",
         {}},
        {"an empty box of a changed group fails",
         [](BalanceAssetValues& v) { v.texts["limits.single_max"] = "1.505"; v.texts["limits.daily_count_max"] = "2147483648"; },
         nullptr, {"limits.daily_count_max", "limits.min", "limits.single_max"}},
        {"leading zeros of a count, the state and a switch",
         [](BalanceAssetValues& v) { v.texts["seq"] = " 0007 "; v.state = 2; v.switches["can_withdraw"] = true; },
         R"({"state":2,"can_withdraw":true,"seq":7})", {}},
        {"counts with leading zeros read as decimal, not octal",
         [](BalanceAssetValues& v) {
             // Read as octal, 0100 would be 64 and 08 no number at all; 100 and 8 are expected.
             v.texts["limits.daily_count_max"] = "0100";
             v.texts["limits.min"] = "0";
             v.texts["seq"] = "08";
         },
         R"({"limits":{"single_max":"150","hourly_amount_max":"0","daily_amount_max":"100000","min":"0","daily_count_max":100},"seq":8})",
         {}},
        {"a fee over 10000 and a long symbol",
         [](BalanceAssetValues& v) { v.texts["fee.bps"] = "10001"; v.texts["symbol"] = "ABCDEFGHI"; },
         nullptr, {"fee.bps", "symbol"}},
        {"8 code points outside the basic plane",
         [](BalanceAssetValues& v) { v.texts["symbol"] = QString::fromUtf8("😀😀😀😀😀😀😀😀"); },
         R"({"symbol":"😀😀😀😀😀😀😀😀"})", {}},
        {"an emptied symbol", [](BalanceAssetValues& v) { v.texts["symbol"] = " "; }, nullptr, {"symbol"}},
        {"zeros are valid", [](BalanceAssetValues& v) { v.texts["fee.bps"] = "0"; v.texts["fee.min"] = "0"; },
         R"({"fee":{"bps":0,"min":"0","max":"5000"}})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BalanceAssetValues now = base;
        c.edit(now);
        const BalanceAssetChanges got = balanceAssetChanges(base, now, 2);
        QStringList errors = got.errors.keys();
        errors.sort();
        EXPECT_EQ(errors, c.errors);
        if (c.changes) EXPECT_EQ(got.changes.dump(), c.changes);
    }
}

TEST_F(BalanceAssetChangesTest, StoredChangesOfAReturnedRequestApplyOverTheFill) {
    BalanceAssetValues now = base;
    // Stored values are laid over the fill only where they can be used: the numeric symbol and the
    // null seq leave RM and 3 in place. A stored group replaces the whole group, so a fee with max
    // alone empties bps instead of keeping the server's 30.
    balanceAssetApplyStored(now,
                            Json{{"kyc_level", 3},
                                 {"can_deposit", true},
                                 {"fee", {{"max", "7000"}}},
                                 {"symbol", 5},
                                 {"seq", nullptr}},
                            2);
    EXPECT_EQ(now.kyc, 3);
    EXPECT_EQ(now.texts.value("fee.max"), QStringLiteral("70"));
    EXPECT_EQ(now.texts.value("fee.bps"), QString());  // missing from the stored group
    EXPECT_EQ(now.texts.value("symbol"), QStringLiteral("RM"));
    EXPECT_EQ(now.texts.value("seq"), QStringLiteral("3"));
    // Compared with the untouched base, the stored values count as changes and can be sent again.
    // The emptied bps is reported and has to be filled in first.
    const BalanceAssetChanges got = balanceAssetChanges(base, now, 2);
    EXPECT_EQ(got.changes["can_deposit"], true);
    EXPECT_EQ(got.changes["kyc_level"], 3);
    EXPECT_TRUE(got.errors.contains("fee.bps"));
}

}  // namespace
}  // namespace zk
