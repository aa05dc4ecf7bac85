/*
 * These tests hold the balance records to a strict wire format and then check what is shown from
 * them. Small builders make valid JSON for a home answer and a transaction; a test changes one
 * spot, reads the record, and compares the field name in the resulting BalanceFormatError, or the
 * values read. Money travels as decimal text and becomes BigInt, so no amount passes through a
 * floating-point number. The later tests cover which assets are visible, how amounts are formatted
 * per asset kind, and which label an entry or transaction gets.
 */
#include "models/money/balance/balance_records.h"

#include "core/translator.h"

#include <gtest/gtest.h>

#include <functional>

namespace zk::test {

namespace balance_records_test_detail {

// The caps name transfer alone, so the reading of deposit shows what an absent cap defaults to.
Json asset(const char* code, int state = 1, int kind = 1, int decimals = 2) {
    return Json{{"asset", code}, {"kind", kind}, {"decimals", decimals}, {"state", state}, {"symbol", "$"},
                {"caps", {{"transfer", {{"ok", true}, {"reason", ""}}}}}};
}

// The numbers that must be exact, such as ids and delta, are text; type, step and time are plain
// JSON numbers.
Json entry(const char* asset, const char* delta = "-100", int type = 3, int step = 0) {
    return Json{{"entryid", "7"},  {"txnid", "9"}, {"asset", asset}, {"type", type}, {"step", step},
                {"delta", delta},  {"avail_after", "900"}, {"time", 1700000000}};
}

Json account(const char* asset, const char* avail, const char* frozen) {
    return Json{{"asset", asset}, {"avail", avail}, {"frozen", frozen}, {"state", 1}};
}

// The parts depend on each other: the recent entry must use an asset from the assets list, or the
// reading fails. The fiat code is in lower case on purpose, to show that it is read as "MYR". In a
// rate, "m" is text and "s" a number.
Json home() {
    return Json{{"assets", Json::array({asset("MYR"), asset("PTS", 1, 2, 0)})},
                {"recent", Json::array({entry("MYR")})},
                {"enable", true},
                {"kyc", true},
                {"accounts", Json::array({account("MYR", "1000", "0")})},
                {"fx", {{"fiat", "myr"}, {"rates", {{"PTS", {{"m", "1"}, {"s", 2}}}}}}}};
}

// The asset_view must carry the same code as "asset"; two rows of the table below break that link.
Json txn() {
    return Json{{"asset", "MYR"}, {"txnid", "12"}, {"role", "payer"}, {"type", 3}, {"src", 1},
                {"asset_view", asset("MYR")}, {"amount", "500"}, {"state", 20}, {"create_time", 1}};
}

// Returns the message of a format error, which is "balance." plus the field. Other exceptions are
// not caught here and fail the test, and the marker text cannot be mistaken for a field name.
QString errorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const BalanceFormatError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

}  // namespace balance_records_test_detail

using namespace balance_records_test_detail;

TEST(BalanceValuesTest, AmountsIdsAndDeltasFollowTheirPatterns) {
    // Thirty-eight digits is the longest amount accepted; one more is refused. The sign of a delta
    // does not count, so "-" with 38 digits passes.
    const std::string d38(38, '9');
    struct Case {
        Json value;
        bool amount, delta, id;
    };
    // A value must be text in its shortest form: the JSON number 1, "01", "+1" and "-0" are
    // refused by all three readers. Ids stop at 20 digits, so 21 nines are still an amount but no
    // id. The row "1\n" guards against a pattern whose "$" also matches before a final newline.
    const std::vector<Case> cases = {
        {"0", true, true, true},        {"00", false, false, false},  {"01", false, false, false},
        {"+1", false, false, false},    {" 1", false, false, false},  {"1.5", false, false, false},
        {1, false, false, false},       {"-1", false, true, false},   {"-0", false, false, false},
        {"-01", false, false, false},   {d38, true, true, false},     {"9" + d38, false, false, false},
        {"-" + d38, false, true, false}, {std::string(20, '9'), true, true, true},
        {std::string(21, '9'), true, true, false}, {"1\n", false, false, false}, {nullptr, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(errorOf([&] { balanceAmount(c.value, "amount"); }) == "<no error>", c.amount);
        EXPECT_EQ(errorOf([&] { balanceDelta(c.value, "delta"); }) == "<no error>", c.delta);
        EXPECT_EQ(errorOf([&] { balanceId(c.value, "txnid"); }) == "<no error>", c.id);
    }
    // A 38-digit value is far beyond 64 bits and must come back digit for digit.
    EXPECT_EQ(balanceAmount(Json(d38), "a").str(), d38);
    EXPECT_EQ(balanceDelta(Json("-1"), "d"), BigInt(-1));
    EXPECT_EQ(errorOf([] { balanceAmount(Json("01"), "avail"); }), "balance.avail");
    // For an optional id, both "0" and null mean none and read as empty. The number 0 is still an
    // error, because the type is checked even then.
    EXPECT_EQ(balanceOptId(Json("0"), "n"), "");
    EXPECT_EQ(balanceOptId(Json(), "n"), "");
    EXPECT_EQ(errorOf([] { balanceOptId(Json(0), "next"); }), "balance.next");
    // An empty text means no amount, while other bad text is an error. Without a field name given,
    // the error says "amount".
    EXPECT_FALSE(balanceOptAmount(Json("")).has_value());
    EXPECT_EQ(errorOf([] { balanceOptAmount(Json("x")); }), "balance.amount");
    // The part after the prefix needs 43 characters, and "=" is not accepted as one of them: 42
    // letters plus "=" has the right length and still fails.
    EXPECT_TRUE(balanceCodeMatches("zemko://p/" + QString(43, 'a')));
    EXPECT_FALSE(balanceCodeMatches("zemko://p/" + QString(42, 'a')));
    EXPECT_FALSE(balanceCodeMatches("zemko://p/" + QString(42, 'a') + "="));
}

TEST(BalanceValuesTest, IntegersAcceptWholeNumbersOnly) {
    using balance_read::integer;
    // A double is accepted if it is whole, so 3.0 reads as 3. The range ends at 2^53 - 1 =
    // 9007199254740991; from 2^53 on, neighbouring integers can share one double, so
    // 9007199254740992 is refused.
    EXPECT_EQ(integer(Json(3), "n"), 3);
    EXPECT_EQ(integer(Json(3.0), "n"), 3);
    EXPECT_EQ(integer(Json(-9007199254740991.0), "n"), -9007199254740991LL);
    for (const Json& bad : {Json(3.5), Json("3"), Json(), Json(true), Json(9007199254740992.0)})
        EXPECT_EQ(errorOf([&] { integer(bad, "count"); }), "balance.count") << bad.dump();
    // The optional form turns null into 0, where the required one above throws.
    EXPECT_EQ(balance_read::optInteger(Json(), "n"), 0);
}

TEST(BalanceRecordsTest, EachBadValueNamesItsField) {
    // A row changes a valid document and names the error its reader must give; onTxn picks txn()
    // over home() as the starting document.
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        std::function<void(const Json&)> read;
        const char* error;
        bool onTxn = false;
    };
    auto readHome = [](const Json& j) { BalanceHome::fromJson(j); };
    auto readTxn = [](const Json& j) { BalanceTxn::fromJson(j); };
    // Only one spot differs from a valid document in each row, so the reported field must come
    // from that change. Bounds sit one step past the limit where they are tested, as with a
    // leading zero in "min" or a "-0" delta, and wrong types are not converted: "2" is no number
    // of decimals and "true" is no boolean.
    const std::vector<Case> cases = {
        {"home not a map", [](Json& j) { j = Json::array(); }, readHome, "balance.home"},
        {"recent of unknown asset", [](Json& j) { j["recent"][0]["asset"] = "USD"; }, readHome, "balance.recent.asset"},
        {"decimals 19", [](Json& j) { j["assets"][0]["decimals"] = 19; }, readHome, "balance.decimals"},
        {"decimals text", [](Json& j) { j["assets"][0]["decimals"] = "2"; }, readHome, "balance.decimals"},
        {"empty asset code", [](Json& j) { j["assets"][0]["asset"] = ""; }, readHome, "balance.asset"},
        {"rate s 37", [](Json& j) { j["fx"]["rates"]["PTS"]["s"] = 37; }, readHome, "balance.rate.s"},
        {"rate m number", [](Json& j) { j["fx"]["rates"]["PTS"]["m"] = 1; }, readHome, "balance.rate.m"},
        {"enable absent", [](Json& j) { j.erase("enable"); }, readHome, "balance.enable"},
        {"cap ok text", [](Json& j) { j["assets"][0]["caps"]["transfer"]["ok"] = "true"; }, readHome, "balance.cap.ok"},
        {"account state", [](Json& j) { j["accounts"][0]["state"] = 1.5; }, readHome, "balance.account.state"},
        {"accounts hold a number", [](Json& j) { j["accounts"].push_back(1); }, readHome, "balance.accounts"},
        {"entry delta -0", [](Json& j) { j["recent"][0]["delta"] = "-0"; }, readHome, "balance.delta"},
        {"entry peer sn number", [](Json& j) { j["recent"][0]["peer"] = {{"sn", 5}}; }, readHome, "balance.peer.sn"},
        {"asset min 01", [](Json& j) { j["assets"][0]["min"] = "01"; }, readHome, "balance.min"},
        {"txn asset view absent", [](Json& j) { j.erase("asset_view"); }, readTxn, "balance.asset_view", true},
        {"txn asset view other code", [](Json& j) { j["asset_view"]["asset"] = "USD"; }, readTxn, "balance.asset_view", true},
        {"txn legs hold a number", [](Json& j) { j["shop_legs"] = Json::array({1}); }, readTxn, "balance.shop_leg", true},
        {"txn leg merchant", [](Json& j) { j["shop_legs"] = Json::array({{{"merchant", "x"}, {"amount", "1"}}}); },
         readTxn, "balance.shop_leg.merchant", true},
        {"txn fee", [](Json& j) { j["fee"] = "-1"; }, readTxn, "balance.fee", true},
    };
    for (const Case& c : cases) {
        // The document is built anew for each row, so one change cannot leak into the next.
        Json j = c.onTxn ? txn() : home();
        c.change(j);
        EXPECT_EQ(errorOf([&] { c.read(j); }), c.error) << c.what;
    }
    // An entries page needs its assets even when it has no items. An item with an unlisted asset
    // is reported as "balance.assets" here, while the home answer reports "balance.recent.asset".
    EXPECT_EQ(errorOf([] { BalanceEntriesPage::fromJson(Json{{"items", Json::array()}}); }), "balance.assets");
    EXPECT_EQ(errorOf([] {
                  BalanceEntriesPage::fromJson(
                      Json{{"assets", Json::array({asset("MYR")})}, {"items", Json::array({entry("USD")})}});
              }),
              "balance.assets");
    EXPECT_EQ(errorOf([] { BalanceSendResult::fromJson(Json{{"txnid", "1"}}); }), "balance.result.peer");
    EXPECT_EQ(errorOf([] { BalancePeerLookup::fromJson(Json{{"can_receive", 1}, {"peer", Json::object()}}); }),
              "balance.can_receive");
}

TEST(BalanceRecordsTest, GoodAnswersReadWithTheirDefaults) {
    const BalanceHome h = BalanceHome::fromJson(home());
    EXPECT_EQ(h.fx.fiat, "MYR");
    // The sample has no "min", which then reads as 1. The absent deposit cap reads as closed with
    // the reason "not_open".
    EXPECT_EQ(h.assets[0].min, 1);
    EXPECT_TRUE(h.assets[0].caps.transfer.ok);
    EXPECT_FALSE(h.assets[0].caps.deposit.ok);
    EXPECT_EQ(h.assets[0].caps.deposit.reason, "not_open");
    EXPECT_EQ(h.recent[0].delta, -100);

    Json noCaps = home();
    // Caps of the wrong type as a whole fall back to the defaults, although a wrong "ok" inside a
    // proper cap is an error.
    noCaps["assets"][0]["caps"] = "x";
    EXPECT_EQ(BalanceHome::fromJson(noCaps).assets[0].caps, BalanceCaps{});

    Json t = txn();
    // The same goes for shop legs: a value that is no list reads as empty, but a list with a bad
    // element is refused.
    t["shop_legs"] = "x";
    const BalanceTxn read = BalanceTxn::fromJson(t);
    EXPECT_EQ(read.fee, 0);
    EXPECT_TRUE(read.shopLegs.isEmpty());
    EXPECT_TRUE(read.payer());

    // A peer sn of "0" means none and reads as empty, as with the optional ids.
    const auto lookup = BalancePeerLookup::fromJson(Json{{"peer", {{"sn", "0"}, {"realname", "Ann"}}}});
    EXPECT_FALSE(lookup.first);
    EXPECT_EQ(lookup.peer.sn, "");
}

TEST(BalanceRecordsTest, VisibleAssetsFollowStateAndHoldings) {
    Json j = home();
    // State 1 is shown without an account (B). State 2 is shown just when something is held, so C
    // with two zeros and D with no account stay out. State 0 is hidden even though A holds 5.
    j["assets"] = Json::array({asset("A", 0), asset("B", 1), asset("C", 2), asset("D", 2)});
    j["recent"] = Json::array();
    j["accounts"] = Json::array({account("C", "0", "0"), account("A", "5", "0")});
    auto codes = [](const BalanceHome& h) {
        QStringList out;
        for (const auto& a : h.visibleAssets()) out << a.asset;
        return out;
    };
    EXPECT_EQ(codes(BalanceHome::fromJson(j)), QStringList({"B"}));
    // Index 0 is the account of C. A frozen amount of 1 counts as a holding although the available
    // amount is 0.
    j["accounts"][0]["frozen"] = "1";
    EXPECT_EQ(codes(BalanceHome::fromJson(j)), QStringList({"B", "C"}));
    // Hiding affects the visible list alone; a lookup by code still finds A, so its entries can be
    // resolved.
    EXPECT_TRUE(BalanceHome::fromJson(j).assetOf("A").has_value());
}

TEST(BalanceRecordsTest, AmountsReadInTheFormOfTheirAssetsKind) {
    // The unit is fetched through the same translation key that the formatter is expected to use,
    // so the test does not depend on the language.
    const QString points = zk::tr(QStringLiteral("balance_points"));
    auto of = [](qint64 kind, int decimals, const char* symbol, const char* code = "X") {
        BalanceAsset a;
        a.asset = QString::fromLatin1(code);
        a.kind = kind;
        a.decimals = decimals;
        a.symbol = QString::fromUtf8(symbol);
        return a;
    };
    // This is 1.5 times 10^18, which with 18 decimals reads as 1.5.
    const BigInt eth("1500000000000000000");
    // Amounts are counted in the smallest unit. With two decimals, -5 is padded to 0.05 and the
    // minus goes before the symbol. For a chain coin, -50000000000000000 over 10^18 gives -0.05.
    // Kind 0 is written like a chain coin, a placeholder shows the raw amount with its code, and
    // masking hides the unit along with the digits.
    struct Case {
        BigInt amount;
        BalanceAsset asset;
        bool masked;
        QString expected;
    } cases[] = {
        // A currency keeps every decimal with its symbol in front, even with 18 of them.
        {1500, of(1, 2, "RM"), false, QStringLiteral("RM15.00")},
        {-5, of(1, 2, "RM"), false, QStringLiteral("-RM0.05")},
        {eth, of(1, 18, "E"), false, QStringLiteral("E1.500000000000000000")},
        {1500, of(2, 0, ""), false, QStringLiteral("1500 ") + points},
        // A chain coin drops its trailing zeros and puts its unit, else its code, after the amount.
        {eth, of(3, 18, "", "ETH"), false, QStringLiteral("1.5 ETH")},
        {BigInt("2000000000000000000"), of(3, 18, "", "ETH"), false, QStringLiteral("2 ETH")},
        {-BigInt("50000000000000000"), of(3, 18, "", "ETH"), false, QStringLiteral("-0.05 ETH")},
        {eth, of(0, 18, "Ξ", "ETH"), false, QStringLiteral("1.5 Ξ")},
        {1500, BalanceAsset::placeholder(QStringLiteral("ZZZ")), false, QStringLiteral("1500 ZZZ")},
        {eth, of(3, 18, "", "ETH"), true, QStringLiteral("****")},
    };
    for (const Case& c : cases) {
        // Compared as std::string, which gtest prints as text when a row fails.
        EXPECT_EQ(balanceAssetText(c.amount, c.asset, c.masked).toStdString(), c.expected.toStdString())
            << "kind " << c.asset.kind << ", " << c.asset.asset.toStdString();
    }
}

TEST(BalanceRecordsTest, LabelsPickTheFirstRuleThatApplies) {
    struct Case {
        int type, step;
        const char* delta;
        const char* label;
    };
    // Rule order matters: type 3 is normally a transfer, but step 4 makes it a refund, so the step
    // is looked at before the type. For type 3 the sign of delta then gives the direction, with 0
    // counting as incoming. An unknown type such as 99 ends in "other".
    const std::vector<Case> cases = {
        {3, 4, "5", "balance_type_refund"},          {11, 23, "-5", "balance_type_refund"},
        {3, 0, "0", "balance_type_transfer_in"},     {3, 0, "-1", "balance_type_transfer_out"},
        {13, 0, "-1", "balance_type_shop_refund_out"}, {5, 0, "1", "balance_type_collect"},
        {4, 0, "-1", "balance_type_pay"},            {99, 0, "1", "balance_type_other"},
    };
    for (const Case& c : cases) {
        const BalanceEntry e = BalanceEntry::fromJson(entry("MYR", c.delta, c.type, c.step));
        EXPECT_EQ(balanceTypeLabel(e), c.label) << c.type << "/" << c.step;
    }
    // One transaction is changed step by step, and src stays 55 after the first check. Type 13
    // therefore shows that its title does not give way to the one for src 55, and type 3 that an
    // ordinary transfer has no shop title.
    BalanceTxn t = BalanceTxn::fromJson(txn());
    t.type = 12;
    t.src = 55;
    EXPECT_EQ(balanceShopTxnTitle(t), "balance_type_shop_feebill");
    t.type = 13;
    EXPECT_EQ(balanceShopTxnTitle(t), "balance_type_shop_refund_out");
    t.type = 3;
    EXPECT_FALSE(balanceShopTxnTitle(t).has_value());
}

}  // namespace zk::test
