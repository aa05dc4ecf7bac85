/*
 * Checks the route guards one at a time by calling redirect() directly: getting the same location
 * back means the page may open, and another location is where the user is sent instead. The guards
 * take no state as arguments; they read the session given to AppPages, the FeatureGate in the
 * registry and bootState(), so each test sets these before it asks. The functions that map routes
 * to features and choose a fallback page are called the same way. Only the route tracker needs a
 * real Router, built over a small tree of its own.
 */
#include "routing/app_pages.h"
#include "routing/boot_state.h"
#include "routing/guards.h"
#include "routing/route_features.h"
#include "routing/routes.h"
#include "core/feature_gate/feature_gate.h"
#include "core/net/session_gateway.h"
#include "core/registry.h"
#include "core/router/router.h"

#include <gtest/gtest.h>

#include "support/fake_session.h"
#include "support/test_util.h"

namespace zk {
namespace {

// Only the signed-in flag matters to the guards.
using FakeSession = test::SignedInFlagSession;

class GuardsTest : public ::testing::Test {
protected:
    void SetUp() override { AppPages::setSession(&session); }
    void TearDown() override {
        Registry::instance().clear();
    }
    // Registers a gate whose server snapshot has these flags and units.
    void useFeatures(const Json& features, const Json& units) {
        FeatureGateSources src;
        Json answer = {{"rev", 1}, {"features", features}, {"units", units}};
        // Captured by value, since the gate calls this after the local answer may be gone.
        src.fetch = [answer](QString, qint64) -> QCoro::Task<Result> {
            co_return Result::fromMap(Json{{"state", 1}, {"value", answer}});
        };
        src.installedBuild = []() -> QCoro::Task<qint64> { co_return 7; };
        src.cache = FeatureCache{[] { return std::optional<Json>(); }, [](const Json&) {}};
        auto* gate = Registry::instance().put(std::make_unique<FeatureGate>(src), {}, true);
        // Waiting for both steps matters, because a guard asked earlier would decide without the
        // fetched flags.
        test::await(gate->init());
        test::await(gate->reload());
    }
    FakeSession session;
};

TEST_F(GuardsTest, BootGateHoldsFirstDeepLinkOnly) {
    BootGate gate;
    EXPECT_EQ(gate.redirect(QStringLiteral("/news_detail?id=5")), QStringLiteral("/news_detail?id=5"));  // not armed
    bootState().bootGateArmed = true;
    // These pass even while the gate is armed. The splash page has to, or the gate would redirect
    // it to itself; its query makes no difference.
    for (const char* pass : {"", "/", "/splash", "/splash?x=1"}) {
        EXPECT_EQ(gate.redirect(QString::fromUtf8(pass)), QString::fromUtf8(pass)) << pass;
    }
    EXPECT_EQ(gate.redirect(QStringLiteral("/news_detail?id=5")), QStringLiteral("/splash"));
    EXPECT_EQ(gate.redirect(QStringLiteral("/balance")), QStringLiteral("/splash"));
    EXPECT_EQ(bootState().bootDeepLink, QStringLiteral("/news_detail?id=5"));
    bootState().bootGateReleased = true;
    EXPECT_EQ(gate.redirect(QStringLiteral("/main/wallet")), QStringLiteral("/main/wallet"));
    // Taking the link hands it over and clears it, so it can be followed only once. It is still
    // the first one, not "/balance".
    EXPECT_EQ(bootState().takeDeepLink(), QStringLiteral("/news_detail?id=5"));
    EXPECT_FALSE(bootState().bootDeepLink);
}

TEST_F(GuardsTest, SignInGuards) {
    // The listed paths stay open to guests. They are compared without the query, so
    // "/main/system?x=1" passes.
    EnsureAuthMiddleware mainGuard({QStringLiteral("/main/system"), QStringLiteral("/main/scan_result")});
    EnsureAuthMiddleware plain;
    EnsureNotAuthedMiddleware notAuthed;
    EXPECT_EQ(mainGuard.redirect(QStringLiteral("/main/system?x=1")), QStringLiteral("/main/system?x=1"));
    EXPECT_EQ(plain.redirect(QStringLiteral("/balance")), QStringLiteral("/guide/login?then=%2Fbalance"));
    EXPECT_EQ(plain.redirect(QStringLiteral("/main/wallet_send?a=1")),
              QStringLiteral("/guide/login?then=%2Fmain%2Fwallet_send%3Fa%3D1"));
    // An empty location falls back to the home page as the place to go after signing in.
    EXPECT_EQ(plain.redirect(QString()), QStringLiteral("/guide/login?then=%2Fhome"));
    EXPECT_EQ(notAuthed.redirect(QStringLiteral("/guide/login")), QStringLiteral("/guide/login"));
    session.loggedIn = true;
    EXPECT_EQ(plain.redirect(QStringLiteral("/balance")), QStringLiteral("/balance"));
    EXPECT_EQ(notAuthed.redirect(QStringLiteral("/guide/login")), QStringLiteral("/home"));
    EXPECT_EQ(notAuthed.redirect(QStringLiteral("/guest")), QStringLiteral("/home"));
    // While the shell is switching, both guards stand aside: a signed-in user may stay on the
    // guest page, and below a signed-out one isn't sent to the login.
    bootState().shellSwitching = true;
    EXPECT_EQ(notAuthed.redirect(QStringLiteral("/guest")), QStringLiteral("/guest"));
    session.loggedIn = false;
    EXPECT_EQ(plain.redirect(QStringLiteral("/balance")), QStringLiteral("/balance"));
}

TEST_F(GuardsTest, FeatureOfRoute) {
    // A null feature means the route needs none. Matching respects path segments: "/balance/x"
    // belongs to balance, but "/balances" does not.
    struct Case {
        const char* location;
        const char* feature;
    } cases[] = {
        {"/balance_methods_qr?x=1", "balance"}, {"/main/wallet_send", "wallet"}, {"/im/chat", "unit:im"},
        {"/guest_scan", "shop_preview"},        {"/balance/x", "balance"},       {"/balances", nullptr},
        {"/pay/pay_home", nullptr},             {"/home", nullptr},
    };
    for (const auto& c : cases) {
        auto f = RouteFeatures::featureOfRoute(QString::fromUtf8(c.location));
        if (c.feature) {
            EXPECT_EQ(f, QString::fromUtf8(c.feature)) << c.location;
        } else {
            EXPECT_FALSE(f) << c.location;
        }
    }
    // A route can depend on several features. The comparison is ordered, so wallet_login has to
    // come before wallet.
    EXPECT_EQ(RouteFeatures::featureKeysOfRoute(QStringLiteral("/guide/wallet_login_local")),
              (QStringList{QStringLiteral("wallet_login"), QStringLiteral("wallet")}));
    EXPECT_TRUE(RouteFeatures::featureKeysOfRoute(QStringLiteral("/home")).isEmpty());
}

TEST_F(GuardsTest, FeatureGuardRedirectsByUnit) {
    useFeatures(Json{{"shop_preview", true}, {"wallet", false}}, Json{{"shop", false}, {"wallet", true}});
    FeatureRouteGuard shop({QStringLiteral("shop_preview")});
    // shop_preview needs the shop unit, which is off.
    EXPECT_EQ(shop.redirect(QStringLiteral("/shop/home")), QStringLiteral("/feature_off?why=domain"));
    FeatureRouteGuard wallet({QStringLiteral("wallet")});
    EXPECT_EQ(wallet.redirect(QStringLiteral("/main/wallet")), QStringLiteral("/feature_off"));
    // The answer above doesn't mention balance at all, and that alone doesn't close the route.
    FeatureRouteGuard on({QStringLiteral("balance")});
    EXPECT_EQ(on.redirect(QStringLiteral("/balance")), QStringLiteral("/balance"));
}

TEST_F(GuardsTest, GatingAddsGuardsOnlyWhereKeysAre) {
    // Builds an entry with only its own path segment. Features are looked up by the joined path,
    // so "/wallet_send" under "/main" is treated as "/main/wallet_send".
    auto leaf = [](const char* n) {
        auto e = std::make_shared<RouteEntry>();
        e->name = QString::fromUtf8(n);
        return e;
    };
    auto home = leaf("/home");
    home->children = {leaf("/dashboard")};
    auto main = leaf("/main");
    main->children = {leaf("/system"), leaf("/wallet_send")};
    auto root = leaf("/");
    root->children = {home, main, leaf("/balance")};
    auto gated = RouteFeatures::gateFeatureRoutes({root});
    ASSERT_EQ(gated.size(), 1u);
    // Adding a guard replaces the entry and its ancestors with new ones, while branches without
    // features are shared with the input. The root and "/main" therefore change identity, but
    // "/home" and "/main/system" don't.
    EXPECT_NE(gated[0], root);
    EXPECT_EQ(gated[0]->children[0], home);  // untouched branch stays the same entry
    EXPECT_NE(gated[0]->children[1], main);
    EXPECT_EQ(gated[0]->children[1]->children[0], main->children[0]);
    // Stops here if the guard is absent, because the next line reads the first element.
    ASSERT_EQ(gated[0]->children[1]->children[1]->guards.size(), 1u);
    auto* g = dynamic_cast<FeatureRouteGuard*>(gated[0]->children[1]->children[1]->guards[0].get());
    ASSERT_TRUE(g);
    EXPECT_EQ(g->keys(), QStringList{QStringLiteral("wallet")});
    EXPECT_EQ(gated[0]->children[2]->guards.size(), 1u);
}

TEST_F(GuardsTest, OffAllTarget) {
    useFeatures(Json{{"shop_preview", true}, {"wallet", false}}, Json::object());
    session.loggedIn = true;
    // A page is kept if the account may still be on it; otherwise the fallback is the home page
    // when signed in and the guest page when signed out. The guest page itself is no place for a
    // signed-in account.
    EXPECT_EQ(offAllTarget(QStringLiteral("/guest")), QStringLiteral("/home"));
    EXPECT_EQ(offAllTarget(QStringLiteral("/main/wallet")), QStringLiteral("/home"));
    EXPECT_EQ(offAllTarget(QStringLiteral("/main/settings")), QStringLiteral("/main/settings"));
    session.loggedIn = false;
    // The shop_preview flag is on here, yet a signed-out user is still moved off this page.
    EXPECT_EQ(offAllTarget(QStringLiteral("/shop/home")), QStringLiteral("/guest"));
    EXPECT_EQ(offAllTarget(QStringLiteral("/main/settings")), QStringLiteral("/guest"));
    EXPECT_EQ(offAllTarget(QStringLiteral("/guide/registrar")), QStringLiteral("/guide/registrar"));
}

TEST_F(GuardsTest, RouteTrackerRemembersPrevious) {
    auto root = std::make_shared<RouteEntry>();
    root->name = QStringLiteral("/");
    for (const char* n : {"/a", "/b"}) {
        auto e = std::make_shared<RouteEntry>();
        e->name = QString::fromUtf8(n);
        root->children.push_back(e);
    }
    // Shared with the guard, so the test can read what the guard recorded.
    auto tracker = std::make_shared<RouteTracker>();
    root->guards.push_back(std::make_shared<GlobalRouteTracker>(tracker));
    Router router(root, Registry::instance());
    Registry::instance().bind<Router>(&router);
    auto& t = *tracker;
    router.open(QStringLiteral("/a?x=1"));
    router.open(QStringLiteral("/b"));  // the tracker sees "/a" on top while "/b" resolves
    router.open(QStringLiteral("/b?y=2"));
    router.open(QStringLiteral("/b"));  // the same page with another query is no move
    // The tracker runs one step behind, as it records the page on top while the next one resolves.
    // Opening "/b?y=2" is what makes "/b" current and "/a" previous; the last open sees "/b?y=2"
    // on top, which without its query is still "/b".
    EXPECT_EQ(t.current().get(), QStringLiteral("/b"));
    EXPECT_EQ(t.previous().get(), QStringLiteral("/a"));
    // Updating by hand with "/b" already current must not push "/b" into previous.
    t.updateRoute();
    EXPECT_EQ(t.previous().get(), QStringLiteral("/a"));
}

}  // namespace
}  // namespace zk
