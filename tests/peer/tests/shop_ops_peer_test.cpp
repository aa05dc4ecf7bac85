// The console's test server: staff only and only in the granted sections, the
// backlog from its data, a claim claimed once and its proof for the holder
// alone, a verdict and a close behind the plan, and the close another staff
// member made first.
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/shop_ops_peer.h"
#include "peer/shop_peer.h"

#include <gtest/gtest.h>

namespace zk::test {
namespace {

const QString kStaff = QStringLiteral("100000000000000021");
const QString kQrOnly = QStringLiteral("100000000000000022");
const QString kUser = QStringLiteral("100000000000000023");

// Unlike a fixture without a plan, this one gives ops an AuthPeer, so guarded writes first ask for
// a code. ops holds pointers to staff, auth and the orders, all declared before it.
class ShopOpsPeerTest : public ::testing::Test {
protected:
    // The clocks read this member at each call, so a test moves time forward simply by adding to
    // it.
    qint64 now = 1767261600000;
    peer::AdminPeer staff;
    peer::AuthPeer auth{[this] { return now; }};
    peer::ShopPeer shop;
    peer::ShopOpsPeer ops{&staff, &auth, [this] { return now; }, &shop.orders};
    QString orderNo;

    void SetUp() override {
        staff.setStaff(kStaff, {});
        staff.setStaff(kQrOnly, {});
        ops.grantAll(kStaff);
        // The first list names sections and the second the acts allowed in them. This account can
        // see and claim payments but has no right to judge them, which the tests use to tell the
        // two refusals apart.
        ops.grant(kQrOnly, {QStringLiteral("qr")}, {QStringLiteral("qr_claim")});
        ops.seed();
        orderNo = ops.seedOrder(kUser);
    }
    // Returns the whole reply and not just its map, because the file routes deliver their bytes in
    // blobs.
    peer::SealedReply reply(const char* path, const Json& body, const QString& sn = kStaff) {
        peer::PeerSession s;
        s.sn = sn;
        return ops.answer(QString::fromLatin1(path), body, s);
    }
    Json call(const char* path, const Json& body, const QString& sn = kStaff) { return reply(path, body, sn).map; }
    static std::string keyOf(const Json& map) { return map.value("key", std::string()); }
    // A guarded write: the first post asks for the code, the second answers it.
    Json stepped(const char* path, Json body, const QString& sn = kStaff) {
        // Passes back at once whatever is not a request for the code, so a refusal such as a
        // missing reason or a conflict reaches the test unchanged. When the code is asked for, the
        // same body is posted again with it, which makes two posts in all.
        const Json first = call(path, body, sn);
        if (keyOf(first) != "verify.required") return first;
        body["stepname"] = "totpcode";
        body["stepvalue"] = peer::AuthPeer::kDemoCode;
        return call(path, body, sn);
    }
};

TEST_F(ShopOpsPeerTest, StaffOnlyAndOnlyInTheirSections) {
    // The first two callers fail for not being staff, the third for lacking the section: kQrOnly
    // is staff but holds only qr.
    EXPECT_EQ(keyOf(call("/admin/shop/ops/home", Json::object(), kUser)), "system.permission_denied");
    EXPECT_EQ(keyOf(call("/admin/shop/qr_pending/list", Json{{"state", 0}}, kUser)), "system.permission_denied");
    EXPECT_EQ(keyOf(call("/admin/shop/risk/list", Json{{"what", "cases"}}, kQrOnly)), "system.permission_denied");

    const Json full = call("/admin/shop/ops/home", Json::object()).at("value");
    // The dumped text is compared, so the order of the sections counts as well as their names.
    EXPECT_EQ(full.at("sections").dump(), R"(["config","dash","export","fund","orders","qr","risk","rules"])");
    // Three open claims and two open cases in the seed; no debts.
    EXPECT_EQ(full.at("backlog").dump(), R"({"qr_pending":3,"risk":2,"debt_pending":0})");
    const Json qrOnly = call("/admin/shop/ops/home", Json::object(), kQrOnly).at("value");
    // The backlog shrinks along with the grant: without the risk section its count is absent, not
    // 0.
    EXPECT_EQ(qrOnly.dump(), R"({"sections":["qr"],"acts":["qr_claim"],"backlog":{"qr_pending":3}})");

    // The list agrees with the backlog above: three open claims there, three here, and the closed
    // one under its own state.
    EXPECT_EQ(call("/admin/shop/qr_pending/list", Json{{"state", 0}}).at("value").size(), 3u);
    EXPECT_EQ(call("/admin/shop/qr_pending/list", Json{{"state", 3}}).at("value").size(), 1u);
}

TEST_F(ShopOpsPeerTest, AClaimIsClaimedOnceAndItsProofShownToItsHolder) {
    const Json id{{"merchantid", "3001"}, {"payid", "5001"}};
    Json detail = call("/admin/shop/qr_pending/detail", id).at("value");
    EXPECT_TRUE(detail.at("has_shot").get<bool>());
    // Before the claim is taken, staff learn that a proof exists but not its key.
    EXPECT_EQ(detail.at("shot"), "");
    // Naming the right key does not help either: until the claim is held, the file is reported as
    // not found.
    EXPECT_EQ(keyOf(call("/admin/shop/qr_pending/file",
                         Json{{"merchantid", "3001"}, {"payid", "5001"}, {"key", "shot-5001"}})),
              "shop.not_found");

    EXPECT_EQ(call("/admin/shop/qr_pending/claim", id).value("state", 0), 1);
    detail = call("/admin/shop/qr_pending/detail", id).at("value");
    EXPECT_EQ(detail.at("ref"), "TX-88213");
    EXPECT_EQ(detail.at("assignee"), toStd(kStaff));
    // The same request as before, and now it delivers, so holding the claim is what made the
    // difference.
    const peer::SealedReply file =
        reply("/admin/shop/qr_pending/file", Json{{"merchantid", "3001"}, {"payid", "5001"}, {"key", "shot-5001"}});
    ASSERT_EQ(file.blobs.size(), 1);
    // The eight bytes that open every PNG file. None of them is zero, so the C string is compared
    // in full.
    EXPECT_TRUE(file.blobs.front().startsWith("\x89PNG\r\n\x1a\n"));

    // Taken by someone else, or already closed.
    EXPECT_EQ(keyOf(call("/admin/shop/qr_pending/claim", id, kQrOnly)), "shop.conflict");
    EXPECT_EQ(keyOf(call("/admin/shop/qr_pending/claim", Json{{"merchantid", "3002"}, {"payid", "5003"}})),
              "shop.conflict");
    // Without the act.
    EXPECT_EQ(keyOf(call("/admin/shop/qr_pending/verdict",
                         Json{{"merchantid", "3001"}, {"payid", "5001"}, {"result", 1}}, kQrOnly)),
              "shop.forbidden");

    const Json verdict{{"merchantid", "3001"}, {"payid", "5001"}, {"result", 1}};
    // The plain post only asks for the code. stepped then begins again from the plain body, so
    // this path sees three posts.
    EXPECT_EQ(keyOf(call("/admin/shop/qr_pending/verdict", verdict)), "verify.required");
    EXPECT_EQ(stepped("/admin/shop/qr_pending/verdict", verdict).value("state", 0), 1);
    detail = call("/admin/shop/qr_pending/detail", id).at("value");
    EXPECT_EQ(detail.at("state"), 3);
    EXPECT_EQ(detail.at("result"), 1);
    // Three open claims less the judged one leave 2.
    EXPECT_EQ(call("/admin/shop/ops/home", Json::object()).at("value").at("backlog").at("qr_pending"), 2);
    // The log keeps the body of each post, and the last is the one with the code. Its two members
    // stand at the end because stepped adds them there.
    EXPECT_EQ(ops.bodies.value(QStringLiteral("/admin/shop/qr_pending/verdict")).last().dump(),
              R"({"merchantid":"3001","payid":"5001","result":1,"stepname":"totpcode","stepvalue":"246810"})");
}

TEST_F(ShopOpsPeerTest, ACloseIsGuardedAndLosesToAColleagueWhoClosedFirst) {
    const Json page = call("/admin/shop/risk/list", Json{{"what", "cases"}, {"state", 1}}).at("value");
    ASSERT_EQ(page.at("items").size(), 2u);
    EXPECT_FALSE(page.contains("cursor"));
    EXPECT_EQ(call("/admin/shop/risk/list", Json{{"what", "cases"}, {"kind", 4}}).at("value").at("items").size(), 1u);

    EXPECT_EQ(keyOf(call("/admin/shop/risk/close", Json{{"caseid", "9001"}, {"state", 2}, {"note", "ok"}})),
              "verify.required");
    // The request that was only asked for a code has changed nothing yet; the case is still open.
    EXPECT_EQ(ops.riskCase(QStringLiteral("9001"))->state, 1);
    EXPECT_EQ(
        stepped("/admin/shop/risk/close", Json{{"caseid", "9001"}, {"state", 2}, {"note", "ok"}}).value("state", 0), 1);
    EXPECT_EQ(ops.riskCase(QStringLiteral("9001"))->handlerSn, kStaff);
    EXPECT_EQ(ops.riskCase(QStringLiteral("9001"))->note, QStringLiteral("ok"));

    // Lets a colleague win this case. The close below still goes through the code step, and only
    // then learns that it came too late.
    ops.closeFirstByOther(QStringLiteral("9002"));
    const Json lost = stepped("/admin/shop/risk/close", Json{{"caseid", "9002"}, {"state", 3}, {"note", "dup"}});
    EXPECT_EQ(keyOf(lost), "shop.conflict");
    // The handler stays the colleague, so the losing close did not write over the winner's.
    EXPECT_EQ(ops.riskCase(QStringLiteral("9002"))->handlerSn, QString::fromLatin1(peer::ShopOpsPeer::kOtherStaff));
    // Of the two open cases one was closed by kStaff and one by the colleague, which leaves 0.
    EXPECT_EQ(call("/admin/shop/ops/home", Json::object()).at("value").at("backlog").at("risk"), 0);
}

TEST_F(ShopOpsPeerTest, OrdersAreFoundByThreeKeysAndRevealedForAReasonBehindThePlan) {
    // Each body is one search on the single seeded order, so hits is 1 or 0. The start 31 hours
    // back finds it and a start at now does not, so the order was made in between. An empty number
    // finds nothing instead of everything.
    struct Case {
        Json body;
        size_t hits;
    } cases[] = {
        {Json{{"no", "7101"}}, 1},
        {Json{{"buyer_sn", toStd(kUser)}}, 1},
        {Json{{"merchantid", "3001"},
              {"state", 50},
              {"method", 2},
              {"risk_only", true},
              {"from_ms", now - 31 * 3600000LL}},
         1},
        {Json{{"merchantid", "3001"}, {"state", 30}}, 0},
        {Json{{"merchantid", "3001"}, {"from_ms", now}}, 0},
        {Json{{"no", ""}}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call("/admin/shop/order/search", c.body).at("value").at("items").size(), c.hits) << c.body.dump();
    }
    // The order number ends in the order's id, so 7101 serves the search by number and the detail
    // by id alike.
    EXPECT_TRUE(orderNo.endsWith(QStringLiteral("7101")));
    const Json detail = call("/admin/shop/order/detail", Json{{"merchantid", "3001"}, {"orderid", "7101"}}).at("value");
    EXPECT_EQ(detail.at("funds").at(0).at("escrow"), 1);
    EXPECT_EQ(detail.at("adjusts").size(), 1u);
    EXPECT_EQ(detail.at("invoice").at("has_file"), true);
    EXPECT_EQ(keyOf(call("/admin/shop/order/detail", Json{{"merchantid", "3001"}, {"orderid", "1"}})),
              "shop.not_found");

    const Json order{{"merchantid", "3001"}, {"orderid", "7101"}};
    Json noReason = order;
    noReason["reason"] = "";
    // The missing reason is reported before any code is asked for; otherwise this plain post would
    // answer verify.required.
    EXPECT_EQ(keyOf(call("/admin/shop/order/address", noReason)), "shop.reason_required");
    Json withReason = order;
    withReason["reason"] = "logistics";
    EXPECT_EQ(keyOf(call("/admin/shop/order/address", withReason, kQrOnly)), "system.permission_denied");
    // Now the section is there but still no act, and the same request moves from the refusal for
    // the section to the one for the act.
    ops.grant(kQrOnly, {QStringLiteral("orders")}, {});
    EXPECT_EQ(keyOf(call("/admin/shop/order/address", withReason, kQrOnly)), "shop.forbidden");
    // Uses up the hour's allowance exactly. Each round makes two posts, and all rounds succeed, so
    // the first post, which only asks for the code, does not count as a view.
    for (int i = 0; i < peer::ShopOpsPeer::kAddressViewsPerHour; ++i) {
        const Json shown = stepped("/admin/shop/order/address", withReason);
        ASSERT_EQ(shown.value("state", 0), 1) << i;
        EXPECT_EQ(shown.at("value").at("detail"), "12 Jalan Telawi");
    }
    EXPECT_EQ(keyOf(stepped("/admin/shop/order/address", withReason)), "shop.address_view_limit");
    // An hour, 3600000 ms, is enough to make viewing possible again.
    now += 3600000;
    EXPECT_EQ(stepped("/admin/shop/order/address", withReason).value("state", 0), 1);

    EXPECT_EQ(stepped("/admin/shop/order/invoice", withReason).at("value").at("tax_no"), "IG1234567");
    // With the code in the body from here on, the file is fetched by a single post, without
    // stepped.
    withReason["stepname"] = "totpcode";
    withReason["stepvalue"] = peer::AuthPeer::kDemoCode;
    EXPECT_EQ(keyOf(call("/admin/shop/order/invoice/file",
                         Json{{"merchantid", "3001"}, {"orderid", "7101"}, {"reason", "legal"}})),
              "verify.required");
    const peer::SealedReply file = reply("/admin/shop/order/invoice/file", withReason);
    // Checked before front() is used, which needs a blob to be there.
    ASSERT_EQ(file.blobs.size(), 1);
    EXPECT_TRUE(file.blobs.front().startsWith("%PDF-1.4\n"));
    EXPECT_TRUE(file.blobs.front().endsWith("%%EOF\n"));
    // The first body logged for this path is the post that was turned back for lack of a code,
    // reason "legal" and all, so refused attempts are kept in the log too.
    EXPECT_EQ(ops.bodies.value(QStringLiteral("/admin/shop/order/invoice/file")).first().dump(),
              R"({"merchantid":"3001","orderid":"7101","reason":"legal"})");

    const Json history = call("/admin/shop/store/qr_history", Json{{"merchantid", "3001"}}).at("value").at("items");
    EXPECT_EQ(history.size(), 2u);
    EXPECT_EQ(history.at(0).at("action"), 206);
}

}  // namespace
}  // namespace zk::test
