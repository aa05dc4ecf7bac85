/*
 * Runs balance requests through the flow peer against a real ledger peer, so that an approval is
 * judged by the balance it leaves behind. Each request is started by one staff member and approved
 * by another under step-up, after which the flow executes it on the ledger and writes the result
 * into the request's own data. The ledger and the flow share one fixed clock and one auth peer,
 * which checks the code. The asset list and the seeded desk are read through the same flow calls.
 */
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/balance_peer.h"
#include "peer/flow_peer.h"

#include <gtest/gtest.h>

namespace zk::test {
namespace {

const QString kStaffSn = QStringLiteral("100000000000000010");
const QString kPayee = QStringLiteral("100000000000000042");
// A colleague reviews what kStaffSn files.
const QString kReviewerSn = QStringLiteral("100000000000000012");

class FlowPeerBalanceTest : public ::testing::Test {
protected:
    // The flow and auth peers take milliseconds and the ledger takes seconds, hence the division
    // by 1000 below: 1767261600000 becomes 1767261600.
    qint64 now = 1767261600000;
    peer::AdminPeer staff;
    peer::AuthPeer auth{[this] { return now; }};
    peer::BalancePeer ledger{&auth, [this] { return now / 1000; }};
    peer::FlowPeer flow{&staff, &auth, [this] { return now; }};

    void SetUp() override {
        staff.setStaff(kStaffSn, {});
        staff.setStaff(kReviewerSn, {});
        // The payee starts with 30 PTS, and the sums in the grant and revoke test build on that
        // figure. The account must exist before a grant is executed, or its row fails as
        // sn_not_found.
        ledger.openAccount(kPayee, QStringLiteral("Payee"), {{QStringLiteral("PTS"), QStringLiteral("30")}}, {});
        flow.seedBalance(&ledger);
    }
    Json call(const char* path, const Json& body, const QString& sn = kStaffSn) {
        peer::PeerSession s;
        s.sn = sn;
        // Acts as kStaffSn unless told otherwise, so requests are filed by that account and the
        // approvals have to name the reviewer.
        return flow.answer(QString::fromLatin1(path), body, s).map;
    }
    // Grants and revokes are approved under step-up: the plan, then the code.
    Json approve(const QString& id) {
        // Read as the reviewer, since the detail also gives the version that the approval has to
        // quote.
        const Json d = call("/admin/flow/detail", Json{{"instid", id.toStdString()}}, kReviewerSn).at("value");
        EXPECT_TRUE(d.at("stepup").get<bool>());
        Json body{{"instid", id.toStdString()}, {"ver", d.at("ver")}, {"action", "approve"}, {"comment", ""}};
        // Without a step name this call only makes the plan. Its reply is dropped, and the same
        // body with the same version is sent again with the code.
        call("/admin/flow/act/stepup", body, kReviewerSn);
        body["stepname"] = "totpcode";
        body["stepvalue"] = peer::AuthPeer::kDemoCode;
        return call("/admin/flow/act/stepup", body, kReviewerSn);
    }
};

TEST_F(FlowPeerBalanceTest, TheAssetListFollowsTheLedger) {
    const Json list = call("/admin/balance/asset/list", Json::object()).at("value").at("items");
    QStringList codes;
    for (const Json& a : list) codes << QString::fromStdString(a.at("asset").get<std::string>());
    // The comparison covers order as well as content, so the list must keep the ledger's own
    // order.
    EXPECT_EQ(codes, ledger.ledgerAssets());
    EXPECT_EQ(codes.size(), 5);
    const Json eth = call("/admin/balance/asset/get", Json{{"asset", "ETH"}}).at("value");
    EXPECT_EQ(eth.at("decimals"), 18);
    EXPECT_TRUE(eth.at("limits").is_object());
    // An asset in state 2 is still answered in full; only a code the ledger does not know gets an
    // error.
    EXPECT_EQ(call("/admin/balance/asset/get", Json{{"asset", "JPY"}}).at("value").at("state"), 2);
    EXPECT_EQ(call("/admin/balance/asset/get", Json{{"asset", "NOPE"}}).value("key", std::string()), "balance.asset_not_found");
}

// Both requests mix a row that works with one that fails, to show that rows are settled one by
// one. The balance goes from 30 to 130 with the grant and to 100 with the revoke.
TEST_F(FlowPeerBalanceTest, ApprovingAGrantPaysAndARevokeDebitsWithTheirResults) {
    const Json start = call("/admin/flow/start",
                            Json{{"biztype", "balance_grant"},
                                 {"data", {{"asset", "PTS"},
                                           {"items", Json::array({{{"sn", kPayee.toLongLong()}, {"amount", "100"}},
                                                                  {{"sn", 5}, {"amount", "1"}}})},
                                           {"reason", "r"}}}});
    // A refused start has no value, so at() throws here and the test ends before anything is
    // approved.
    const QString id = QString::fromStdString(start.at("value").at("instid").get<std::string>());
    approve(id);
    EXPECT_EQ(ledger.balanceOf(kPayee, QStringLiteral("PTS")), QStringLiteral("130"));
    const Json result = flow.instance(id)->data.at("order").at("result");
    // The whole text is compared, so the order of the keys counts too. The unknown account 5 is
    // reported, and it did not stop the payee's 100 from being paid.
    EXPECT_EQ(result.dump(), R"({"ok":1,"fail":1,"failed":[{"sn":5,"reason":"sn_not_found"}]})");

    const Json revoke = call("/admin/flow/start",
                             Json{{"biztype", "balance_revoke"},
                                  {"data", {{"asset", "PTS"},
                                            {"items", Json::array({{{"sn", kPayee.toLongLong()}, {"amount", "200"}},
                                                                   {{"sn", kPayee.toLongLong()}, {"amount", "30"}}})},
                                            {"reason", "r"}}}});
    const QString rid = QString::fromStdString(revoke.at("value").at("instid").get<std::string>());
    approve(rid);
    // Taking 200 from 130 fails, yet the row after it still takes its 30. Were the revoke all or
    // nothing, 130 would remain.
    EXPECT_EQ(ledger.balanceOf(kPayee, QStringLiteral("PTS")), QStringLiteral("100"));
    EXPECT_EQ(flow.instance(rid)->data.at("order").at("result").at("failed").at(0).at("reason"), "insufficient");
}

TEST_F(FlowPeerBalanceTest, TheDeskHoldsAPendingRequestOfEachFamilyWithoutAResultYet) {
    flow.seedBalanceDesk(kStaffSn, kPayee);
    // A set, because the desk may hold several requests of one family, and only the families
    // matter. The comparison at the end is exact, so a new seeded family has to be added there.
    QSet<QString> pending;
    for (const auto& i : flow.instances) {
        if (i.state != 1) continue;
        pending.insert(i.biztype);
        // Only an executed request has its outcome written back.
        for (const Json& form : i.data) EXPECT_FALSE(form.contains("result")) << i.title.toStdString();
    }
    EXPECT_EQ(pending, (QSet<QString>{"balance_grant", "balance_revoke", "balance_asset_update", "balance_unfreeze",
                                      "balance_custodian_switch", "balance_force_refund"}));
}

}  // namespace
}  // namespace zk::test
