/*
 * Checks how counts of pending staff work are parsed, tied to admin pages and kept up to date. The
 * first tests feed literal JSON to free functions; the later ones drive AdminPendingService
 * through a fake transport. There the session, the foreground flag and the clock belong to the
 * fixture, and the service holds pointers to them, so a test changes one and calls refresh again.
 * The number of requests that reached the peer tells a throttled or refused refresh from one that
 * was sent.
 */
#include "core/net/net_test_doubles.h"
#include "repositories/staff/admin/admin_repository.h"
#include "services/staff/pending/admin_pending_service.h"

namespace zk::test {

namespace admin_pending_test_detail {

// The tests change these fields between calls to switch the account or take the staff role away.
// Role 1 by default makes the session staff.
class FakeStaff : public AdminPendingSession {
public:
    QString activeSn() const override { return sn; }
    QList<int> roles() const override { return roleList; }
    QString sn = QStringLiteral("1000000000000000001");
    QList<int> roleList{1};
};

using Counts = QMap<QString, int>;

// State 1 marks a successful reply; the failure test sends state -1 with a code and a message
// instead.
Json countsReply(const Json& value) { return Json{{"state", 1}, {"value", value}}; }


TEST(AdminPendingCounts, ParsesItemsByTheirRules) {
    struct Case {
        const char* name;
        const char* value;
        Counts counts;
    };
    // A kind whose count does not come out above zero gets no entry at all, rather than an entry
    // of 0. In the huge case 1e300 fits no 64-bit integer either, so it has to be limited before
    // it is converted, and the sum must not wrap: the result stays at the int maximum.
    const std::vector<Case> cases = {
        {"repeated kind adds up, numeric text included",
         R"([{"route":"flow_todo","count":2},{"route":"flow_todo","count":"3"}])", {{"flow_todo", 5}}},
        {"map with items", R"({"items":[{"route":"sys_devices","count":1}]})", {{"sys_devices", 1}}},
        {"zero, negative and unknown kinds left out",
         R"([{"route":"flow_todo","count":0},{"route":"sys_breaker","count":-2},{"route":"/admin/flow/todo","count":4},
            {"route":"nope","count":9},{"route":"balance_recon","count":1}])",
         {{"balance_recon", 1}}},
        {"fraction truncated", R"([{"route":"ugc_emergency","count":2.9}])", {{"ugc_emergency", 2}}},
        {"non-numeric text and other types count 0",
         R"([{"route":"flow_todo","count":"many"},{"route":"flow_todo","count":true},{"route":"flow_todo"}])", {}},
        {"malformed items skipped",
         R"([1,"flow_todo",null,[],{"count":3},{"route":"shop_qr_pending","count":1}])", {{"shop_qr_pending", 1}}},
        {"huge counts saturate",
         R"([{"route":"flow_todo","count":9223372036854775807},{"route":"flow_todo","count":1e300}])",
         {{"flow_todo", std::numeric_limits<int>::max()}}},
        {"empty list", "[]", {}},
        {"map without a list", R"({"items":{"route":"flow_todo","count":1}})", {}},
        {"scalar", R"("flow_todo")", {}},
        {"null", "null", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseAdminPendingCounts(Json::parse(c.value)), c.counts);
    }
}

TEST(AdminPendingCounts, PushRoutesLabelsIconsAndRoutes) {
    // The route field is read for the kind "pending" and must hold a known kind, not a page path.
    // admin_device and balance_recon_alert map by themselves, while flow_todo sent as the push's
    // own kind maps to nothing.
    const std::vector<std::pair<const char*, std::optional<QString>>> pushes = {
        {R"({"kind":"pending","route":"shop_qr_pending"})", QStringLiteral("shop_qr_pending")},
        {R"({"kind":"pending","route":"/admin/shop_ops"})", std::nullopt},
        {R"({"kind":"pending"})", std::nullopt},
        {R"({"kind":"admin_device"})", QStringLiteral("sys_devices")},
        {R"({"kind":"balance_recon_alert"})", QStringLiteral("balance_recon")},
        {R"({"kind":"flow_todo"})", std::nullopt},
        {R"({})", std::nullopt},
        {R"([])", std::nullopt},
    };
    for (const auto& [data, kind] : pushes) EXPECT_EQ(adminPendingPushRoute(Json::parse(data)), kind) << data;

    // The label key is not simply admin_pending_ plus the kind: shop_qr_pending loses its ending.
    // An unknown kind is returned as its own label and shares the icon of flow_todo.
    EXPECT_EQ(adminPendingLabel("sys_breaker"), QStringLiteral("admin_pending_sys_breaker"));
    EXPECT_EQ(adminPendingLabel("shop_qr_pending"), QStringLiteral("admin_pending_shop_qr"));
    EXPECT_EQ(adminPendingLabel("other"), QStringLiteral("other"));
    EXPECT_EQ(adminPendingIcon("shop_qr_pending"), QStringLiteral("qr_code"));
    EXPECT_EQ(adminPendingIcon("other"), adminPendingIcon("flow_todo"));

    // The whole page path has to match: a bare kind, no route, or a path with a query string is
    // not found.
    EXPECT_TRUE(AdminPendingService::hasRoute(QStringLiteral("/admin/sys/devices")));
    EXPECT_FALSE(AdminPendingService::hasRoute(QStringLiteral("sys_devices")));
    EXPECT_FALSE(AdminPendingService::hasRoute(std::nullopt));
    EXPECT_FALSE(AdminPendingService::hasRoute(QStringLiteral("/admin/sys/devices?x=1")));
    // Every kind of the table has its page.
    for (const AdminPendingKind& k : adminPendingKinds()) EXPECT_TRUE(adminPendingRoute(QLatin1String(k.kind))) << k.kind;
    EXPECT_EQ(adminPendingRoute(QStringLiteral("shop_qr_pending")), RouteId::adminShopOps);
    EXPECT_EQ(adminPendingRoute(QStringLiteral("other")), std::nullopt);
}

class AdminPendingServiceTest : public TransportFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp returns from that function alone; this macro also
        // stops here, before provider is used.
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        repo = std::make_unique<AdminRepository>(provider.get());
        service = std::make_unique<AdminPendingService>(repo.get(), &staff, &foreground, &clock);
        service->onInit();
        reply(Json::parse(R"([{"route":"flow_todo","count":2},{"route":"shop_qr_pending","count":3}])"));
    }
    void TearDown() override {
        // The service goes first, before the base fixture takes down the transport its requests
        // run through.
        service.reset();
        TransportFixture::TearDown();
    }
    // A later call replaces the answer, so a test can change what the next request receives.
    void reply(const Json& value) { peer.on(kPath, sealedJsonReply(countsReply(value))); }
    int fetches() const { return peer.countFor(kPath); }
    void refresh(bool force = false) { zk::test::await(service->refresh(force)); }

    const QString kPath = QStringLiteral("/api/v1/admin/pending/counts");
    FakeStaff staff;
    Rx<bool> foreground{true};
    test::ManualClock clock{1'000'000};
    std::unique_ptr<AdminRepository> repo;
    std::unique_ptr<AdminPendingService> service;
};

TEST_F(AdminPendingServiceTest, StaffRoles) {
    // Roles 1, 2, 10 and 16 each make an account staff; 0, 3, 9 and 17 do not.
    const std::vector<std::pair<QList<int>, bool>> cases = {
        {{1}, true}, {{2}, true}, {{10}, true}, {{16}, true}, {{3, 9}, false}, {{17}, false}, {{0, 9, 3}, false}, {{}, false}};
    for (const auto& [roles, isStaff] : cases) {
        staff.roleList = roles;
        EXPECT_EQ(service->staff(), isStaff);
    }
    staff.roleList = {1};
    // Without an account number even role 1 is not staff.
    staff.sn.clear();
    EXPECT_FALSE(service->staff());
}

TEST_F(AdminPendingServiceTest, FetchesSilentlyWithAnEmptyMapAndSumsCounts) {
    refresh();
    ASSERT_EQ(fetches(), 1);
    EXPECT_EQ(FakeSealer::open(peer.requests().last().body, FakeSession::kKey), QByteArray("{}"));
    EXPECT_EQ(service->counts().get(), (Counts{{"flow_todo", 2}, {"shop_qr_pending", 3}}));
    // With no argument countOf gives the flow_todo count, 2, while total adds both kinds: 2 + 3 =
    // 5.
    EXPECT_EQ(service->countOf(), 2);
    EXPECT_EQ(service->total(), 5);
    // A page path is looked up through its kind: /admin/shop_ops is the page of shop_qr_pending.
    EXPECT_EQ(service->countOfRoute("/admin/shop_ops"), 3);
    EXPECT_EQ(service->countOfRoute("/admin/sys/devices"), 0);

    peer.on(kPath, sealedJsonReply(Json{{"state", -1}, {"code", 1000}, {"message", "down"}}));
    refresh(true);
    EXPECT_TRUE(toasts.isEmpty());  // silent
    EXPECT_EQ(service->total(), 5);  // a failure keeps the counts
}

TEST_F(AdminPendingServiceTest, ThrottleAndForce) {
    refresh();
    // One millisecond short of the 15 s window, so the next refresh sends nothing.
    clock.advance(14'999);
    refresh();
    EXPECT_EQ(fetches(), 1);
    refresh(true);
    EXPECT_EQ(fetches(), 2);  // forced: always
    // The window runs from the forced fetch, which therefore resets the throttle as well as
    // passing it.
    clock.advance(15'000);
    refresh();
    EXPECT_EQ(fetches(), 3);  // 15 s after the forced one
    // The time since the last fetch is now negative. It has to count as due, or refreshing would
    // stop until the clock caught up.
    clock.setWall(clock.nowMs() - 3'600'000);       // clock set back an hour
    refresh();
    EXPECT_EQ(fetches(), 4);
}

TEST_F(AdminPendingServiceTest, NonStaffNeverFetchAndLoseTheirCounts) {
    refresh();
    ASSERT_EQ(service->total(), 5);
    staff.roleList = {3, 9};
    // Force does not pass the role check: no request goes out, but the counts already held are
    // cleared.
    refresh(true);
    EXPECT_EQ(fetches(), 1);
    EXPECT_TRUE(service->counts().get().isEmpty());
}

TEST_F(AdminPendingServiceTest, NotifiesOnlyWhenTheCountsChange) {
    int changes = 0;
    QObject ctx;
    service->counts().changes(&ctx, [&changes](const Counts&) { ++changes; });
    refresh(true);
    // Going from the empty map to the first counts is one change, though two kinds arrived.
    EXPECT_EQ(changes, 1);
    refresh(true);  // the same counts
    EXPECT_EQ(changes, 1);
    reply(Json::parse(R"([{"route":"flow_todo","count":2},{"route":"shop_qr_pending","count":4}])"));
    refresh(true);
    EXPECT_EQ(changes, 2);
    reply(Json::array());
    refresh(true);  // an empty reply clears
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(service->counts().get().isEmpty());
}

TEST_F(AdminPendingServiceTest, RepliesOfAnOlderContextAreDropped) {
    auto pending = service->refresh(true);
    // The request is already under way here, so its reply belongs to the session before the call
    // and must not fill the new one.
    service->forSession();
    zk::test::await(std::move(pending));
    EXPECT_EQ(fetches(), 1);
    EXPECT_TRUE(service->counts().get().isEmpty());

    refresh();  // forSession forgot the last fetch: due at once
    EXPECT_EQ(fetches(), 2);
    EXPECT_EQ(service->total(), 5);

    auto switched = service->refresh(true);
    // The account changes without forSession, so the service has to notice the new number itself
    // when the reply comes. An empty list, if applied, would bring the total to 0.
    staff.sn = QStringLiteral("1000000000000000002");
    reply(Json::array());
    zk::test::await(std::move(switched));
    EXPECT_EQ(service->total(), 5);  // the other account's reply did not apply

    service->forSession();
    EXPECT_TRUE(service->counts().get().isEmpty());
}

TEST_F(AdminPendingServiceTest, ComingToTheForegroundRefreshesWithinTheThrottle) {
    // The flag starts as true, so it must go down first for the next set to be a change.
    foreground.set(false);
    foreground.set(true);
    // Setting the flag hands back nothing to await, so the event loop runs until the counts
    // arrive.
    ASSERT_TRUE(spinUntil([this] { return service->total() == 5; }));
    EXPECT_EQ(fetches(), 1);

    foreground.set(false);
    foreground.set(true);  // within 15 s: throttled
    // The throttle has run out by now, so it cannot be what holds back a fetch on the next line.
    clock.advance(15'000);
    foreground.set(true);  // no change of state: nothing
    QCoreApplication::processEvents();
    EXPECT_EQ(fetches(), 1);

    foreground.set(false);
    foreground.set(true);
    EXPECT_TRUE(spinUntil([this] { return fetches() == 2; }));

    // After closing, the service no longer follows the flag; the clock moves on so that the
    // throttle is not the reason.
    service->onClose();
    clock.advance(15'000);
    foreground.set(false);
    foreground.set(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(fetches(), 2);
}

}  // namespace admin_pending_test_detail

}  // namespace zk::test
