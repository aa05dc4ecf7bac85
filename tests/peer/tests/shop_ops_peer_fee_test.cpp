// The test server's fee rules: listed under the grant "rules" only, and the
// "shop_fee_rule" start re-checking what the form only advises; an approved
// version heads its rule live and ends the one that ran.
#include "peer/admin_peer.h"
#include "peer/flow_peer.h"
#include "peer/shop_ops_peer.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_ops_peer_fee_test_detail {

// Both clocks return this one constant, so a version that starts at once can be compared exactly.
constexpr qint64 kNow = 1767261600000;

// A change to a rule that every check accepts, from which each case spoils one thing. The rule id
// is the largest signed 64-bit value, so it also shows that such an id gets through unrounded.
// Amounts are text and not numbers.
Json valid() {
    return Json::parse(R"({"ruleid":9223372036854775807,"delete":false,"catid":0,"store_kind":2,"credit_tier":2,
        "method":5,"rate_bps":110,"min_fee":{"MYR":"20"},"max_fee":{"MYR":"900"},"effective_from_ms":0,
        "effective_to_ms":0})");
}

}  // namespace shop_ops_peer_fee_test_detail

// SetUp makes the account staff but grants it no section, because the list test has to be refused
// first. Filing a rule change works without that grant.
class ShopOpsPeerFeeTest : public ::testing::Test {
protected:
    const QString staffSn = QStringLiteral("100000000000000010");
    peer::AdminPeer staff;
    peer::ShopOpsPeer ops{&staff, nullptr, [] { return shop_ops_peer_fee_test_detail::kNow; }};
    peer::FlowPeer flow{&staff, nullptr, [] { return shop_ops_peer_fee_test_detail::kNow; }};

    void SetUp() override {
        staff.setStaff(staffSn, {});
        // Links the flow to ops and opens a request of its own on rule 4101, which the last row of
        // the start test runs into.
        flow.seedShopFeeRule(&ops, QStringLiteral("100000000000000011"));
    }
    // Turns the reply into one string to compare: empty when the start was taken, otherwise the
    // key of the refusal.
    QString start(const Json& data) {
        peer::PeerSession s;
        s.sn = staffSn;
        const Json reply = flow.answer(QStringLiteral("/admin/flow/start"), Json{{"biztype", "shop_fee_rule"}, {"data", data}}, s).map;
        return reply.value("state", 0) == 1 ? QString() : QString::fromStdString(reply.value("key", std::string()));
    }
};

TEST_F(ShopOpsPeerFeeTest, ListedUnderItsGrantOnly) {
    peer::PeerSession s;
    s.sn = staffSn;
    EXPECT_EQ(ops.answer(QStringLiteral("/admin/shop/fee_rule/list"), Json::object(), s).map.value("key", std::string()),
              "system.permission_denied");
    // Nothing but this grant lies between the two identical requests, so it is what opens the
    // list.
    ops.grant(staffSn, {QStringLiteral("rules")}, {});
    const Json items = ops.answer(QStringLiteral("/admin/shop/fee_rule/list"), Json::object(), s).map.at("value").at("items");
    EXPECT_EQ(items.size(), 9u);
}

TEST_F(ShopOpsPeerFeeTest, StartsReCheckWhatTheFormAdvises) {
    namespace d = shop_ops_peer_fee_test_detail;
    // change edits a copy of the valid data in place, so a row shows only what it breaks.
    struct Case {
        const char* name;
        std::function<void(Json&)> change;
        const char* key;
    };
    // Several rows sit right at a border. 3001 basis points are 30.01 percent, one step over 30; a
    // maximum of 19 is one below the minimum of 20; and an end equal to the start, 5 and 5, is
    // refused like an earlier one.
    const QList<Case> cases = {
        {"rate over 30%", [](Json& j) { j["rate_bps"] = 3001; }, "flow.bad_data"},
        {"rate as text", [](Json& j) { j["rate_bps"] = "110"; }, "flow.bad_data"},
        {"store kind 4", [](Json& j) { j["store_kind"] = 4; }, "flow.bad_data"},
        {"lower-case asset", [](Json& j) { j["min_fee"] = {{"myr", "20"}}; }, "flow.bad_data"},
        {"leading zero", [](Json& j) { j["min_fee"] = {{"MYR", "020"}}; }, "flow.bad_data"},
        {"maximum below minimum", [](Json& j) { j["max_fee"] = {{"MYR", "19"}}; }, "flow.bad_data"},
        {"end not after start", [](Json& j) { j["effective_from_ms"] = 5; j["effective_to_ms"] = 5; }, "flow.bad_data"},
        {"delete a new rule", [](Json& j) { j["ruleid"] = 0; j["delete"] = true; }, "flow.bad_data"},
        {"unknown rule", [](Json& j) { j["ruleid"] = 77; }, "shop.not_found"},
        {"the desk's rule is open", [](Json& j) { j["ruleid"] = 4101; }, "flow.resource_busy"},
    };
    for (const Case& c : cases) {
        // Starts from valid data again in each round, so no two faults add up.
        Json data = d::valid();
        c.change(data);
        EXPECT_EQ(start(data), QString::fromLatin1(c.key)) << c.name;
    }
    // The unchanged data is accepted only now, after the refused rows. That shows none of them
    // left a request open on the rule; had this come first, the rule would already be busy for
    // them.
    EXPECT_EQ(start(d::valid()), QString());
    // A second open request on that rule.
    EXPECT_EQ(start(d::valid()), QStringLiteral("flow.resource_busy"));
    // Rule id 0 asks for a new rule. It is taken although a request on the other rule is open,
    // since it holds no existing rule.
    Json fresh = d::valid();
    fresh["ruleid"] = 0;
    EXPECT_EQ(start(fresh), QString());
}

TEST_F(ShopOpsPeerFeeTest, AnApprovedVersionHeadsItsRuleLiveAndEndsTheOneThatRan) {
    namespace d = shop_ops_peer_fee_test_detail;
    // Applies the change directly, as if the flow had approved it, with 7100 as the id of the
    // request. The flow's own steps are not part of this test.
    ops.applyFeeRule(Json::parse(R"({"ruleid":4101,"delete":false,"rate_bps":180,"min_fee":{},"max_fee":{},
        "effective_from_ms":0,"effective_to_ms":0})"), QStringLiteral("7100"));
    const QList<Json> versions = ops.feeRuleVersions(QStringLiteral("4101"));
    // The new version is appended as the fourth, so the three older ones keep their places and the
    // checks below can index them.
    ASSERT_EQ(versions.size(), 4);
    const Json& added = versions.last();
    EXPECT_EQ(added.value("ver", 0), 4);
    EXPECT_EQ(added.value("instid", std::string()), "7100");
    // The change gave 0 as its start, and the stored version carries the current time in its
    // place.
    EXPECT_EQ(added.value("effective_from_ms", qint64(0)), d::kNow);
    // The live version ends at the new one's start; the upcoming one keeps its window.
    EXPECT_EQ(versions[1].value("effective_to_ms", qint64(0)), d::kNow);
    // Shows that this version really lies in the future, so finding its end still 0 means that it
    // was left alone and not merely overlooked as an old one.
    EXPECT_GT(versions[2].value("effective_from_ms", qint64(0)), d::kNow);
    EXPECT_EQ(versions[2].value("effective_to_ms", qint64(0)), 0);
}

}  // namespace zk::test
