// The payment page's rules: its steps, when a checkout is paid, closed or
// settled, its deadlines and countdown, the row failure texts, when a sent
// payment stands for a row, the hash form and the retry delays.
#include "services/shop/order/shop_pay_rules.h"

#include "services/shop/order/shop_crypto_sent.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_pay_rules_test_detail {

// Each test feeds hand-made checkout JSON through ShopPayCheckout::fromJson and compares what the
// payment rules return with fixed values. This helper makes one payment row and checkout() below
// wraps a list of them in a single order, so a test names only the fields its rule reads. The
// defaults, kind 1 and method 3, give a row that shopPaySteps keeps as a step. The tests share no
// state and can run in any order.
Json row(const char* payid, int state, int kind = 1, int method = 3) {
    return Json{{"payid", payid}, {"state", state}, {"kind", kind}, {"method", method}};
}

// The arguments are ordered by how often the tests set them, so a case that changes only the
// checkout's state passes 0 and nullptr first. With pts null the pts_total key is left out
// altogether, which is how a checkout without points is made. The fixed expire_ms of 5000 is the
// value the deadline test expects back.
ShopPayCheckout checkout(Json rows, int ptsState = 0, const char* pts = nullptr, int state = 1) {
    Json c{{"checkoutid", "9"}, {"state", state}, {"pts_state", ptsState}, {"expire_ms", 5000},
           {"orders", Json::array({Json{{"orderid", "1"}, {"merchantid", "7"}, {"pay", Json{{"rows", rows}}}}})}};
    if (pts) c["pts_total"] = Json{{"asset", "PTS"}, {"amount", pts}};
    return ShopPayCheckout::fromJson(c);
}

}  // namespace shop_pay_rules_test_detail

using namespace shop_pay_rules_test_detail;

TEST(ShopPayRulesTest, StepsSkipOffsetsPointRowsAndRowsWithoutId) {
    // Row 2 differs from row 1 only in kind 2 and row 3 only in method 2, and each drops out. Row
    // 5 stays although its method is not the default one. The 300 points add a step of their own,
    // keyed "points", ahead of the rows.
    const ShopPayCheckout c = checkout(
        Json::array({row("1", 1), row("2", 1, 2), row("3", 1, 1, 2), Json{{"state", 1}}, row("5", 1, 1, 5)}), 0, "300");
    QStringList keys;
    for (const ShopPayStep& s : shopPaySteps(c)) keys << s.key();
    EXPECT_EQ(keys, (QStringList{"points", "1", "5"}));
}

TEST(ShopPayRulesTest, PaidClosedAndTerminal) {
    struct Case {
        const char* name;
        // Empty stands for a checkout that is not there, which must count neither as paid nor as
        // terminal.
        std::optional<ShopPayCheckout> c;
        bool allPaid, terminal;
    };
    // Two cases are easy to break. A checkout with no points and no rows is terminal but not paid,
    // so "every row is paid" must not hold just because the list is empty. Checkout state 4 is
    // paid and state 5 is terminal even while a row is still open, so the checkout's own state
    // overrides its rows. Among rows, 3 and 5 count as paid, 9 ends the checkout unpaid and 8
    // keeps it going.
    const QList<Case> cases{
        {"no checkout", std::nullopt, false, false},
        {"points only, pending", checkout(Json::array(), 2, "300"), false, false},
        {"points only, paid", checkout(Json::array(), 3, "300"), true, true},
        {"points only, failed", checkout(Json::array(), 4, "300"), false, true},
        {"no points, no rows", checkout(Json::array()), false, true},
        {"rows paid", checkout(Json::array({row("1", 3), row("2", 5)})), true, true},
        {"a row closed", checkout(Json::array({row("1", 3), row("2", 9)})), false, true},
        {"a row short", checkout(Json::array({row("1", 3), row("2", 8)})), false, false},
        {"points paid, a row open", checkout(Json::array({row("1", 1)}), 3, "300"), false, false},
        {"state 4 with an open row", checkout(Json::array({row("1", 1)}), 0, nullptr, 4), true, true},
        {"state 5", checkout(Json::array({row("1", 1)}), 0, nullptr, 5), false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shopPayAllPaid(c.c), c.allPaid) << c.name;
        EXPECT_EQ(shopPayTerminal(c.c), c.terminal) << c.name;
    }
}

TEST(ShopPayRulesTest, DeadlinesOfTheCheckoutQuotesAndQuotedRows) {
    Json quoted = row("2", 6);
    quoted["pay_to"] = "T1";
    quoted["quote_expire_ms"] = 7000;
    // A copy of row 2, changed on its own: row 3 carries 8000, but the quote passed for "3" below
    // expires at 6000, and that is the time expected in its place.
    Json covered = quoted;
    covered["payid"] = "3";
    covered["quote_expire_ms"] = 8000;
    // Without pay_to the row's 9000 must not appear among the deadlines.
    Json noAddress = row("4", 6);
    noAddress["quote_expire_ms"] = 9000;
    const ShopPayCheckout c = checkout(Json::array({row("1", 1), quoted, covered, noAddress}));
    ShopCryptoQuote q;
    q.expireMs = 6000;
    EXPECT_EQ(shopPayDeadlines(c, {{"3", q}}), (QList<qint64>{5000, 6000, 7000}));
    // The checkout's own 5000 goes as well once nothing is left to pay.
    EXPECT_EQ(shopPayDeadlines(checkout(Json::array({row("1", 3)})), {}), QList<qint64>{});  // all paid
}

TEST(ShopPayRulesTest, CountdownText) {
    // Part seconds round up, so 1 ms still reads 00:01 and 59999 ms is a full minute. 43205000 ms
    // is 43205 s, that is 12 h and 5 s; hours appear only from one hour on and are not padded.
    // Negative time reads as zero and very long times stop at 99:59:59.
    const QList<std::pair<qint64, QString>> cases{
        {0, "00:00"},        {1, "00:01"},          {59999, "01:00"},           {249000, "04:09"},
        {3600000, "1:00:00"}, {43205000, "12:00:05"}, {-5000, "00:00"}, {1'000'000'000'000, "99:59:59"}};
    for (const auto& [ms, text] : cases) EXPECT_EQ(shopPayLeft(ms), text) << ms;
}

TEST(ShopPayRulesTest, FailTexts) {
    // A code with its own text wins over the server's message "m". The message is used only for an
    // unknown code, and the general text only when that is empty too.
    EXPECT_EQ(shopPayFailText("shop.crypto_tx_mismatch", "amount", "m"), "shopo_tx_bad_amount");
    EXPECT_EQ(shopPayFailText("shop.crypto_tx_mismatch", "pending", ""), "shopo_tx_bad_pending");
    EXPECT_EQ(shopPayFailText("shop.crypto_tx_mismatch", "weird", ""), "shopo_tx_bad_other");
    EXPECT_EQ(shopPayFailText("shop.claim_limit", "", "m"), "shopo_claim_limit");
    EXPECT_EQ(shopPayFailText("shop.other", "", "Server says no"), "Server says no");
    EXPECT_EQ(shopPayFailText("", "", ""), "shopo_pay_failed");
}

TEST(ShopPayRulesTest, SentRecordsStandForTheirRowsState) {
    ShopCryptoSent topUp;
    topUp.st = 8;
    ShopCryptoSent first;
    first.st = 6;
    // The loop goes through the states one by one, so a record that starts to match a further
    // state fails here: st 8 holds at row state 8 alone, st 6 at both 1 and 6.
    for (int state = 1; state <= 11; ++state) {
        EXPECT_EQ(shopSentActive(topUp, state), state == 8) << state;
        EXPECT_EQ(shopSentActive(first, state), state == 1 || state == 6) << state;
    }
}

TEST(ShopPayRulesTest, HashFormAndRetryDelays) {
    // The length is counted after trimming and must be from 32 to 128. The case with "-" is
    // exactly 32 long and the one with the accented letter 41, so both fail for their characters
    // and not for their length.
    const QList<std::pair<QString, bool>> hashes{
        {QString(31, u'a'), false},
        {QString(32, u'a'), true},
        {"  " + QString(32, u'A') + " ", true},
        {QString(128, u'9'), true},
        {QString(129, u'9'), false},
        {"0x" + QString(64, u'f'), true},
        {QString(31, u'a') + "-", false},
        {QString(40, u'a') + QString::fromUtf8("é"), false},
    };
    for (const auto& [hash, ok] : hashes) EXPECT_EQ(shopTxHashOk(hash), ok) << hash.toStdString();
    EXPECT_EQ(shopSubmitRetryDelayMs(0), 3000);
    EXPECT_EQ(shopSubmitRetryDelayMs(1), 10000);
    EXPECT_EQ(shopSubmitRetryDelayMs(2), 30000);
    // The delays are indexed from 0 and there are three; past the last one the result tests false
    // instead of repeating 30000.
    EXPECT_FALSE(shopSubmitRetryDelayMs(3));
}

}  // namespace zk::test
