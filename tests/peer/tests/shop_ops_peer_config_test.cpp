// The test server's marketplace configuration: read by granted staff only, in
// the server's order; a change filed through the flow re-checks the item and
// the kind of its text, refuses a second open change of one item, keeps the
// item's text as "before", and writes "after" once approved.
#include "peer/admin_peer.h"
#include "peer/flow_peer.h"
#include "peer/shop_ops_peer.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace shop_ops_peer_config_test_detail {

// Four callers for four positions: one files, another approves, the third is staff without the
// right section, and the fourth is not staff at all.
const QString kFiler = QStringLiteral("100000000000000010");
const QString kApprover = QStringLiteral("100000000000000011");
const QString kNoGrant = QStringLiteral("100000000000000012");
const QString kUser = QStringLiteral("100000000000000013");

class ShopOpsPeerConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // kUser is left out on purpose; the read test needs someone who is not staff.
        for (const QString& sn : {kFiler, kApprover, kNoGrant}) staff.setStaff(sn, {});
        ops.grantAll(kFiler);
        ops.grantAll(kApprover);
        ops.grant(kNoGrant, {QStringLiteral("qr")}, {});
        // Comes after the grants and hands ops to the flow, which is how an approved change
        // reaches the configuration. It also leaves one change open, and the change test relies on
        // that.
        flow.seedShopConfigDemo(&ops, kApprover);
    }
    Json call(peer::FlowPeer& f, const char* path, const Json& body, const QString& sn) {
        peer::PeerSession s;
        s.sn = sn;
        return f.answer(QString::fromLatin1(path), body, s).map;
    }
    // Reads through ops and not through the flow, since the configuration lives there; the flow
    // only carries the changes to it.
    Json configs(const QString& sn) {
        peer::PeerSession s;
        s.sn = sn;
        return ops.answer(QStringLiteral("/admin/shop/config/get"), Json::object(), s).map;
    }
    // Files a change as kFiler. after travels as text inside the request and not as nested JSON,
    // which is what lets a test send something that does not parse, such as a lone brace.
    Json start(const char* name, const char* after) {
        return call(flow, "/admin/flow/start", Json{{"biztype", "shop_config_change"}, {"data", {{"name", name}, {"after", after}}}},
                    kFiler);
    }
    static std::string keyOf(const Json& reply) { return reply.value("key", std::string()); }

    // staff comes first because ops and flow both keep its address. Their two clocks return the
    // same fixed moment.
    peer::AdminPeer staff;
    peer::ShopOpsPeer ops{&staff, nullptr, [] { return qint64(1767261600000); }};
    peer::FlowPeer flow{&staff, nullptr, [] { return qint64(1767261600000); }};
};

TEST_F(ShopOpsPeerConfigTest, GrantedStaffReadTheSegmentsInOrder) {
    // Both callers get the same key, though one is not staff and the other only lacks the section.
    EXPECT_EQ(keyOf(configs(kUser)), "system.permission_denied");
    EXPECT_EQ(keyOf(configs(kNoGrant)), "system.permission_denied");
    const Json list = configs(kFiler).at("value");
    ASSERT_TRUE(list.is_array());
    QStringList names;
    for (const Json& c : list) names << toQString(c.value("name", std::string()));
    // QStringList compares position by position, so names sorted differently from the server's
    // order would fail.
    EXPECT_EQ(names, (QStringList{"ShopPointsConfig", "BalanceServerConfig", "ShopOrderConfig", "ShopOpsConfig", ""}));
}

TEST_F(ShopOpsPeerConfigTest, AChangeIsCheckedKeptWithItsBeforeAndWrittenOnApproval) {
    // The text is a valid object here, so the unknown name is what gets refused. The next three
    // turn it round: known items with an array, an object and a broken text that do not suit them.
    EXPECT_EQ(keyOf(start("NoSuchConfig", "{}")), "shop.not_found");
    EXPECT_EQ(keyOf(start("ShopOrderConfig", "[1]")), "flow.bad_data");
    EXPECT_EQ(keyOf(start("ShopPointsConfig", "{}")), "flow.bad_data");
    EXPECT_EQ(keyOf(start("ShopOrderConfig", "{")), "flow.bad_data");
    // The seeded change of the pay server is still open.
    EXPECT_EQ(keyOf(start("BalanceServerConfig", "{}")), "flow.resource_busy");

    // A copy taken before anything is filed. It is compared with the change's before, and again to
    // show that filing alone wrote nothing.
    const std::string before = ops.configOf(QStringLiteral("ShopOrderConfig"))->value("seg", std::string());
    const Json started = start("ShopOrderConfig", R"({"auto_confirm_days":7})");
    ASSERT_EQ(started.value("state", 0), 1);
    const QString id = toQString(started.at("value").value("instid", std::string()));
    peer::FlowPeer::Instance* inst = flow.instance(id);
    ASSERT_NE(inst, nullptr);
    // Comparing the dumped text also fixes the order of the members: name, after, before.
    EXPECT_EQ(inst->data.at("change").dump(),
              Json({{"name", "ShopOrderConfig"}, {"after", R"({"auto_confirm_days":7})"}, {"before", before}}).dump());
    // The new text differs from the one already filed, so it is the item that is held and not this
    // particular text.
    EXPECT_EQ(keyOf(start("ShopOrderConfig", R"({"auto_confirm_days":8})")), "flow.resource_busy");
    EXPECT_EQ(ops.configOf(QStringLiteral("ShopOrderConfig"))->value("seg", std::string()), before);  // filed, not written

    // The approval carries the instance's current version and comes from kApprover, not from the
    // account that filed the change.
    const Json approved = call(flow, "/admin/flow/act", Json{{"instid", id.toStdString()}, {"ver", inst->ver}, {"action", "approve"}},
                               kApprover);
    EXPECT_EQ(approved.value("state", 0), 1) << approved.dump();
    EXPECT_EQ(flow.instance(id)->state, 3);
    // The item now holds the filed text character for character.
    EXPECT_EQ(ops.configOf(QStringLiteral("ShopOrderConfig"))->value("seg", std::string()), R"({"auto_confirm_days":7})");
}

}  // namespace shop_ops_peer_config_test_detail

}  // namespace zk::test
