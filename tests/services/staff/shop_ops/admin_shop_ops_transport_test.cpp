// The console client as start-up makes it, through the real transport to the
// console's test server: reads are silent and come back as records or keyed
// failures, the claim is loud, a guarded write goes through the step-up, and
// every body reaches the server key for key.
#include "services/staff/shop_ops/admin_shop_ops_client.h"

#include "core/net/net_test_doubles.h"
#include "peer/admin_peer.h"
#include "peer/shop_ops_peer.h"
#include "repositories/staff/admin/sysadmin_repository.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace admin_shop_ops_transport_test_detail {

// The same id goes into the staff record, the grants and the sn of each served session. Change it
// in one place alone and the grants no longer belong to the caller.
const QString kStaff = QStringLiteral("100000000000000021");

class AdminShopOpsTransportTest : public TransportFixture {
protected:
    void SetUp() override {
        // A fatal assertion in the base SetUp only leaves that function. The macro ends this one
        // too, so nothing below runs on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        staff.setStaff(kStaff, {});
        // qr_claim is granted but qr_verdict is not, and the test needs that gap to see a verdict
        // refused before it grants the act.
        ops.grant(kStaff, {QStringLiteral("qr"), QStringLiteral("risk")}, {QStringLiteral("qr_claim")});
        ops.seed();
        // The server's side of each call, as the signed-in staff member.
        for (const char* p : {"/admin/shop/ops/home", "/admin/shop/qr_pending/list", "/admin/shop/qr_pending/detail",
                              "/admin/shop/qr_pending/claim", "/admin/shop/qr_pending/file",
                              "/admin/shop/qr_pending/verdict", "/admin/shop/risk/close"}) {
            const QString path = QString::fromLatin1(p);
            // The path is captured by value because the loop's copy is gone when a request
            // arrives. The route is registered with the /api/v1 prefix, while ops is asked with
            // the bare path. The body is opened with the session key and parsed before ops sees
            // it.
            peer.on(QStringLiteral("/api/v1") + path, [this, path](const peer::PeerRequest& r) {
                const Json body = Json::parse(FakeSealer::open(r.body, FakeSession::kKey).toStdString());
                peer::PeerSession s;
                s.sn = kStaff;
                const peer::SealedReply reply = ops.answer(path, body, s);
                // A reply that carries blobs has to travel as an envelope; one without them goes
                // back as plain sealed JSON.
                return reply.blobs.isEmpty() ? sealedJsonReply(reply.map) : sealedEnvelopeReply(reply.map, reply.blobs);
            });
        }
        sysadmin = std::make_unique<SysadminRepository>(provider.get());
        // The api is built over a raw pointer to the repository, so the repository must be made
        // first and outlive it.
        api = std::make_unique<AdminShopOpsApi>(adminShopOpsApiOver(sysadmin.get(), nullptr));
    }
    void TearDown() override {
        // Reverse order of SetUp: the api goes before the repository it points to, and both go
        // before the base fixture is taken down.
        api.reset();
        sysadmin.reset();
        TransportFixture::TearDown();
    }
    // Needs at least one earlier request to the path, because it takes the last recorded body.
    // Comparing the dumped text checks key order as well as values.
    QString lastBody(const char* path) const {
        return QString::fromStdString(ops.bodies.value(QString::fromLatin1(path)).last().dump());
    }

    // Declared ahead of ops, which is given its address: members are constructed in this order and
    // destroyed in the reverse one.
    peer::AdminPeer staff;
    peer::ShopOpsPeer ops{&staff, nullptr, [] { return qint64(1767261600000); }};
    std::unique_ptr<SysadminRepository> sysadmin;
    std::unique_ptr<AdminShopOpsApi> api;
};

TEST_F(AdminShopOpsTransportTest, AClaimClaimedVerifiedAndDecidedAgainstTheServer) {
    const AdminShopOpsHome home = await(api->home());
    EXPECT_EQ(home.sections, (QSet<QString>{QStringLiteral("qr"), QStringLiteral("risk")}));
    EXPECT_EQ(home.backlog.value(QStringLiteral("qr_pending")), 3);
    const QList<AdminShopQrPending> open = await(api->qrList(0));
    // Fatal on a wrong size, since front() below needs an element.
    ASSERT_EQ(open.size(), 3);
    EXPECT_EQ(lastBody("/admin/shop/qr_pending/list"), QStringLiteral(R"({"state":0})"));

    // A reference into open, which therefore has to stay alive and unchanged to the end of the
    // test.
    const AdminShopQrPending& first = open.front();
    // The proof is incomplete before the claim and complete in the detail read after it, so the
    // detail is fetched twice.
    EXPECT_FALSE(await(api->qrDetail(first.merchantid, first.payid)).proofComplete());
    EXPECT_TRUE(await(api->qrClaim(first.merchantid, first.payid)));
    EXPECT_EQ(lastBody("/admin/shop/qr_pending/claim"), QStringLiteral(R"({"merchantid":"3001","payid":"5001"})"));
    const AdminShopQrDetail detail = await(api->qrDetail(first.merchantid, first.payid));
    EXPECT_TRUE(detail.proofComplete());
    // The file key comes from the second detail. The four bytes compared are the start of the PNG
    // signature; P is no hex digit, so the escape ends after 89.
    EXPECT_TRUE(await(api->qrShot(first.merchantid, first.payid, detail.shot)).startsWith("\x89PNG"));
    EXPECT_EQ(lastBody("/admin/shop/qr_pending/file"),
              QStringLiteral(R"({"merchantid":"3001","payid":"5001","key":"shot-5001"})"));
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(';').toStdString();

    // Someone else's claim: the transport shows the server's answer.
    EXPECT_FALSE(await(api->qrClaim(QStringLiteral("3002"), QStringLiteral("5003"))));
    EXPECT_EQ(toasts.size(), 1);
    EXPECT_TRUE(toasts.join(';').contains(QStringLiteral("another operator"))) << toasts.join(';').toStdString();

    // Without the verdict act the guarded write is refused, its key handed on.
    toasts.clear();
    const WriteOutcome<Json> denied = await(api->qrVerdict(first.merchantid, first.payid, 1));
    EXPECT_TRUE(denied.isRefused());
    EXPECT_EQ(denied.failure().key(), QStringLiteral("shop.forbidden"));
    // The refused write still reached the server, so its body can be checked like that of an
    // accepted one.
    EXPECT_EQ(lastBody("/admin/shop/qr_pending/verdict"),
              QStringLiteral(R"({"merchantid":"3001","payid":"5001","result":1})"));
    // The earlier acts are listed again because a grant replaces the former one; the empty grant
    // further down relies on the same rule to take everything away.
    ops.grant(kStaff, {QStringLiteral("qr"), QStringLiteral("risk")},
              {QStringLiteral("qr_claim"), QStringLiteral("qr_verdict"), QStringLiteral("risk_close")});
    EXPECT_TRUE(await(api->qrVerdict(first.merchantid, first.payid, 1)).isDone());
    // The verdict was sent as result 1, and the row then reads state 3: the two numbers are
    // separate scales.
    EXPECT_EQ(await(api->qrDetail(first.merchantid, first.payid)).row.state, 3);

    // A close another staff member made first.
    ops.closeFirstByOther(QStringLiteral("9001"));
    const WriteOutcome<Json> late = await(api->riskClose(QStringLiteral("9001"), 2, QStringLiteral("seen")));
    EXPECT_TRUE(late.isRefused());
    EXPECT_EQ(late.failure().key(), QStringLiteral("shop.conflict"));
    EXPECT_EQ(lastBody("/admin/shop/risk/close"), QStringLiteral(R"({"caseid":"9001","state":2,"note":"seen"})"));

    // A denial reaches the caller as its key, with nothing shown.
    toasts.clear();
    ops.grant(kStaff, {}, {});
    // A failed read throws, whereas the guarded writes above return a refused outcome. ADD_FAILURE
    // catches the case where the list comes back normally.
    try {
        await(api->qrList(3));
        ADD_FAILURE() << "no failure";
    } catch (const AdminShopOpsError& e) {
        EXPECT_EQ(e.key(), QStringLiteral("system.permission_denied"));
    }
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(';').toStdString();
}

}  // namespace admin_shop_ops_transport_test_detail

}  // namespace zk::test
