// The refund records read tolerantly: ids, amounts of up to 40 digits and
// quantities of up to 16 integer digits by their patterns (never through a
// double), integers from numbers and decimal texts, legs' derived values, the
// options' limits and reasons, return addresses, the clock offset and the
// small helpers of quantities, default amounts and typed amounts.
#include "models/shop/refund/shop_refund.h"

#include <gtest/gtest.h>

namespace zk::shop_refund_test {

Json parse(const char* text) { return Json::parse(text); }

// Compares as text, which holds values past 64 bits in full and prints their digits when a check
// fails.
QString big(const BigInt& v) { return QString::fromStdString(v.str()); }

TEST(ShopRefundTest, ARequestNeedsAValidIdAndAPageDropsTheOthers) {
    // An id is a whole number from 1 to the largest signed 64-bit number. Refused are zero,
    // leading zeros, a blank, 20 digits, and 9223372036854775808, which has the right length but
    // is one too large. The largest valid one follows below.
    for (const char* bad : {R"({})", R"({"refundid": 0})", R"({"refundid": "007"})",
                            R"({"refundid": "12345678901234567890"})", R"({"refundid": "9223372036854775808"})",
                            R"({"refundid": " 5"})", R"("5")", R"(null)"})
        EXPECT_FALSE(ShopRefund::fromJson(parse(bad))) << bad;
    ASSERT_TRUE(ShopRefund::fromJson(parse(R"({"refundid": 9223372036854775807})")));

    const ShopRefundPage page = ShopRefundPage::fromJson(
        parse(R"({"items": [{"refundid": "5"}, {"refundid": "0"}, 7, {"refundid": 8}], "cursor": "abc"})"));
    // Of the four items, the one with id 0 and the bare 7 are dropped, so index 1 is the last item
    // sent.
    ASSERT_EQ(page.items.size(), 2);
    EXPECT_EQ(page.items[1].refundid, "8");
    EXPECT_EQ(page.cursor, "") << "a cursor is an id or nothing";
}

TEST(ShopRefundTest, FieldsReadByTheirRules) {
    // An amount is 1 to 40 digits kept as written, so "0012" keeps its zeros, while 41 digits, a
    // blank, a sign or a fraction give "0". The kind is looser: 2.9 is cut to 2 and " 4 " is
    // trimmed, but a word, null or true gives 0.
    struct Case {
        const char* json;
        QString amount;
        int kind;
    } cases[] = {
        {R"({"amount": "0012", "kind": 3})", "0012", 3},
        {R"({"amount": 12.5, "kind": "3"})", "0", 3},
        {R"({"amount": -3, "kind": 2.9})", "0", 2},
        {R"({"amount": "1234567890123456789012345678901234567890", "kind": "three"})",
         "1234567890123456789012345678901234567890", 0},
        {R"({"amount": "12345678901234567890123456789012345678901", "kind": null})", "0", 0},
        {R"({"amount": " 5", "kind": " 4 "})", "0", 4},
        {R"({"amount": 300, "kind": true})", "300", 0},
    };
    for (const Case& c : cases) {
        Json v = parse(c.json);
        // Without a valid id there would be no record at all, and the field rules could not be
        // seen.
        v["refundid"] = "1";
        const std::optional<ShopRefund> r = ShopRefund::fromJson(v);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->amount, c.amount) << c.json;
        EXPECT_EQ(r->kind, c.kind) << c.json;
    }

    // One request with many faults at once: each bad field falls back by itself and the request
    // survives. The order id "07" and the dispute id "x" become empty, the merchant's number
    // becomes text.
    const std::optional<ShopRefund> r = ShopRefund::fromJson(parse(R"({
        "refundid": "11", "orderid": "07", "merchantid": 3, "disputeid": "x", "note": null, "store_note": 5,
        "lines": [{"lineid": "2", "qty": "1.5", "amount": "300"}, {"lineid": "0", "qty": "1"},
                  {"lineid": "3", "qty": " 1", "amount": 1e3}, {"lineid": "4", "qty": "1234567890123456.125"}],
        "proofs": ["k1", "", null, 7], "actions": "agree",
        "legs": [{"execid": "21"}, {"asset": "USD"}, {"execid": "22", "decimals": null}],
        "return_addr": {"postcode": "50000"}, "currency": "MYR", "phase": 3})"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->orderid, "");
    EXPECT_EQ(r->merchantid, "3");
    EXPECT_EQ(r->disputeid, "");
    EXPECT_EQ(r->note, "");
    EXPECT_EQ(r->storeNote, "5");
    ASSERT_EQ(r->lines.size(), 3) << "lines without a valid id are dropped";
    EXPECT_EQ(r->lines[0], (ShopRefundLineAmt{"2", "1.5", "300"}));
    // Index 1 is the line with id 3, because the line with id 0 was dropped before it.
    EXPECT_EQ(r->lines[1].qty, "0") << "a quantity with a blank is no quantity";
    EXPECT_EQ(r->lines[1].amount, "0") << "a number printed with an exponent is no amount";
    // 16 digits before the point are the longest allowed, and the text is kept exactly; a double
    // could not hold all 19 digits.
    EXPECT_EQ(r->lines[2].qty, "1234567890123456.125");
    // Empty and null proofs are left out, while the number 7 is kept as text.
    EXPECT_EQ(r->proofs, QStringList({"k1", "7"}));
    EXPECT_TRUE(r->actions.isEmpty());
    // Three legs were sent; the one without an execid is dropped.
    ASSERT_EQ(r->legs.size(), 2);
    EXPECT_EQ(r->legs[1].decimals, -1);
    EXPECT_FALSE(r->returnAddr) << "a postcode alone is no address";
    // The field order of the written line is fixed, so the whole text can be compared.
    EXPECT_EQ(r->lines[0].toJson().dump(), R"({"lineid":"2","qty":"1.5","amount":"300"})");
}

TEST(ShopRefundTest, TheClockOffsetIsKeptWithinADay) {
    // The offset is the server's now_ms less the local receive time, in milliseconds.
    const qint64 recv = 1760000000000;
    // A day is 86400000 ms. An offset of exactly minus one day is kept, while one of a day and 1
    // ms becomes 0 and is not cut back to the day. A missing server time or a receive time of 0
    // also gives 0. The time may come as text: recv - 5 gives -5.
    struct Case {
        Json now;
        qint64 recvMs, want;
    } cases[] = {
        {recv + 1000, recv, 1000},     {recv - 86400000, recv, -86400000}, {recv + 86400001, recv, 0},
        {recv + 2 * 86400000, recv, 0}, {Json(), recv, 0},                  {recv + 1000, 0, 0},
        {Json(std::to_string(recv - 5)), recv, -5},
    };
    for (const Case& c : cases) {
        Json v{{"refundid", "1"}};
        if (!c.now.is_null()) v["now_ms"] = c.now;
        EXPECT_EQ(ShopRefund::fromJson(v, c.recvMs)->clockOffset, c.want) << v.dump();
    }
    // A negative server time is treated as missing.
    EXPECT_EQ(shopRefundClockOffset(-5, recv), 0);
}

TEST(ShopRefundTest, LegsDeriveTheirNetworkDebtAndOldAddresses) {
    // The asset "11:42" holds the network before the colon and the token after it. The history has
    // six entries: the empty address and the null are dropped, leaving four.
    const ShopRefundLeg leg = ShopRefundLeg::fromJson(parse(R"({
        "execid": "5", "asset": "11:42", "debt": "100000000000000000000000000000", "verify": 1, "has_ref": "true",
        "to_addr": "0xB", "file": "priv/a b",
        "addr_history": [{"address": " 0xA ", "at_ms": 1, "replaced_ms": 9}, {"address": "0xB", "at_ms": 9,
                          "replaced_ms": 12}, {"address": "0xC", "at_ms": 12}, {"address": ""}, null,
                         {"address": "0xD"}]})"));
    EXPECT_EQ(leg.cryptoNet(), "11");
    EXPECT_EQ(leg.tokenId(), "42");
    EXPECT_TRUE(leg.hasDebt()) << "a debt past 64 bits still counts";
    EXPECT_TRUE(leg.verify);
    EXPECT_FALSE(leg.hasRef) << "only true and 1 are true";
    EXPECT_EQ(leg.file, "") << "a key holds no white space";
    EXPECT_EQ(leg.decimals, -1);
    ASSERT_EQ(leg.addrHistory.size(), 4);
    // 0xB has a replaced time but is the leg's to_addr again, and 0xC and 0xD have no replaced
    // time, so only 0xA, trimmed of its blanks, is old.
    ASSERT_EQ(leg.oldAddrs().size(), 1) << "neither the present address nor one never replaced";
    EXPECT_EQ(leg.oldAddrs()[0].address, "0xA");

    // An explicit networkid wins over the part before the colon: 12 and not 11, with the token
    // still 42. Without a colon, or with nothing before it, neither is given; with nothing after
    // it, only the network is.
    struct Case {
        const char* json;
        const char* net;
        const char* token;
    } nets[] = {
        {R"({"asset": "USD"})", "", ""},
        {R"({"asset": "11:42", "networkid": "12"})", "12", "42"},
        {R"({"asset": ":42"})", "", ""},
        {R"({"asset": "11:"})", "11", ""},
    };
    for (const Case& c : nets) {
        const ShopRefundLeg l = ShopRefundLeg::fromJson(parse(c.json));
        EXPECT_EQ(l.cryptoNet(), c.net) << c.json;
        EXPECT_EQ(l.tokenId(), c.token) << c.json;
    }
    EXPECT_FALSE(ShopRefundLeg::fromJson(parse(R"({"debt": "0"})")).hasDebt());
    // An address one character past the accepted length of 128 makes the history entry unusable.
    const QString longAddr(129, QLatin1Char('a'));
    EXPECT_FALSE(ShopRefundAddrHist::maybe(Json{{"address", toStd(longAddr)}}));
}

TEST(ShopRefundTest, OptionsKeepKnownCodesAndTheirLimits) {
    // The answer may be a bare list of lines, in which case need_proof on a line sets it for the
    // whole. Unknown kinds and reasons (5, 10, "x", null) are filtered out, and the line with the
    // id "x" is dropped.
    const ShopRefundOptions bare = ShopRefundOptions::fromJson(parse(R"([
        {"lineid": "1", "need_proof": 1, "kinds": [1, 5, "2", null], "reasons": [1, 3, 10, "x"],
         "kind_reasons": {"2": [3, 10], "x": [1], "4": []},
         "max_amount": "500", "ship_share": "800", "max_qty": "2.5", "left_n": "2", "busy": true},
        {"lineid": "x"}])"));
    ASSERT_EQ(bare.lines.size(), 1);
    EXPECT_TRUE(bare.needProof);
    const ShopRefundOption& o = bare.lines[0];
    EXPECT_EQ(o.kinds, QList<int>({1, 2}));
    EXPECT_EQ(o.reasons, QList<int>({1, 3}));
    EXPECT_EQ(o.reasonsFor(2), QList<int>({3}));
    EXPECT_EQ(o.reasonsFor(1), QList<int>({1, 3})) << "a kind without its own list takes the default reasons";
    EXPECT_TRUE(o.reasonsFor(4).isEmpty()) << "an empty list of the kind is its list";
    EXPECT_EQ(o.leftN, 2);
    EXPECT_TRUE(o.busy);
    // For kind 1 the limit is the maximum less the shipping share: 500 - 800 would be -300 and is
    // raised to 0. Kind 3 keeps the full 500.
    EXPECT_EQ(big(o.limitFor(1)), "0") << "the shipping share never takes the limit below 0";
    EXPECT_EQ(big(o.limitFor(3)), "500");

    ShopRefundOption wide;
    wide.maxAmount = "1000000000000000000000000000000000000000";
    wide.shipShare = "1";
    // Kind 2 gives up the shipping share as well. Taking 1 from this power of ten changes every
    // digit, which shows that the subtraction is exact far past 64 bits.
    EXPECT_EQ(big(wide.limitFor(2)), "999999999999999999999999999999999999999");

    // In the map form need_proof stands beside the lines and holds even when there are none.
    EXPECT_FALSE(ShopRefundOptions::fromJson(parse(R"({"lines": [{"lineid": "1"}], "need_proof": false})")).needProof);
    EXPECT_TRUE(ShopRefundOptions::fromJson(parse(R"({"lines": [], "need_proof": true})")).needProof);
    EXPECT_TRUE(ShopRefundOptions::fromJson(parse(R"({"lines": "1"})")).lines.isEmpty());
}

TEST(ShopRefundTest, QuantitiesAndDefaultAmountsStayExact) {
    // Quantities are compared as whole thousandths, so 2.5 is 2500 and no rounding can creep in.
    // -1 marks text that is no quantity: a fourth decimal, a bare point at either end, a sign or
    // 17 digits before the point. Blanks around it are allowed here, though the records refuse
    // them.
    struct Milli {
        const char* text;
        const char* want;
    } millis[] = {
        {"2.5", "2500"},  {"0.125", "125"}, {"7", "7000"}, {" 1", "1000"}, {"1.2345", "-1"}, {"", "-1"},
        {"-1", "-1"},     {"1.", "-1"},     {".5", "-1"},  {"12345678901234567", "-1"},
        {"9999999999999999.999", "9999999999999999999"},  // past 64 bits
    };
    for (const Milli& m : millis) EXPECT_EQ(big(shopQtyMilli(m.text)), m.want) << m.text;

    // The amount is max times qty over maxQty, rounded down: 800 * 1 / 3 gives 266, and 1000 * 0.5
    // / 1.5 gives 333. A quantity at or above the most allowed gives the whole maximum, as does an
    // unreadable quantity or a most of 0, which also avoids dividing by zero. The last row has a
    // product past 64 bits.
    struct Default {
        const char* max;
        const char* qty;
        const char* maxQty;
        const char* want;
    } defaults[] = {
        {"1000", "1", "3", "333"},   {"1000", "3", "3", "1000"}, {"1000", "4", "3", "1000"},
        {"1000", "1", "0", "1000"},  {"1000", "x", "3", "1000"}, {"800", "1", "3", "266"},
        {"1000", "0", "3", "0"},     {"1000", "0.5", "1.5", "333"},
        {"99999999999999999999999999999999999999", "1", "9999999999999999.999", "10000000000000000001000"},
    };
    for (const Default& d : defaults)
        EXPECT_EQ(shopRefundDefaultAmount(*parseBigInt(QString::fromLatin1(d.max)), d.qty, d.maxQty), d.want)
            << d.max << " " << d.qty << "/" << d.maxQty;
}

TEST(ShopRefundTest, ReturnAddressesAndTheirTexts) {
    // Neither a postcode by itself nor a list makes an address.
    EXPECT_FALSE(ShopReturnAddr::maybe(parse(R"({"postcode": "1"})")));
    EXPECT_FALSE(ShopReturnAddr::maybe(parse(R"(["name"])")));
    const std::optional<ShopReturnAddr> a = ShopReturnAddr::maybe(
        parse(R"({"name": "Mei", "phone": "123", "phone_cc": "+60", "country": "MY", "detail": "1 Jalan", "postcode": 5})"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->phoneText(), "+60 123");
    // The empty region is skipped, so it leaves no double blank between country and detail.
    EXPECT_EQ(a->place(), "MY 1 Jalan 5");
    EXPECT_EQ(a->copyText(), "Mei +60 123 MY 1 Jalan 5");
    // Writing keeps every field, even the empty region, in a fixed order, and the postcode read
    // from a number goes out as text.
    EXPECT_EQ(a->toJson().dump(),
              R"({"name":"Mei","phone":"123","phone_cc":"+60","country":"MY","region":"","detail":"1 Jalan","postcode":"5"})");

    ShopReturnAddr b;
    b.phone = " 123 ";
    EXPECT_EQ(b.phoneText(), "123");
    b.phoneCc = " + ";
    EXPECT_EQ(b.phoneText(), "123") << "a code of only a plus sign is no code";
    // Blanks are trimmed only for display; toJson writes the fields as they were typed.
    EXPECT_EQ(b.toJson().dump(), R"({"name":"","phone":" 123 ","phone_cc":" + ","country":"","region":"","detail":"","postcode":""})");
    b.phoneCc.clear();
    // An empty country code is left out of the JSON altogether, unlike the other fields, which are
    // written as empty texts.
    EXPECT_FALSE(b.toJson().contains("phone_cc"));
}

TEST(ShopRefundTest, TimelineIdsUnitsAndTypedAmounts) {
    const auto step = [](Json args) {
        ShopOrderStep s;
        s.args = std::move(args);
        return s;
    };
    // Ids come in the order of their first appearance. The second "5" is a repeat, and a step
    // without an id or with "0" adds nothing.
    EXPECT_EQ(shopRefundIdsOf({step({{"refundid", "5"}}), step({{"refundid", 7}}), step(Json::object()),
                               step({{"refundid", "0"}}), step({{"refundid", "5"}})}),
              QStringList({"5", "7"}));

    EXPECT_FALSE(shopAmountWith(std::nullopt, "5"));
    ShopAmount unit = ShopAmount::ofFiat("0", "MYR");
    unit.decimals = 2;
    // The unit lends its currency and decimals, while the text must already be in the smallest
    // unit. "12.5" is therefore no valid amount and becomes "0", and "1250" below is taken without
    // scaling.
    const std::optional<ShopAmount> a = shopAmountWith(unit, "12.5");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->amount, "0");
    EXPECT_EQ(a->fiat, "MYR");
    EXPECT_EQ(shopAmountWith(unit, "1250")->amount, "1250");

    // Here the text is what a person types in the main unit, and it is scaled: 12.5 with 2
    // decimals is 1250. A fraction is refused when the unit has no decimals, negative decimals act
    // as 0, and a grouping comma is skipped, so 1,000.001 with 3 decimals gives 1000001. Empty
    // text gives no value, while "0.00" is a real zero.
    struct Typed {
        const char* text;
        int decimals;
        std::optional<QString> want;
    } typed[] = {
        {"12.5", 2, "1250"}, {"12.5", 0, std::nullopt}, {"12", -3, "12"}, {"1,000.001", 3, "1000001"},
        {"abc", 2, std::nullopt}, {"", 2, std::nullopt}, {"0.00", 2, "0"},
    };
    for (const Typed& t : typed) EXPECT_EQ(shopMinorParse(t.text, t.decimals), t.want) << t.text;
}

}  // namespace zk::shop_refund_test
