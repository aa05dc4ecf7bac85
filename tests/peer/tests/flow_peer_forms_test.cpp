/*
 * Checks the flow types whose forms live in a peer of their own: that each seeded request waits at
 * its review with its data, and that the reads feeding those forms answer staff only. The forms
 * peer seeds its catalogue and requests into the flow peer, which then serves them like any other
 * instance. The reads go straight to the forms peer, which also keeps the bodies it was asked
 * with.
 */
#include "peer/admin_peer.h"
#include "peer/flow_peer.h"
#include "peer/flow_peer_forms.h"

#include <gtest/gtest.h>

namespace zk::test {

class FlowPeerFormsTest : public ::testing::Test {
protected:
    const QString staffSn = QStringLiteral("100000000000000010");
    peer::AdminPeer staff;
    // The flow gets no auth peer and a clock that stands still, so tests here keep to the plain
    // paths and leave out step-up.
    peer::FlowPeer flow{&staff, nullptr, [] { return qint64(1767261600000); }};
    peer::FlowFormsPeer forms{&staff};

    void SetUp() override { staff.setStaff(staffSn, {}); }

    // Gives the detail of the first instance of the type as staffSn sees it, or a null value when
    // none is seeded; callers check is_object() before reading fields.
    Json detailOf(const char* biztype) {
        for (const peer::FlowPeer::Instance& i : flow.instances) {
            if (i.biztype == QLatin1String(biztype)) {
                peer::PeerSession s;
                s.sn = staffSn;
                return flow.answer(QStringLiteral("/admin/flow/detail"), Json{{"instid", i.instid.toStdString()}}, s).map.at("value");
            }
        }
        return Json();
    }
};

TEST_F(FlowPeerFormsTest, EveryFamilyWaitsForTheStaffAtItsReview) {
    // The requests are filed by somebody other than staffSn because filers may not review their
    // own, and the can list checked below would then be empty.
    peer::FlowFormsPeer::seedDesk(flow, QStringLiteral("100000000000000011"));  // a colleague's requests
    peer::FlowFormsPeer::seedCatalogue(flow);  // a second seed adds no type twice
    // Counting one type is enough to notice a doubled catalogue: a second seed that appended
    // blindly would give 2.
    int types = 0;
    for (const Json& b : flow.bizs) types += b.value("type", std::string()) == "login_unlock" ? 1 : 0;
    EXPECT_EQ(types, 1);
    for (const char* type : {"login_unlock", "account_unfreeze", "entity_revoke", "entity_policy", "admin_device_policy",
                             "admin_device_reg", "app_release", "app_unpublish", "dict_flags", "shop_bcast", "entity_review"}) {
        // Names the type in any failure inside the loop, where the line number alone would not
        // tell which one it was.
        SCOPED_TRACE(type);
        const Json d = detailOf(type);
        // A missing type ends the whole test here, so the types after it are not checked in that
        // run.
        ASSERT_TRUE(d.is_object());
        EXPECT_EQ(d.at("can"), Json::array({"approve", "reject"}));
    }
    EXPECT_EQ(detailOf("login_unlock").at("data").at("unlock").at("kind"), 4);
    EXPECT_EQ(detailOf("admin_device_reg").at("view"), "admin_device_reg");
    // The dictionary version travels as text, not as a number.
    EXPECT_EQ(detailOf("dict_flags").at("data").at("flags").at("base"), "5");
    // A started unlock lands at the review with its data.
    peer::PeerSession s;
    s.sn = staffSn;
    const Json started = flow.answer(QStringLiteral("/admin/flow/start"),
                                     Json{{"biztype", "login_unlock"}, {"data", {{"sn", 5}, {"kind", 0}, {"reason", "r"}}}}, s).map;
    EXPECT_EQ(started.value("state", 0), 1);
}

TEST_F(FlowPeerFormsTest, ReadsAnswerStaffOnly) {
    EXPECT_EQ(forms.answer(QStringLiteral("/admin/entity/of"), Json{{"sn", "1001"}}, staffSn).map.at("value").at("lines").size(), 3u);
    EXPECT_EQ(forms.answer(QStringLiteral("/admin/entity/of"), Json{{"sn", "5"}}, staffSn).map.value("key", std::string()),
              "entity.user_not_found");
    EXPECT_EQ(forms.answer(QStringLiteral("/admin/dict/detail"), Json{{"name", "shop_category"}}, staffSn).map.at("value").at("version"),
              "7");
    EXPECT_EQ(forms.answer(QStringLiteral("/admin/shop/bcast/get"), Json{{"bcastid", "9001"}}, staffSn).map.at("value").at("ver"), 4);
    EXPECT_EQ(forms.answer(QStringLiteral("/admin/shop/bcast/meta"), Json::object(), QStringLiteral("42")).map.value("key", std::string()),
              "system.permission_denied");
    // Both reads of this path above are recorded, the one that found no user included. Another
    // call to it in this test changes the count.
    EXPECT_EQ(forms.bodies.value(QStringLiteral("/admin/entity/of")).size(), 2);
}

}  // namespace zk::test
