// The peer's store money by raw posts, on its own clock: who may read and
// export, a statements reply cut at its limit (the busy day alone longer than
// a reply of six), the monthly lines summing the days, export jobs moving
// through their states and their https links, and the points rules' versions
// and checks behind the staff plan.
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/shop_peer.h"
#include "peer/test_peer.h"
#include "core/text/big_int.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace zk::peer::shop_fund_peer_test {

// Calls the peer's sealed handlers directly with a hand-made session, so no socket or login is
// involved. post() finds the handler for a path, and stepped() wraps it for writes that first
// demand an authenticator code. The fund peer and the authenticator read the same clock member, so
// a test moves time forward by adding to it. Results are judged by the reply's key and value, and
// some tests also change settings on the shop, such as the reply limit, between posts.
const QString kStore = QStringLiteral("1001");
const QString kOwner = QString::fromLatin1(ShopMerchantPeer::kOwnerSn);
const QString kStaff = QStringLiteral("61000009");

// A reply without a key gives an empty string, which matches no expected key, so the comparison
// fails instead of throwing.
std::string key(const Json& reply) { return reply.value("key", std::string()); }
// Falls back to an empty object so that calls chained onto a refused reply still work and yield
// their defaults.
Json value(const Json& reply) { return reply.value("value", Json::object()); }

class ShopFundPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        shop.install(peer);
        // Set before seedDemo, so the demo data is laid down under the fixture's clock. The lambda
        // reads the member at each call, which is what lets a later "clock +=" take effect.
        shop.funds.nowMs = [this] { return clock; };
        admin.setStaff(kStaff, {});
        shop.funds.attach(&admin, &auth);
        shop.funds.seedDemo(kStore);
    }
    // Takes the body by value, so adding the store id leaves the caller's Json alone.
    // "/shop/m/fund/summary" gets merchantid 1001 and is looked up as
    // "/api/v1/shop/m/fund/summary"; "/admin/shop/points/get" gets no store id.
    Json post(const QString& path, Json body, const QString& sn = kOwner) {
        if (path.startsWith(QLatin1String("/shop/"))) body["merchantid"] = toStd(kStore);
        SealedCall call;
        call.body = body;
        call.session.sn = sn;
        call.request.path = QStringLiteral("/api/v1") + path;
        const SealedCallHandler handler = peer.sealedHandlerOf(call.request.path);
        EXPECT_TRUE(handler) << path.toStdString();
        // Calling an empty handler would throw, so an unknown path fails the check above and
        // returns an empty object.
        return handler ? handler(call).map : Json::object();
    }
    // A write answered through its plan: the plan first, then the authenticator code.
    Json stepped(const QString& path, Json body, const QString& sn) {
        // The first post must go without a code and be turned away; the second repeats the whole
        // body with the step added.
        EXPECT_EQ(key(post(path, body, sn)), "verify.required");
        body["stepname"] = "totpcode";
        body["stepvalue"] = AuthPeer::kDemoCode;
        return post(path, body, sn);
    }
    Json statements(const char* period, const QString& from, const QString& to) {
        return value(post(QStringLiteral("/shop/m/fund/statements"),
                          Json{{"period", period}, {"from", toStd(from)}, {"to", toStd(to)}}));
    }
    // Builds a day's period name, such as "D2024-03-12"; months are written "M2024-02".
    static QString d(const QDate& day) { return QLatin1Char('D') + day.toString(QStringLiteral("yyyy-MM-dd")); }

    // Noon local time on 15 March 2024. Other dates in the tests depend on it: the 16th is
    // tomorrow, and the busy day, the 12th, is three days back.
    qint64 clock = QDateTime(QDate(2024, 3, 15), QTime(12, 0)).toMSecsSinceEpoch();
    ShopPeer shop;
    TestPeer peer;
    AdminPeer admin;
    AuthPeer auth{[this] { return clock; }};
};

TEST_F(ShopFundPeerTest, OnlyFinanceStaffReadAndOnlyTheOwnerExports) {
    EXPECT_GE(value(post(QStringLiteral("/shop/m/fund/summary"), Json::object())).value("escrow", Json::array()).size(), 3u);
    EXPECT_EQ(value(post(QStringLiteral("/shop/m/fund/summary"), Json::object())).value("today", ""), "2024-03-15");
    EXPECT_EQ(key(post(QStringLiteral("/shop/m/fund/summary"), Json::object(), QStringLiteral("61000002"))), "shop.forbidden");
    shop.morders.addStaff(kStore, QStringLiteral("61000003"), {QStringLiteral("finance")});
    const Json asked{{"kind", 1}, {"from", "2024-03-01"}, {"to", "2024-03-15"}};
    EXPECT_TRUE(value(post(QStringLiteral("/shop/m/fund/exports"), Json::object(), QStringLiteral("61000003"))).contains("items"));
    // The finance role was enough to list exports just above, so this refusal concerns creating
    // one.
    EXPECT_EQ(key(post(QStringLiteral("/shop/m/fund/export"), asked, QStringLiteral("61000003"))), "shop.forbidden");
    EXPECT_EQ(key(post(QStringLiteral("/shop/m/fund/export"), Json{{"kind", 2}, {"from", "2024-03-01"}, {"to", "2024-03-15"}})),
              "shop.bad_request");
    // The range ends one day after the clock's today. Like the kind 2 request, it is refused
    // before any code is asked for, so a plain post is enough.
    EXPECT_EQ(key(post(QStringLiteral("/shop/m/fund/export"), Json{{"kind", 1}, {"from", "2024-03-01"}, {"to", "2024-03-16"}})),
              "shop.bad_request");
    // Switched last, because it turns away even the owner, whose summary was answered at the top
    // of this test.
    shop.featureOff = true;
    EXPECT_EQ(key(post(QStringLiteral("/shop/m/fund/summary"), Json::object())), "feature.off");
}

TEST_F(ShopFundPeerTest, ARepliesLinesStopAtTheLimitAndTheBusyDayAloneIsLongerThanAReplyOfSix) {
    const QDate busy = QDate(2024, 3, 12);
    const Json window = statements("D", d(busy.addDays(-30)), d(busy));
    EXPECT_TRUE(window.value("has_more", false));
    ASSERT_TRUE(window.value("items", Json::array()).size() > 0);
    // Lines come newest first, so the window's last day leads the reply.
    EXPECT_EQ(window["items"][0].value("period", ""), d(busy).toStdString());
    // With room for six lines, all six belong to one day. A cut can therefore fall inside a day,
    // and going on from the day before would skip the rest of it.
    shop.funds.replyLines = 6;
    const Json cut = statements("D", d(busy.addDays(-30)), d(busy));
    EXPECT_TRUE(cut.value("truncated", false));
    ASSERT_EQ(cut["items"].size(), 6u);
    for (const Json& line : cut["items"]) EXPECT_EQ(line.value("period", ""), d(busy).toStdString());
    // Raised again so that February's daily lines arrive whole; a cut list would make their sum
    // too small.
    shop.funds.replyLines = 1000;
    // A month's line sums its days exactly, the 18-decimal coin too.
    const Json month = statements("M", QStringLiteral("M2024-02"), QStringLiteral("M2024-02"));
    const Json february = statements("D", d(QDate(2024, 2, 1)), d(QDate(2024, 2, 29)));
    // The default is true, so a reply lacking the field fails too.
    EXPECT_FALSE(february.value("truncated", true));
    // Amounts with 18 decimals outgrow 64 bits quickly: ten coins are 10^19 units, above the
    // signed limit of about 9.22 * 10^18.
    BigInt days = 0, summed = 0;
    for (const Json& line : february["items"])
        if (line.value("asset", "") == "1:0") days += *parseBigInt(QString::fromStdString(line.value("paid", "")));
    for (const Json& line : month["items"])
        if (line.value("asset", "") == "1:0") {
            summed += *parseBigInt(QString::fromStdString(line.value("paid", "")));
            EXPECT_EQ(line.value("decimals", 0), 18);
        }
    // Without this, two empty sums would agree at 0 and prove nothing.
    EXPECT_GT(days, 0);
    EXPECT_EQ(summed, days);
    EXPECT_EQ(key(post(QStringLiteral("/shop/m/fund/statements"), Json{{"period", "D"}, {"from", "M2024-02"}, {"to", "M2024-02"}})),
              "shop.bad_request");
}

TEST_F(ShopFundPeerTest, AnExportIsQueuedThenPreparedThenReadyWithAnHttpsLinkThenExpired) {
    const Json done = stepped(QStringLiteral("/shop/m/fund/export"), Json{{"kind", 3}, {"from", "2024-02-15"}, {"to", "2024-03-15"}}, kOwner);
    ASSERT_GE(done.value("state", 0), 1) << done.dump();
    const std::string id = value(done).value("exportid", "");
    // Lists the jobs again at each call, so it sees the state at the current clock. It returns 0
    // for a job not in the list, which no check here expects.
    const auto state = [&] {
        const Json jobs = value(post(QStringLiteral("/shop/m/fund/exports"), Json::object()));
        for (const Json& job : jobs["items"])
            if (job.value("exportid", "") == id) return job.value("state", 0);
        return 0;
    };
    EXPECT_EQ(state(), 1);
    EXPECT_EQ(key(post(QStringLiteral("/shop/m/fund/export/get"), Json{{"exportid", id}})), "shop.not_found");
    // Moves by exactly the queue time, so the next state must already hold at the boundary itself.
    clock += ShopFundPeer::kQueuedMs;
    EXPECT_EQ(state(), 2);
    clock += ShopFundPeer::kPrepareMs;
    EXPECT_EQ(state(), 3);
    const std::string url = value(post(QStringLiteral("/shop/m/fund/export/get"), Json{{"exportid", id}})).value("url", "");
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
    clock += ShopFundPeer::kReadyMs;
    // An expired job stays in the list with state 5, but asking for its link now gives the same
    // answer as before it was ready.
    EXPECT_EQ(state(), 5);
    EXPECT_EQ(key(post(QStringLiteral("/shop/m/fund/export/get"), Json{{"exportid", id}})), "shop.not_found");
}

TEST_F(ShopFundPeerTest, PointsRulesKeepAVersionAndRefuseWhatNoStoreCouldMatch) {
    const Json got = value(post(QStringLiteral("/admin/shop/points/get"), Json::object(), kStaff));
    ASSERT_EQ(got["rules"].size(), 2u);
    EXPECT_EQ(got.value("version", ""), "1");
    EXPECT_EQ(key(post(QStringLiteral("/admin/shop/points/get"), Json::object(), QStringLiteral("61000002"))),
              "system.permission_denied");
    const Json rule{{"asset", "PTS"}, {"kinds", Json::array({1})}, {"countries", Json::array({"MY"})}};
    // The rows try an asset the peer refuses, no kinds, kind 4 and country "ZZ". Unlike the
    // export's checks, these come after the authenticator code, hence stepped().
    for (const Json& bad : {Json{{"asset", "GEM"}, {"kinds", Json::array({1})}, {"countries", Json::array()}},
                            Json{{"asset", "PTS"}, {"kinds", Json::array()}, {"countries", Json::array()}},
                            Json{{"asset", "PTS"}, {"kinds", Json::array({4})}, {"countries", Json::array()}},
                            Json{{"asset", "PTS"}, {"kinds", Json::array({1})}, {"countries", Json::array({"ZZ"})}}})
        EXPECT_EQ(key(stepped(QStringLiteral("/admin/shop/points/save"), Json{{"rules", Json::array({bad})}, {"version", "1"}}, kStaff)),
                  "shop.bad_points_rule")
            << bad.dump();
    // Still sends version "1" and is accepted, which shows that the four refused saves did not
    // raise it.
    const Json saved = stepped(QStringLiteral("/admin/shop/points/save"), Json{{"rules", Json::array({rule})}, {"version", "1"}}, kStaff);
    EXPECT_EQ(value(saved).value("version", ""), "2");
    // Version "1" is stale after the save above, so this empty list must not replace the stored
    // rule.
    EXPECT_EQ(key(stepped(QStringLiteral("/admin/shop/points/save"), Json{{"rules", Json::array()}, {"version", "1"}}, kStaff)),
              "shop.conflict");
    ASSERT_EQ(shop.funds.pointsRules.size(), 1);
    EXPECT_EQ(shop.funds.pointsRules[0], rule);
}

}  // namespace zk::peer::shop_fund_peer_test
