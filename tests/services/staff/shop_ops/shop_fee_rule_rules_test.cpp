// The fee rule form's rules: what it starts from, the rate and the fee rows
// checked all at once, the window, the data in the server's key order, and
// the rows of a filed request.
#include "services/staff/shop_ops/shop_fee_rule_rules.h"

#include <gtest/gtest.h>

namespace zk {

namespace shop_fee_rule_rules_test_detail {

// Fields appear in the iteration order of the errors map, and the expected texts depend on it:
// asset1 comes before fee4, and to comes last. Collected data without errors gives an empty text.
QString errorsOf(const ShopOpsCollect& c) {
    QStringList out;
    for (auto it = c.errors.begin(); it != c.errors.end(); ++it) out << it.key() + QLatin1Char('=') + it.value();
    return out.join(QLatin1Char(' '));
}

// The rate is the one value that must be typed, as an empty rate is an error; what the other
// fields start with is accepted. Tests change one thing from here so that no other error gets in
// the way.
ShopFeeRuleValues valid() {
    ShopFeeRuleValues v;
    v.rate = QStringLiteral("2.5");
    return v;
}

}  // namespace shop_fee_rule_rules_test_detail

TEST(ShopFeeRuleRules, SetupReadsEveryKeyBackWithItsBounds) {
    // Numbers are read from text too, and 12.9 is cut to 12. A rate of 250 basis points turns into
    // the typed form "2.50". The fee maps are merged by asset: MYR stands in both, so its 50 and
    // 5000 share one row; USDT has a minimum only and PTS a maximum only, and their other side
    // stays empty.
    const ShopFeeRuleValues v = shopFeeRuleSetup(Json::parse(R"({"ruleid":"4101","delete":true,"catid":12.9,
        "store_kind":7,"credit_tier":5,"method":"3","rate_bps":250,"effective_from_ms":1000,"effective_to_ms":"2000",
        "min_fee":{"MYR":"50","USDT":7},"max_fee":{"PTS":"900","MYR":"5000"}})"));
    EXPECT_EQ(v.ruleid, 4101);
    EXPECT_TRUE(v.del);
    EXPECT_EQ(v.catid, 12);
    EXPECT_EQ(v.storeKind, 0);  // 7 is no store kind
    EXPECT_EQ(v.tier, 5);
    EXPECT_EQ(v.method, 3);
    EXPECT_EQ(v.rate, QStringLiteral("2.50"));
    EXPECT_EQ(v.fromMs, 1000);
    EXPECT_EQ(v.toMs, 2000);
    // The minimum's assets in order, then the maximum's not yet there.
    EXPECT_EQ(v.rows, (QList<ShopFeeRow>{{"MYR", "50", "5000"}, {"USDT", "7", ""}, {"PTS", "", "900"}}));

    // Delete without a rule is a new rule; no rate key leaves the rate empty; fee maps that are no maps give no rows.
    const ShopFeeRuleValues fresh = shopFeeRuleSetup(Json::parse(R"({"delete":true,"min_fee":[1],"max_fee":"x"})"));
    // Rule 0 stands for a new rule, and there is nothing to delete in one, so the flag is dropped
    // along with it.
    EXPECT_EQ(fresh.ruleid, 0);
    EXPECT_FALSE(fresh.del);
    EXPECT_TRUE(fresh.rate.isEmpty());
    EXPECT_TRUE(fresh.rows.isEmpty());
    // Twenty digits exceed the largest signed 64-bit number, 9223372036854775807, so the id reads
    // as 0 and not as a wrapped value.
    EXPECT_EQ(shopFeeRuleSetup(Json::parse(R"({"ruleid":"12345678901234567890"})")).ruleid, 0);
    // A rate of zero is a real rate and is written as "0.00"; just a missing key leaves the field
    // empty.
    EXPECT_EQ(shopFeeRuleSetup(Json::parse(R"({"rate_bps":0})")).rate, QStringLiteral("0.00"));
}

TEST(ShopFeeRuleRules, Rates) {
    namespace d = shop_fee_rule_rules_test_detail;
    struct Case {
        const char* typed;
        std::optional<int> bps;
    };
    // The rate is a percentage with at most two decimals, sent in hundredths: 5.5 becomes 550 and
    // 2.75 becomes 275. Zero is allowed and 30 is the highest, so 30.01 fails. Spaces around it
    // are ignored, but a point needs digits on both sides.
    const Case cases[] = {{"30", 3000},   {"30.00", 3000},     {"30.01", std::nullopt}, {"100", std::nullopt},
                          {"1.234", std::nullopt}, {"0", 0}, {"5.5", 550},         {"0.5", 50},
                          {" 2.75 ", 275}, {"", std::nullopt}, {".5", std::nullopt}, {"2.", std::nullopt}};
    for (const Case& c : cases) {
        ShopFeeRuleValues v = d::valid();
        v.rate = QString::fromLatin1(c.typed);
        const ShopOpsCollect out = shopFeeRuleCollect(v);
        if (c.bps) {
            // Fatal, because the next line dereferences the data; the message lists the errors
            // that blocked it.
            ASSERT_TRUE(out.data) << c.typed << " " << d::errorsOf(out).toStdString();
            EXPECT_EQ(out.data->at("rate_bps"), *c.bps) << c.typed;
        } else {
            EXPECT_EQ(d::errorsOf(out), QStringLiteral("rate=shopops_err_rate")) << c.typed;
        }
    }
}

TEST(ShopFeeRuleRules, FeeRowsAndTheWindowAllCheckedInOneSubmit) {
    namespace d = shop_fee_rule_rules_test_detail;
    // The number after asset or fee in an error is the row's index. Assets are compared after
    // trimming and upper-casing, so " usdt" and "USDT " collide, and the later row gets the error.
    ShopFeeRuleValues v = d::valid();
    v.rows = {{" usdt", "007", ""},                   // 0: upper-cased, 007 sent as 7
              {"USDT ", "1", "2"},                   // 1: the same asset again
              {"1ABC", "1", "2"},                    // 2: no asset code
              {"M", "1", ""},                        // 3: one letter
              {"MYR", "", ""},                       // 4: neither amount
              {"PTS", "000", ""},                    // 5: zero
              {"ETH", "5", "4"},                     // 6: maximum below minimum
              {"BTC", "", "12345678901234567890"},   // 7: a maximum only, 20 digits
              {"SGD", "12345678901234567890", "12345678901234567890"},  // 8: equal, 20 digits
              {"AUD", "99999999999999999999", "100000000000000000000"}}; // 9: 21 digits
    // An end equal to the start is refused as well: the window has to end later than it begins.
    v.fromMs = 5000;
    v.toMs = 5000;
    ShopOpsCollect out = shopFeeRuleCollect(v);
    // One error is enough to hold back all the data, although rows 0, 7 and 8 have nothing wrong
    // with them.
    EXPECT_FALSE(out.data);
    EXPECT_EQ(d::errorsOf(out), QStringLiteral("asset1=shopops_err_fee_asset asset2=shopops_err_fee_asset "
                                               "asset3=shopops_err_fee_asset fee4=shopops_err_fee_amount "
                                               "fee5=shopops_err_fee_amount fee6=shopops_err_fee_order "
                                               "fee9=shopops_err_fee_amount to=shopops_err_fee_to"));
    // The same rows fixed: the maps in row order, a maximum-only row only in "max_fee".
    v.rows = {v.rows[0], v.rows[7], v.rows[8], {"ETH", "4", "5"}};
    v.fromMs = 0;  // from the execution, with an end
    out = shopFeeRuleCollect(v);
    ASSERT_TRUE(out.data) << d::errorsOf(out).toStdString();
    // Amounts travel as text, which lets 12345678901234567890 through even though it does not fit
    // a signed 64-bit number. The lone maximum of BTC leaves no entry in the minimum map.
    EXPECT_EQ(out.data->dump(),
              R"({"ruleid":0,"delete":false,"catid":0,"store_kind":0,"credit_tier":0,"method":0,"rate_bps":250,)"
              R"("min_fee":{"USDT":"7","SGD":"12345678901234567890","ETH":"4"},)"
              R"("max_fee":{"BTC":"12345678901234567890","SGD":"12345678901234567890","ETH":"5"},)"
              R"("effective_from_ms":0,"effective_to_ms":5000})");
}

TEST(ShopFeeRuleRules, AnEditOfAPrefilledVersionSendsItsValuesAndEmptyMapsWithoutRows) {
    // The id is the largest signed 64-bit number; a detour through a double would turn it into
    // 9223372036854775808. The rate passes through its typed form, 275 to "2.75" and back to 275,
    // and must not lose a unit on the way.
    const Json prefill = Json::parse(R"({"ruleid":9223372036854775807,"catid":12,"store_kind":1,"credit_tier":2,
        "method":3,"rate_bps":275,"min_fee":{},"max_fee":{}})");
    const ShopOpsCollect out = shopFeeRuleCollect(shopFeeRuleSetup(prefill));
    ASSERT_TRUE(out.data);
    // Without rows both maps must still be sent as empty objects, and the missing times go out as
    // 0.
    EXPECT_EQ(out.data->dump(),
              R"({"ruleid":9223372036854775807,"delete":false,"catid":12,"store_kind":1,"credit_tier":2,"method":3,)"
              R"("rate_bps":275,"min_fee":{},"max_fee":{},"effective_from_ms":0,"effective_to_ms":0})");
}

TEST(ShopFeeRuleRules, RowsOfAFiledRequest) {
    // The lookup gives an empty name for any category but 12, so the test needs no real category
    // list.
    const auto names = [](qint64 id) { return id == 12 ? QStringLiteral("Shoes") : QString(); };
    QList<ShopOpsRow> rows = shopFeeRuleRows(Json::parse(R"({"ruleid":4101,"delete":true,"catid":12,"store_kind":2,
        "credit_tier":3,"method":5,"rate_bps":250,"min_fee":{"MYR":"50","USDT":"7"},"max_fee":[],
        "effective_from_ms":0,"effective_to_ms":0})"), names);
    QStringList labels;
    // The delete notice is a row without a usual label, so the key of its text is listed in its
    // place.
    for (const ShopOpsRow& r : rows) labels << (r.notice ? r.notice->valueKey : r.labelKey);
    EXPECT_EQ(labels, (QStringList{"shopops_f_ruleid", "shopops_fee_view_delete", "shopops_f_catid", "shopops_f_store_kind",
                                   "shopops_f_tier", "shopops_f_method", "shopops_f_rate", "shopops_f_min_fee",
                                   "shopops_f_max_fee", "shopops_f_from", "shopops_f_to"}));
    // Translated values appear as their bare keys, which shows what text was chosen but not the
    // numbers put into it: two minimum fees give shopops_minor_unit twice, one per line. The
    // delete notice takes index 1, so the category is at 2.
    EXPECT_EQ(rows[0].value, QStringLiteral("4101"));
    EXPECT_TRUE(rows[0].mono);
    EXPECT_EQ(rows[2].value, QStringLiteral("Shoes"));
    EXPECT_EQ(rows[3].value, QStringLiteral("shopm_store_kind_2"));
    EXPECT_EQ(rows[4].value, QStringLiteral("shopc_tier"));
    EXPECT_EQ(rows[5].value, QStringLiteral("shoppay_kind_5"));
    EXPECT_EQ(rows[6].value, QStringLiteral("shopops_rate_view"));
    EXPECT_EQ(rows[7].value, QStringLiteral("shopops_minor_unit\nshopops_minor_unit"));
    EXPECT_TRUE(rows[7].selectable);
    // A fee value that is not a map, or holds nothing, shows a dash.
    EXPECT_EQ(rows[8].value, QStringLiteral("-"));
    // A time of 0 is no date: as a start it means from the execution on, as an end it means
    // without end.
    EXPECT_EQ(rows[9].value, QStringLiteral("shopops_from_exec"));
    EXPECT_EQ(rows[10].value, QStringLiteral("shopops_to_forever"));
    // A new rule, no delete flag, every category.
    rows = shopFeeRuleRows(Json::parse(R"({"ruleid":0,"delete":"yes","catid":0})"), names);
    EXPECT_EQ(rows[0].value, QStringLiteral("shopops_fee_new"));
    EXPECT_FALSE(rows[0].mono);
    // The text "yes" is not the boolean true, so no delete notice is added and the category moves
    // up to index 1.
    EXPECT_EQ(rows[1].labelKey, QStringLiteral("shopops_f_catid"));
    EXPECT_EQ(rows[1].value, QStringLiteral("shopops_all"));
}

}  // namespace zk
