// The checkout payment records read what the server sends leniently: chain
// amounts stay texts of at most 78 digits, codes fall back to their defaults,
// and a quote that could mislead a payment is no quote at all.
#include "models/shop/order/shop_pay_records.h"

#include <gtest/gtest.h>

namespace zk::test {

TEST(ShopPayRecordsTest, RowReadsEveryFieldByItsRule) {
    // Declared before the table because one of the checks captures it by reference and runs later,
    // in the loop.
    const std::string digits78(78, '9');
    // Each case brings its own check, since every input touches different fields; the name is what
    // identifies it when it fails.
    struct Case {
        const char* name;
        Json row;
        std::function<bool(const ShopPayRow&)> holds;
    };
    // Codes are read loosely, amounts and ids strictly. "0x2" and " 3 " are valid codes, but a hex
    // tokenid falls back to "0". Amounts may keep leading zeros ("007") where an id may not ("012"
    // reads as empty). The networkid 9223372036854775808 is one past the largest signed 64-bit
    // number and is dropped. Decimals count only as a JSON number within range, so the text "6"
    // and the number 31 both leave -1.
    const QList<Case> cases{
        {"defaults of a non-map", Json("x"),
         [](const ShopPayRow& r) {
             // Input that is not a map still gives a usable row. Decimals start at -1 and not 0,
             // because 0 is a real scale for a coin without fractions.
             return r.kind == 1 && r.state == 1 && r.tokenid == "0" && r.decimals == -1 && r.payid.isEmpty() &&
                    !r.claim && !r.due;
         }},
        {"kind 0 and missing state", Json{{"kind", 0}}, [](const ShopPayRow& r) { return r.kind == 1 && r.state == 1; }},
        {"codes in 0x", Json{{"kind", "0x2"}, {"state", "0x8"}, {"method", " 3 "}},
         [](const ShopPayRow& r) { return r.kind == 2 && r.state == 8 && r.method == 3; }},
        {"empty token", Json{{"tokenid", ""}}, [](const ShopPayRow& r) { return r.tokenid == "0"; }},
        {"hex token", Json{{"tokenid", "0x12"}}, [](const ShopPayRow& r) { return r.tokenid == "0"; }},
        {"numeric token", Json{{"tokenid", 31}}, [](const ShopPayRow& r) { return r.tokenid == "31"; }},
        {"decimals as text", Json{{"decimals", "6"}}, [](const ShopPayRow& r) { return r.decimals == -1; }},
        {"decimals as number", Json{{"decimals", 6}}, [](const ShopPayRow& r) { return r.decimals == 6; }},
        {"decimals 30 and 31", Json{{"decimals", 31}}, [](const ShopPayRow& r) { return r.decimals == -1; }},
        {"leading zeros kept", Json{{"received", "007"}, {"need", digits78}},
         [&](const ShopPayRow& r) { return r.received == "007" && r.need == QString::fromStdString(digits78); }},
        {"a fraction or 79 digits", Json{{"received", "1.5"}, {"need", digits78 + "9"}},
         [](const ShopPayRow& r) { return r.received.isEmpty() && r.need.isEmpty(); }},
        {"ids checked", Json{{"payid", "012"}, {"networkid", "9223372036854775808"}, {"intentid", 44}},
         [](const ShopPayRow& r) { return r.payid.isEmpty() && r.networkid.isEmpty() && r.intentid == "44"; }},
        {"address trimmed", Json{{"pay_to", "  0xabc \n"}}, [](const ShopPayRow& r) { return r.payTo == "0xabc"; }},
        {"claim only as a map", Json{{"claim", Json::array()}}, [](const ShopPayRow& r) { return !r.claim; }},
        {"due as an amount", Json{{"due", Json{{"fiat", "MYR"}, {"amount", "1250"}, {"decimals", 2}}}},
         [](const ShopPayRow& r) { return r.due && r.due->amount == "1250" && r.due->decimals == 2; }},
    };
    // ShopPayRow::fromJson returns a row for every input, so the checks can read fields directly
    // with no test for a missing result.
    for (const Case& c : cases) EXPECT_TRUE(c.holds(ShopPayRow::fromJson(c.row))) << c.name;
}

TEST(ShopPayRecordsTest, ClaimClampsItsCountAndKeepsOnlyPositiveTimes) {
    // Of the six times, "17" reads as 17, 3.9 is cut to 3 and the hex text "0x10" reads as 16. The
    // 0, the -4 and the unreadable "x" are left out, and the order of the rest is kept.
    const ShopPayClaim claim = ShopPayClaim::fromJson(
        Json{{"has_shot", 1}, {"n", 150}, {"times_ms", Json::array({0, "17", "x", 3.9, -4, "0x10"})},
             {"qr", Json{{"kind", 2}, {"payee", "Ann"}, {"changed", true}, {"gone", "true"}}}});
    EXPECT_TRUE(claim.hasShot);
    // The count is held between 0 and 99: 150 becomes 99 here, and -2 becomes 0 below.
    EXPECT_EQ(claim.n, 99);
    EXPECT_EQ(claim.timesMs, (QList<qint64>{17, 3, 16}));
    // Stops the test if the qr part is missing, since the next lines dereference it.
    ASSERT_TRUE(claim.qr);
    EXPECT_EQ(claim.qr->payee, "Ann");
    EXPECT_TRUE(claim.qr->changed);
    EXPECT_FALSE(claim.qr->gone);  // only true and 1 are set
    EXPECT_EQ(ShopPayClaim::fromJson(Json{{"n", -2}}).n, 0);
}

TEST(ShopPayRecordsTest, QuoteIsRefusedUnlessItCanBePaidAsIs) {
    // A quote that passes every rule. Each refused case below differs from it in one field, which
    // pins the refusal on that field.
    const Json good{{"intentid", "5"}, {"pay_to", " 0xabc "}, {"amount", "1000"}, {"decimals", 6}};
    // Copies the valid quote and changes one key. A null value removes the key, so with("pay_to",
    // nullptr) tests an absent address and not a null one.
    const auto with = [&](const char* key, Json value) {
        Json q = good;
        if (value.is_null()) q.erase(key);
        else q[key] = std::move(value);
        return q;
    };
    // Starts with 1 because a quote refuses leading zeros; the 77 zeros bring it to exactly 78
    // digits.
    const std::string digits78 = "1" + std::string(77, '0');
    struct Case {
        const char* name;
        Json quote;
        bool valid;
    };
    // Stricter than a pay row: an amount must be above 0 and free of leading zeros, and one bad
    // field refuses the whole quote instead of falling back to a default. Decimals are looser
    // here, as the text "6" is accepted where a row would read -1.
    const QList<Case> cases{
        {"as given", good, true},
        {"78 digits", with("amount", digits78), true},
        {"decimals as text", with("decimals", "6"), true},
        {"amount 0", with("amount", "0"), false},
        {"leading zero", with("amount", "012"), false},
        {"79 digits", with("amount", digits78 + "0"), false},
        {"a fraction", with("amount", "1.5"), false},
        {"no address", with("pay_to", nullptr), false},
        {"blank address", with("pay_to", "  "), false},
        {"no intent", with("intentid", nullptr), false},
        {"decimals 31", with("decimals", 31), false},
        {"decimals -1", with("decimals", -1), false},
    };
    for (const Case& c : cases) EXPECT_EQ(ShopCryptoQuote::fromJson(c.quote).has_value(), c.valid) << c.name;
    const std::optional<ShopCryptoQuote> big = ShopCryptoQuote::fromJson(with("amount", digits78));
    ASSERT_TRUE(big);
    // The address was given with a blank on either side and comes out trimmed.
    EXPECT_EQ(big->payTo, "0xabc");
    // The value is 10 to the power of 77, far past 64 bits, so it is compared as a BigInt; a
    // double would lose digits.
    EXPECT_EQ(big->value(), BigInt(digits78.c_str()));
}

TEST(ShopPayRecordsTest, CheckoutOrdersAndAnswers) {
    const ShopPayCheckout c = ShopPayCheckout::fromJson(Json{
        {"checkoutid", "90"},
        {"state", "0x2"},
        {"pts_total", Json{{"asset", "PTS"}, {"amount", "300"}}},
        {"orders", Json::array({Json{{"orderid", "1"}, {"merchantid", "7"}, {"locationid", ""},
                                     {"pay", Json{{"rows", Json::array({Json{{"payid", "3"}}, "x"})}}}},
                                Json{{"orderid", "2"}, {"merchantid", "7"}, {"locationid", 12}, {"pay", "none"}}})}});
    EXPECT_EQ(c.checkoutid, "90");
    EXPECT_EQ(c.state, 2);
    EXPECT_TRUE(c.hasPoints());
    ASSERT_EQ(c.orders.size(), 2);
    // The key joins merchant and location. An empty locationid reads as "0", so the first order is
    // "7:0", while the number 12 in the second gives "7:12".
    EXPECT_EQ(c.orders[0].key(), "7:0");
    EXPECT_EQ(c.orders[1].key(), "7:12");
    ASSERT_EQ(c.orders[0].rows.size(), 2);  // a wrong-typed row reads as defaults
    EXPECT_EQ(c.orders[0].rows[0].payid, "3");
    // A pay part that is not a map leaves the order in place, only without rows.
    EXPECT_TRUE(c.orders[1].rows.isEmpty());

    // Points count only for a whole amount above 0, so zero, a fraction and a null total all mean
    // none.
    for (const Json& total : {Json{{"asset", "PTS"}, {"amount", "0"}}, Json{{"asset", "PTS"}, {"amount", "1.5"}},
                              Json(nullptr)})
        EXPECT_FALSE(ShopPayCheckout::fromJson(Json{{"pts_total", total}}).hasPoints()) << total.dump();

    // The bad amount "1.5" falls back to "0" here, whereas a pay row would leave it empty; the
    // number 40 becomes text.
    const ShopCryptoSubmitRes res = ShopCryptoSubmitRes::fromJson(Json{{"state", 8}, {"received", "1.5"}, {"need", 40}});
    EXPECT_EQ(res, (ShopCryptoSubmitRes{8, "0", "40"}));

    const ShopQrView qr = ShopQrView::fromJson(Json{{"currency", "MYR"}, {"decimals", 2}, {"amount", ""}});
    // An empty amount reads as "0", which gives money() a number to pass on.
    EXPECT_EQ(qr.amount, "0");
    EXPECT_EQ(qr.money().amount, "0");
    EXPECT_EQ(qr.money().fiat, "MYR");
    EXPECT_TRUE(qr.money().network.isEmpty());
}

}  // namespace zk::test
