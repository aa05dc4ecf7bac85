/*
 * Checks the balance rules that need no server: whether a transaction summary matches the transfer
 * that was asked for, the shape of idempotency keys, conversion to a fiat currency, typed amounts,
 * and day and month bounds. Amounts are whole minor units throughout, so 1500 at two decimals is
 * 15.00. The builders in the detail namespace give a summary that matches its expectation and a
 * home made from JSON, and the tests then change one thing at a time. Most tests run a table of
 * cases through one function and name the failing case.
 */
#include "services/money/balance/balance_amount_rules.h"
#include "services/money/balance/balance_api.h"
#include "services/money/balance/balance_dates.h"
#include "services/money/balance/balance_fiat.h"
#include "services/money/balance/transfer_tx_expect.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

namespace zk::test {

namespace balance_rules_test_detail {

// Fixed, so that the reference derived from it is the same in the expectation and in the summary.
const QString kIdem = QStringLiteral("0f0e0d0c-0b0a-4908-8706-050403020100");

// What the client asked for: 15.00 MYR to Ann Lee. summaryFor() must agree with it in every part,
// or the refusals below prove nothing.
TransferTxExpect expectation() {
    return TransferTxExpect::build(QStringLiteral("1500"), QStringLiteral("MYR"), 2, kIdem, QStringLiteral("Ann Lee"),
                                   QStringLiteral("12345678"));
}

// The route goes into the reference alone, so another route gives a summary that differs in the
// last field of its text and nowhere else.
TxSummary summaryFor(const QString& route = QStringLiteral("/api/v1/balance/transfer")) {
    TxSummary s;
    s.op = QStringLiteral("transfer");
    s.asset = QStringLiteral("MYR");
    s.amount = QStringLiteral("1500");
    s.payee = QStringLiteral("12****78");
    s.payeeSn = QStringLiteral("12345678");
    s.payeeName = QStringLiteral("Ann Lee");
    s.decimals = 2;
    // Six fields split by bars: 0 is the tx2 mark, then operation, asset, amount, masked payee and
    // reference. setSigned relies on this order.
    s.text = QStringLiteral("tx2|transfer|MYR|1500|12****78|") + TransferTxExpect::reference(route, kIdem);
    return s;
}

// Sets field index (1..5) of the signed text and the display field it must agree with.
void setSigned(TxSummary& s, int index, const QString& value) {
    QStringList f = s.text.split(QLatin1Char('|'));
    f[index] = value;
    s.text = f.join(QLatin1Char('|'));
    // The display field moves along with the text, so the summary still agrees with itself and a
    // refusal must come from comparing it with the expectation. Index 5, the reference, has no
    // display field.
    if (index == 1) s.op = value;
    if (index == 2) s.asset = value;
    if (index == 3) s.amount = value;
    if (index == 4) s.payee = value;
}

// The rates are keyed by asset code and lead to USD, whatever fiat a test then asks for.
BalanceHome homeWith(const Json& assets, const Json& accounts, const Json& rates) {
    return BalanceHome::fromJson(Json{{"assets", assets},
                                      {"enable", true},
                                      {"kyc", true},
                                      {"accounts", accounts},
                                      {"fx", {{"fiat", "USD"}, {"rates", rates}}}});
}

// Kind 1 is used below for currencies and kind 2 for PTS, which totals leave out. An empty symbol
// makes BalanceFiat fall back to the code.
Json asset(const char* code, int kind, int decimals, const char* symbol = "") {
    return Json{{"asset", code}, {"kind", kind}, {"decimals", decimals}, {"state", 1}, {"symbol", symbol}};
}

// Both amounts are strings of minor units, and a total counts frozen money as well as available
// money.
Json account(const char* code, const char* avail, const char* frozen = "0") {
    return Json{{"asset", code}, {"avail", avail}, {"frozen", frozen}, {"state", 1}};
}

}  // namespace balance_rules_test_detail

using namespace balance_rules_test_detail;

TEST(TransferTxExpectTest, EachConditionFailingAloneRefuses) {
    const TransferTxExpect expect = expectation();
    // The control: unchanged, the summary is accepted. Without this a matcher that refused
    // everything would pass the cases below.
    ASSERT_TRUE(expect.matches(summaryFor()));
    struct Case {
        const char* what;
        std::function<void(TxSummary&)> change;
    };
    // The payee sn case uses 12999978 because it also masks to 12****78: the masked text still
    // agrees and just the full number tells the two payees apart.
    const std::vector<Case> cases = {
        {"summary not valid", [](TxSummary& s) { s.text += QStringLiteral("|x"); }},
        {"operation", [](TxSummary& s) { setSigned(s, 1, QStringLiteral("scanpay")); }},
        {"payee sn", [](TxSummary& s) { s.payeeSn = QStringLiteral("12999978"); }},
        {"asset", [](TxSummary& s) { setSigned(s, 2, QStringLiteral("USD")); }},
        {"amount", [](TxSummary& s) { setSigned(s, 3, QStringLiteral("1501")); }},
        {"masked payee", [](TxSummary& s) {
             // Seven digits mask to three stars, so the sn changes along with the mask to keep the
             // summary consistent in itself.
             setSigned(s, 4, QStringLiteral("12***78"));
             s.payeeSn = QStringLiteral("1234578");
         }},
        {"decimals", [](TxSummary& s) { s.decimals = 3; }},
        {"payee name", [](TxSummary& s) { s.payeeName = QStringLiteral("Ann Le"); }},
        {"reference", [](TxSummary& s) { setSigned(s, 5, QStringLiteral("0123456789abcdef")); }},
    };
    for (const Case& c : cases) {
        // A fresh summary for each case keeps one change from hiding behind another.
        TxSummary s = summaryFor();
        c.change(s);
        EXPECT_FALSE(expect.matches(s)) << c.what;
    }
    EXPECT_FALSE(expect.matches(std::nullopt));
    // The reference binds the full route: the same key under the path without /api/v1 gives
    // another reference.
    EXPECT_FALSE(expect.matches(summaryFor(QStringLiteral("/balance/transfer"))));
    // Without a key there is no reference to compare with, and that must refuse rather than skip
    // the check.
    const TransferTxExpect keyless = TransferTxExpect::build(QStringLiteral("1500"), QStringLiteral("MYR"), 2, {},
                                                             QStringLiteral("Ann Lee"), QStringLiteral("12345678"));
    EXPECT_TRUE(keyless.references.isEmpty());
    EXPECT_FALSE(keyless.matches(summaryFor()));
    EXPECT_EQ(TransferTxExpect::reference(QStringLiteral("/api/v1/balance/transfer"), kIdem).size(), 16);
}

TEST(BalanceApiTest, IdempotencyKeysAreVersionFourUuids) {
    // The third group starts with the version, 4, and the fourth with 8, 9, a or b, the variant.
    // Anchoring makes the whole key fit, not a part of it.
    const QRegularExpression shape(
        QRegularExpression::anchoredPattern("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
    QSet<QString> seen;
    for (int i = 0; i < 64; ++i) {
        const QString key = BalanceApi::newIdem();
        EXPECT_TRUE(shape.match(key).hasMatch()) << key.toStdString();
        seen.insert(key);
    }
    // The set drops duplicates, so 64 entries mean that no key came twice.
    EXPECT_EQ(seen.size(), 64);
    // Up to four characters nothing is shown, since keeping two at each end would reveal all of
    // them. From five on the middle is starred one for one: nine characters give five stars.
    EXPECT_EQ(BalanceApi::maskSn("1234"), "****");
    EXPECT_EQ(BalanceApi::maskSn("12345"), "12*45");
    EXPECT_EQ(BalanceApi::maskSn("123456789"), "12*****89");
}

// The value is amount times m, divided by ten to the power s, then moved from the asset's decimals
// to the fiat's. For 25 at one decimal, rate 1 and no fiat decimals that is 2.5, which gives 3;
// rounding halves to even would give 2.
TEST(BalanceFiatTest, FxValuesRoundHalvesAwayFromZero) {
    struct Case {
        const char* amount;
        int decimals;
        const char* m;
        int s;
        int fiatDecimals;
        const char* want;
    };
    // Cases hold bare pointers into this string, so it must be declared before them and outlive
    // the loop.
    const std::string big38(38, '9');
    const std::vector<Case> cases = {
        {"1", 2, "5", 1, 2, "1"},       // half a minor unit rounds up
        {"-1", 2, "5", 1, 2, "-1"},     // and away from zero below it
        {"1", 2, "4", 1, 2, "0"},
        {"12345", 2, "1", 0, 2, "12345"},
        {"123", 0, "1", 0, 3, "123000"},
        {"15", 1, "1", 0, 0, "2"},
        {"25", 1, "1", 0, 0, "3"},
        // Products past 2^128 stay exact.
        {big38.c_str(), 18, big38.c_str(), 36, 18, "9999999999999999999999999999999999999800"},
    };
    for (const Case& c : cases) {
        BalanceRate rate;
        rate.m = BigInt(c.m);
        rate.s = c.s;
        EXPECT_EQ(balanceFxValue(BigInt(c.amount), c.decimals, rate, c.fiatDecimals).str(), c.want) << c.amount;
    }
}

TEST(BalanceFiatTest, TotalsNeedARateForEveryHolding) {
    const Json assets = Json::array({asset("USD", 1, 2), asset("MYR", 1, 2), asset("PTS", 2, 0), asset("EUR", 1, 2)});
    // The rate is 25 over 10 to the power 2, so 400 minor units of MYR count as 100 of USD. USD
    // needs no rate to itself, and EUR has none on purpose.
    const Json rates = {{"MYR", {{"m", "25"}, {"s", 2}}}};
    // The code is accepted in lower case and raised to upper case.
    const BalanceFiat usd = BalanceFiat::of("usd", homeWith(assets, Json::array(), rates));
    EXPECT_EQ(usd.code, "USD");
    EXPECT_EQ(usd.symbol, "USD ");
    EXPECT_EQ(usd.decimals, 2);

    auto total = [&](const Json& accounts) { return balanceTotal(homeWith(assets, accounts, rates), usd); };
    EXPECT_EQ(total(Json::array({account("USD", "150", "50")})), BigInt(200));
    // 100 USD and 400 MYR at 0.25 make 200. The 999 PTS have no rate either, yet they neither add
    // to the total nor void it.
    EXPECT_EQ(total(Json::array({account("USD", "100"), account("MYR", "400"), account("PTS", "999")})), BigInt(200));
    // A holding of zero needs no rate, but a single frozen unit does: the next total is missing
    // altogether rather than too low.
    EXPECT_EQ(total(Json::array({account("USD", "100"), account("EUR", "0")})), BigInt(100));
    EXPECT_FALSE(total(Json::array({account("USD", "100"), account("EUR", "0", "1")})).has_value());

    // With no assets listed the decimals come from the currency code, and an unknown code gets
    // two.
    const BalanceHome none = homeWith(Json::array(), Json::array(), Json::object());
    EXPECT_EQ(BalanceFiat::of("BHD", none).decimals, 3);
    EXPECT_EQ(BalanceFiat::of("JPY", none).decimals, 0);
    EXPECT_EQ(BalanceFiat::of("IDR", none).decimals, 2);
    EXPECT_EQ(BalanceFiat::of("XYZ", none).decimals, 2);
    // An asset the home lists overrules that fallback, so JPY here has one decimal instead of
    // none.
    const BalanceHome own = homeWith(Json::array({asset("JPY", 1, 1)}), Json::array(), Json::object());
    EXPECT_EQ(BalanceFiat::of("JPY", own).decimals, 1);
    EXPECT_EQ(BalanceFiat::of("JPY", own).symbol, "JPY ");
}

// balanceAmountTyping tells whether a text may stand in the field while it is typed, and
// parseBalanceAmountInput whether it is a finished amount. The empty text and "0." may be typed
// but are not amounts yet.
TEST(BalanceAmountRulesTest, TypingAndParsing) {
    struct Case {
        const char* text;
        int decimals;
        bool typing;
        const char* parsed;  // nullptr: none
    };
    const std::vector<Case> cases = {
        {"", 2, true, nullptr},      {"1.2", 2, true, "120"},   {"1.23", 2, true, "123"},
        {"1.234", 2, false, nullptr}, {"01", 2, false, nullptr}, {".", 2, false, nullptr},
        {"0", 2, true, "0"},         {"0.", 2, true, nullptr},  {"0.5", 2, true, "50"},
        {"5.", 0, false, nullptr},   {"5", 0, true, "5"},       {"12", 2, true, "1200"},
        {"12.3", 2, true, "1230"},   {"1,5", 2, false, nullptr}, {"-1", 2, false, nullptr},
        {" 1", 2, false, nullptr},   {"1e5", 2, false, nullptr}, {"+1", 2, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(balanceAmountTyping(c.text, c.decimals), c.typing);
        const auto parsed = parseBalanceAmountInput(c.text, c.decimals);
        if (c.parsed) {
            ASSERT_TRUE(parsed.has_value());
            EXPECT_EQ(parsed->str(), c.parsed);
        } else {
            EXPECT_FALSE(parsed.has_value());
        }
    }
    // The bound is 38 digits of minor units: with 18 decimals 20 whole digits are left, and with
    // none all 38.
    EXPECT_TRUE(balanceAmountTyping(QString(20, '9'), 18));
    EXPECT_FALSE(balanceAmountTyping(QString(21, '9'), 18));
    EXPECT_TRUE(balanceAmountTyping(QString(38, '9'), 0));
    EXPECT_FALSE(balanceAmountTyping(QString(39, '9'), 0));
    EXPECT_FALSE(parseBalanceAmountInput("1", -1).has_value());

    const TextInputFormatter f = BalanceAmountFormatter(2);
    const TextEditValue kept{QStringLiteral("1.23"), 4};
    // A refused edit gives back the old value whole, its second member included, so the field
    // stays as it was.
    EXPECT_EQ(f(kept, {QStringLiteral("1.234"), 5}), kept);
    EXPECT_EQ(f(kept, {QStringLiteral("1.2"), 3}).text, "1.2");
    EXPECT_EQ(f({}, {QStringLiteral("12,50"), 5}).text, "");
}

TEST(BalanceDatesTest, DaysFollowLocalMidnightsAndMonthsTheOffset) {
    const QTimeZone berlin("Europe/Berlin");
    // A system without this zone's data stops here instead of failing on every date below.
    ASSERT_TRUE(berlin.isValid());
    auto at = [&](int y, int m, int d, int h, int min = 0) {
        return QDateTime(QDate(y, m, d), QTime(h, min), berlin).toSecsSinceEpoch();
    };
    struct Case {
        qint64 time, start, end;
    };
    const std::vector<Case> cases = {
        // The spring change: a 23-hour day.
        {at(2024, 3, 31, 12), at(2024, 3, 31, 0), at(2024, 4, 1, 0) - 1},
        // The autumn change: a 25-hour day.
        {at(2024, 10, 27, 23, 30), at(2024, 10, 27, 0), at(2024, 10, 28, 0) - 1},
        {at(2024, 12, 31, 0), at(2024, 12, 31, 0), at(2025, 1, 1, 0) - 1},
    };
    // The end is one second before the next local midnight, not the start plus a fixed 24 hours,
    // which would be an hour off on both days when the clocks change.
    for (const Case& c : cases) {
        EXPECT_EQ(balanceDayStart(c.time, berlin), c.start);
        EXPECT_EQ(balanceDayEnd(c.time, berlin), c.end);
    }
    EXPECT_EQ(balanceDayEnd(at(2024, 3, 31, 1), berlin) - balanceDayStart(at(2024, 3, 31, 1), berlin), 23 * 3600 - 1);

    EXPECT_EQ(balanceMonthText(2024, 3), "2024-03");
    EXPECT_EQ(balanceMonthText(987, 11), "0987-11");
    // The offset is in minutes: 480 is eight hours, so the month begins at 16:00 UTC on 30
    // November. December also checks that the end does not slip into another year.
    const auto [from, to] = balanceMonthRange(2024, 12, 480);
    EXPECT_EQ(from, QDateTime(QDate(2024, 12, 1), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch() - 480 * 60);
    EXPECT_EQ(to, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59), QTimeZone(480 * 60)).toSecsSinceEpoch());
}

}  // namespace zk::test
