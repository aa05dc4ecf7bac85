// The fee rule records: what a reply item keeps, the live state at the
// window's edges, the grouping and its order, the fee text and the prefill of
// a new version (none for an id past 64 bits).
#include "models/staff/shop_ops/shop_ops_fee_rules.h"

#include <gtest/gtest.h>

namespace zk {

namespace shop_ops_fee_rules_test_detail {

AdminShopFeeRule rule(const char* id, qint64 ver, qint64 from, qint64 to = 0) {
    AdminShopFeeRule r;
    r.ruleid = QString::fromLatin1(id);
    r.ver = ver;
    r.fromMs = from;
    r.toMs = to;
    return r;
}

QStringList order(const QList<QList<AdminShopFeeRule>>& groups) {
    QStringList out;
    for (const auto& g : groups) {
        QStringList vers;
        for (const AdminShopFeeRule& r : g) vers << QString::number(r.ver);
        out << g.first().ruleid + QLatin1Char(':') + vers.join(QLatin1Char(','));
    }
    return out;
}

}  // namespace shop_ops_fee_rules_test_detail

TEST(AdminShopFeeRule, ReadsAnItemKeepingOnlyValidFeesAndDroppingOneWithoutAnId) {
    const Json item = Json::parse(R"({"ruleid":"4101","instid":"7001","ver":3,"catid":-5,"store_kind":2,
        "credit_tier":"4","method":5,"rate_bps":250,"effective_from_ms":1000,"effective_to_ms":-1,"state":2,
        "min_fee":{"MYR":"50","myr":"10","USDT":"12a","PTS":"","1:2":"7","ETH":5},
        "max_fee":["MYR","500"]})");
    const std::optional<AdminShopFeeRule> r = AdminShopFeeRule::maybe(item);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->ruleid, QStringLiteral("4101"));
    EXPECT_EQ(r->instid, QStringLiteral("7001"));
    EXPECT_EQ(r->ver, 3);
    EXPECT_EQ(r->catid, 0);  // negative reads as 0
    EXPECT_EQ(r->storeKind, 2);
    EXPECT_EQ(r->creditTier, 4);
    EXPECT_EQ(r->rateBps, 250);
    EXPECT_EQ(r->toMs, 0);
    // Lower case and non-digit amounts left out; a chain asset and a number amount kept.
    EXPECT_EQ(adminShopFeeText(r->minFee), QStringLiteral("MYR 0.50 · 7 1:2 · 5 ETH"));
    EXPECT_TRUE(r->maxFee.isEmpty());

    for (const char* bad : {R"({"ruleid":""})", R"({"ruleid":"0123"})", R"({"ruleid":"12345678901234567890"})",
                            R"({"ver":1})", R"([1,2])", R"("4101")"})
        EXPECT_FALSE(AdminShopFeeRule::maybe(Json::parse(bad))) << bad;
    EXPECT_TRUE(AdminShopFeeRule::maybe(Json::parse(R"({"ruleid":"9999999999999999999"})")));
}

// Each field lands in its own member whatever the fields' order, beside
// fields the page does not read; the ones left out read as none.
TEST(AdminShopFeeRule, EachFieldLandsInItsOwnMemberInAnyOrder) {
    struct Case {
        const char* field;
        Json value;
        AdminShopFeeRule expected;
    };
    const auto with = [](auto set) {
        AdminShopFeeRule r;
        r.ruleid = QStringLiteral("77");
        set(r);
        return r;
    };
    const QList<Case> cases{
        {"instid", "5", with([](AdminShopFeeRule& r) { r.instid = QStringLiteral("5"); })},
        {"ver", 2, with([](AdminShopFeeRule& r) { r.ver = 2; })},
        {"catid", 3, with([](AdminShopFeeRule& r) { r.catid = 3; })},
        {"store_kind", 4, with([](AdminShopFeeRule& r) { r.storeKind = 4; })},
        {"credit_tier", 5, with([](AdminShopFeeRule& r) { r.creditTier = 5; })},
        {"method", 6, with([](AdminShopFeeRule& r) { r.method = 6; })},
        {"rate_bps", 7, with([](AdminShopFeeRule& r) { r.rateBps = 7; })},
        {"effective_from_ms", 8, with([](AdminShopFeeRule& r) { r.fromMs = 8; })},
        {"effective_to_ms", 9, with([](AdminShopFeeRule& r) { r.toMs = 9; })},
        {"min_fee", Json{{"MYR", "10"}}, with([](AdminShopFeeRule& r) { r.minFee = {{QStringLiteral("MYR"), QStringLiteral("10")}}; })},
        {"max_fee", Json{{"PTS", "11"}}, with([](AdminShopFeeRule& r) { r.maxFee = {{QStringLiteral("PTS"), QStringLiteral("11")}}; })},
    };
    for (const Case& c : cases) {
        for (const bool idFirst : {true, false}) {
            Json item = Json::object();
            if (idFirst) item["ruleid"] = "77";
            item["ruleid_old"] = "1";
            item[c.field] = c.value;
            item["state"] = 2;
            if (!idFirst) item["ruleid"] = "77";
            EXPECT_EQ(AdminShopFeeRule::maybe(item), c.expected) << c.field << (idFirst ? " after the id" : " before the id");
        }
    }
}

// Fees are minor units: a currency shows in its own scale, a platform asset
// and a chain token without a symbol in whole units as given.
TEST(AdminShopFeeRule, FeeTextReadsMinorUnitsInTheirCurrency) {
    const struct {
        const char* fees;
        const char* text;
    } cases[] = {
        {R"({"MYR":"20"})", "MYR 0.20"},
        {R"({"JPY":"20","KWD":"1500"})", "JPY 20 · KWD 1.500"},
        {R"({"GEM":"900","1:2":"7"})", "900 GEM · 7 1:2"},
        {R"({})", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(adminShopFeeText(AdminShopFeeRule::fees(Json::parse(c.fees))), QString::fromUtf8(c.text)) << c.fees;
}

TEST(AdminShopFeeRule, LiveAtItsEdges) {
    namespace d = shop_ops_fee_rules_test_detail;
    struct Case {
        qint64 from, to, now;
        AdminShopFeeRuleLive live;
    };
    const QList<Case> cases = {
        {1000, 2000, 999, AdminShopFeeRuleLive::future},
        {1000, 2000, 1000, AdminShopFeeRuleLive::live},  // at the start: live
        {1000, 2000, 1999, AdminShopFeeRuleLive::live},
        {1000, 2000, 2000, AdminShopFeeRuleLive::past},  // at the end: past
        {1000, 0, 1'000'000'000'000, AdminShopFeeRuleLive::live},  // no end: stays live
        {1000, 0, 999, AdminShopFeeRuleLive::future},
        {0, 0, 0, AdminShopFeeRuleLive::live},
        {1000, 500, 700, AdminShopFeeRuleLive::future},  // an end before its start
        {1000, 500, 1500, AdminShopFeeRuleLive::past},
    };
    for (const Case& c : cases)
        EXPECT_EQ(adminShopFeeRuleLive(d::rule("1", 1, c.from, c.to), c.now), c.live) << c.from << " " << c.to << " " << c.now;
    EXPECT_EQ(adminShopFeeRuleStateKey(AdminShopFeeRuleLive::live), QStringLiteral("shopops_fr_live"));
    EXPECT_EQ(adminShopFeeRuleStateKey(AdminShopFeeRuleLive::future), QStringLiteral("shopops_fr_future"));
    EXPECT_EQ(adminShopFeeRuleStateKey(AdminShopFeeRuleLive::past), QStringLiteral("shopops_fr_past"));
}

TEST(AdminShopFeeRule, GroupsByRuleNewestVersionFirstLatestStartFirstThenIdAsText) {
    namespace d = shop_ops_fee_rules_test_detail;
    // 9 and 10 start together: as text "9" > "10", so 9 comes first.
    const QList<AdminShopFeeRule> rules = {d::rule("10", 1, 500), d::rule("7", 1, 100), d::rule("9", 2, 500),
                                           d::rule("7", 3, 300),  d::rule("9", 1, 50),  d::rule("7", 2, 900),
                                           d::rule("20", 1, 800)};
    EXPECT_EQ(d::order(adminShopFeeRuleGroups(rules)),
              (QStringList{"20:1", "9:2,1", "10:1", "7:3,2,1"}));  // 7's newest version (3) starts at 300
    EXPECT_TRUE(adminShopFeeRuleGroups({}).isEmpty());
}

TEST(AdminShopFeeRule, PrefillCarriesTheIdAsANumberAndNothingOfTheWindow) {
    AdminShopFeeRule r = *AdminShopFeeRule::maybe(Json::parse(R"({"ruleid":"9223372036854775807","instid":"7001",
        "ver":4,"catid":12,"store_kind":1,"credit_tier":2,"method":3,"rate_bps":275,"effective_from_ms":1000,
        "effective_to_ms":2000,"min_fee":{"MYR":"50","USDT":"100"},"max_fee":{"MYR":"5000"}})"));
    const std::optional<Json> p = adminShopFeeRulePrefill(r);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->dump(), R"({"ruleid":9223372036854775807,"catid":12,"store_kind":1,"credit_tier":2,"method":3,)"
                         R"("rate_bps":275,"min_fee":{"MYR":"50","USDT":"100"},"max_fee":{"MYR":"5000"}})");
    // 19 digits that do not fit: no prefill, so no edit, rather than a wrapped or cut id.
    r.ruleid = QStringLiteral("9223372036854775808");
    EXPECT_FALSE(adminShopFeeRulePrefill(r));
    r.ruleid = QStringLiteral("9999999999999999999");
    EXPECT_FALSE(adminShopFeeRulePrefill(r));
    EXPECT_EQ(adminShopFeeRuleIdNumber(QStringLiteral("42")), 42);
    EXPECT_EQ(adminShopFeeRuleIdNumber(QStringLiteral("042")), std::nullopt);
}

}  // namespace zk
