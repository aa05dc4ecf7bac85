// The staff dispute judgement as the server checks it: a partial refund is
// bounded by the dispute's cap and, without one, by the disputed refund's own
// amount.
#include "peer/admin_peer.h"
#include "peer/shop_dispute_admin_peer.h"
#include "peer/shop_dispute_peer.h"

#include <gtest/gtest.h>

namespace zk::peer::shop_dispute_admin_peer_test {

const QString kStaff = QStringLiteral("61000009");

TEST(ShopDisputeAdminPeerTest, APartialRefundStaysWithinTheCapOrElseTheRefundsAmount) {
    struct Case {
        int seeded;  // 0: a cap of 5000; 2: no cap, a refund of 3000
        const char* amount;
        const char* key;
    };
    const Case cases[] = {
        {0, "5000", "system.success"}, {0, "5001", "shop.bad_param"}, {2, "3000", "system.success"},
        {2, "3001", "shop.bad_param"}, {2, "0", "shop.bad_param"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.amount) + " of dispute " + std::to_string(c.seeded));
        ShopDisputePeer disputes(nullptr);
        AdminPeer admin;
        admin.setStaff(kStaff, {});
        ShopDisputeAdminPeer peer(&disputes, &admin);
        const QString id = peer.seed(3).value(c.seeded);
        PeerSession staff;
        staff.sn = kStaff;
        const Json ids{{"disputeid", toStd(id)}, {"merchantid", "3001"}};
        ASSERT_EQ(peer.answer(QStringLiteral("/admin/shop/dispute/claim"), ids, staff).map.value("key", std::string()),
                  "system.success");
        Json judge = ids;
        judge["result"] = "partial";
        judge["liable"] = "store";
        judge["refund_amount"] = c.amount;
        const SealedReply reply = peer.answer(QStringLiteral("/admin/shop/dispute/judge"), judge, staff);
        EXPECT_EQ(reply.map.value("key", std::string()), c.key);
        EXPECT_EQ(disputes.dispute(id)->state == ShopDisputePeer::kClosed, std::string(c.key) == "system.success");
    }
}

}  // namespace zk::peer::shop_dispute_admin_peer_test
