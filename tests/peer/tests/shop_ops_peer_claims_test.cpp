// The console's test server with the claims' orders: a verdict closes the
// claim and moves its order (paid goes on to the store, not paid waits for
// payment again, withdrawn leaves it), and the flagged orders are listed.
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/shop_ops_peer.h"
#include "peer/shop_peer.h"

#include <gtest/gtest.h>

namespace zk::shop_ops_peer_claims_test {

const QString kStaff = QStringLiteral("100000000000000021");
const QString kBuyer = QStringLiteral("100000000000000023");

// ops holds pointers to staff and to the shop's orders, so a verdict given through ops can be
// checked on the order itself. The tests call ops.answer directly, with no transport between.
class ShopOpsPeerClaimsTest : public ::testing::Test {
protected:
    qint64 now = 1767261600000;
    peer::AdminPeer staff;
    peer::ShopPeer shop;
    // No plan: the guarded writes answer at once.
    peer::ShopOpsPeer ops{&staff, nullptr, [this] { return now; }, &shop.orders};

    void SetUp() override {
        staff.setStaff(kStaff, {});
        // Being staff opens no section by itself, as the second account in the count test shows,
        // so the grant has to follow.
        ops.grantAll(kStaff);
        ops.seed();
        ops.seedClaimOrders(kBuyer);
    }
    Json call(const char* path, const Json& body) {
        peer::PeerSession s;
        s.sn = kStaff;
        return ops.answer(QString::fromLatin1(path), body, s).map;
    }
};

// One row is one verdict: the result that is sent, then what must be found afterwards in the
// order's state, in the state of its payment row and in the claim's count of denials.
struct VerdictCase {
    const char* name;
    int result;
    int orderState;
    int rowState;
    int denials;
};
// gtest prints a parameter it cannot name as its bytes, padding and all.
void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.name; }

// Joins the seeded fixture to the parameter, so each row gets its own server and no verdict meets
// a claim that another row has judged.
class ShopOpsPeerVerdictTest : public ShopOpsPeerClaimsTest, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(ShopOpsPeerVerdictTest, AVerdictClosesTheClaimAndMovesItsOrder) {
    const VerdictCase& c = GetParam();
    const Json id{{"merchantid", "3001"}, {"payid", "5001"}};
    ASSERT_EQ(call("/admin/shop/qr_pending/claim", id).value("state", 0), 1);
    // Built on the same ids and kept, since the end of the test posts this very body again.
    Json verdict = id;
    verdict["result"] = c.result;
    ASSERT_EQ(call("/admin/shop/qr_pending/verdict", verdict).value("state", 0), 1);
    // Reads the claim back through the console, so the verdict is judged by what was stored and
    // not by its own reply.
    const Json detail = call("/admin/shop/qr_pending/detail", id).at("value");
    EXPECT_EQ(detail.at("state"), 3);
    EXPECT_EQ(detail.at("result"), c.result);
    EXPECT_EQ(detail.at("deny_n"), c.denials);
    // Order 7001 is the one that payment 5001 belongs to. The pointer is checked before use, since
    // the order is looked up by its id.
    const peer::ShopOrderPeer::Order* order = shop.orders.order(QStringLiteral("7001"));
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->state, c.orderState);
    EXPECT_EQ(shop.orders.row(QStringLiteral("7001"), QStringLiteral("5001"))->state, c.rowState);
    // Judged once.
    EXPECT_EQ(call("/admin/shop/qr_pending/verdict", verdict).value("key", std::string()), "shop.conflict");
}

// not_paid and withdrawn both leave the order awaiting payment. The payment row, 1 against 10, and
// the denials, 2 against 1, tell them apart. The names become part of the test names, where gtest
// takes letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Results, ShopOpsPeerVerdictTest,
    ::testing::Values(VerdictCase{"paid", 1, peer::ShopOrderPeer::kAwaitAccept, 3, 1},
                      VerdictCase{"not_paid", 2, peer::ShopOrderPeer::kAwaitPay, 1, 2},
                      VerdictCase{"withdrawn", 3, peer::ShopOrderPeer::kAwaitPay, 10, 1}),
    [](const ::testing::TestParamInfo<VerdictCase>& info) { return std::string(info.param.name); });

// The staff's pending card counts the open claims, and only for those the section is granted.
TEST_F(ShopOpsPeerClaimsTest, ThePendingCountsFollowTheOpenClaims) {
    // Reads the count off the item with this route. A card without such an item counts as 0, so a
    // missing grant and an empty queue read the same.
    auto qrCount = [&](const QString& sn) {
        const Json counts = staff.countsValue(sn);
        for (const Json& item : counts.at("items"))
            if (item.at("route") == "shop_qr_pending") return item.at("count").get<int>();
        return 0;
    };
    int open = 0;
    // Counts the open claims from the server's own data, so the test does not depend on how many
    // the seed holds. State 3 is what a judged claim shows in the verdict test.
    for (const peer::ShopOpsPeer::Claim& c : ops.claims) open += c.state != 3 ? 1 : 0;
    // With nothing open the comparison below would be 0 against 0 and prove little.
    ASSERT_GT(open, 0);
    EXPECT_EQ(qrCount(kStaff), open);
    const Json id{{"merchantid", "3001"}, {"payid", "5001"}};
    ASSERT_EQ(call("/admin/shop/qr_pending/claim", id).value("state", 0), 1);
    Json verdict = id;
    verdict["result"] = 1;
    ASSERT_EQ(call("/admin/shop/qr_pending/verdict", verdict).value("state", 0), 1);
    // Claiming and judging 5001 must lower the count by exactly one: with 3 open claims it would
    // now read 2.
    EXPECT_EQ(qrCount(kStaff), open - 1) << "a judged claim leaves the count";
    const QString other = QStringLiteral("100000000000000022");
    staff.setStaff(other, {});
    EXPECT_EQ(qrCount(other), 0) << "not granted the section";
}

TEST_F(ShopOpsPeerClaimsTest, TheFlaggedOrdersAreTheRiskyOnesWithTheirRows) {
    const Json page = call("/admin/shop/risk/list", Json{{"what", "orders"}}).at("value");
    QStringList ids;
    for (const Json& item : page.at("items")) {
        ids << QString::fromStdString(item.at("orderid").get<std::string>());
        EXPECT_EQ(item.at("risk"), 1);
        EXPECT_EQ(item.at("merchantid"), "3001");
    }
    // The lists are compared in order, so 7001 has to come before 7002, and a third flagged order
    // would fail the test too.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("7001"), QStringLiteral("7002")}));
    // No cursor means that this page is the whole list, so nothing flagged is hidden behind it.
    EXPECT_FALSE(page.contains("cursor"));
    // Seeding again adds nothing twice.
    ops.seedClaimOrders(kBuyer);
    EXPECT_EQ(call("/admin/shop/risk/list", Json{{"what", "orders"}}).at("value").at("items").size(), 2u);
}

}  // namespace zk::shop_ops_peer_claims_test
