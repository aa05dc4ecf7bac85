/*
 * Builds the app's own route tree, drives a Router over it and checks where each location ends up
 * once the guards have run. The fixture hands AppPages a session that can be altered mid-test,
 * makes the router from the first entry of AppPages::routes() and binds it in the registry. A
 * typical test loads feature flags, sets the sign-in flag and roles, then compares the landing
 * place with the expected one. Guards read the session and feature state when a page is opened, so
 * both must be set before the call they should affect.
 */
#include "routing/boot_state.h"
#include "routing/guards.h"
#include "routing/route_features.h"
#include "routing/routes.h"
#include "routing/app_pages.h"
#include "core/feature_gate/feature_gate.h"
#include "core/net/session_gateway.h"
#include "core/registry.h"
#include "core/router/router.h"

#include <gtest/gtest.h>

#include "support/fake_session.h"
#include "support/test_util.h"

namespace zk {
namespace {

using SignedIn = test::SignedInFlagSession;

// Counts guards of one type in an entry and, by recursion, everything below it. A guard on a
// parent counts once, however many children it covers, so the result is a number of guards and not
// of guarded pages. The type name has to match exactly.
int countGuards(const RouteEntry& e, const char* type) {
    int n = 0;
    for (const auto& g : e.guards) n += g->typeName() == QLatin1String(type) ? 1 : 0;
    for (const auto& c : e.children) n += countGuards(*c, type);
    return n;
}

class AppPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppPages::setSession(&session);
        router = std::make_unique<Router>(AppPages::routes().front(), Registry::instance());
        // The registry gets a plain pointer and the fixture's unique_ptr keeps ownership. Free
        // functions that are handed no router, such as goShell, can then act on this one.
        Registry::instance().bind<Router>(router.get());
    }
    // The router goes first, while the registry it was built with still has its contents. Nothing
    // may look the router up between the two steps.
    void TearDown() override {
        router.reset();
        Registry::instance().clear();
    }
    // Installs a FeatureGate whose server answer is fixed to these flags and units. The registry
    // takes ownership and gate is only a borrowed pointer.
    void useFeatures(const Json& features, const Json& units) {
        FeatureGateSources src;
        Json answer = {{"rev", 1}, {"features", features}, {"units", units}};
        // The answer is captured by value because the gate keeps this function after useFeatures
        // has returned. A coroutine lambda reads its captures from the closure object and not from
        // its own frame, so that object has to outlive a running task.
        src.fetch = [answer](QString, qint64) -> QCoro::Task<Result> {
            co_return Result::fromMap(Json{{"state", 1}, {"value", answer}});
        };
        src.installedBuild = []() -> QCoro::Task<qint64> { co_return 1; };
        // Reading the cache finds nothing and writing it does nothing, so no flags carry over from
        // an earlier test.
        src.cache = FeatureCache{[] { return std::optional<Json>(); }, [](const Json&) {}};
        auto* gate = Registry::instance().put(std::make_unique<FeatureGate>(src), {}, true);
        // Both tasks are awaited in turn, so the fetched flags are in place before the caller
        // opens a page.
        test::await(gate->init());
        test::await(gate->reload());
    }
    // Replaces the whole stack and returns where the router came to rest, which differs from the
    // argument when a guard redirects. Calls therefore don't build up depth.
    QString open(const char* location) {
        router->replaceAll(QString::fromUtf8(location));
        return router->currentLocation();
    }
    // AppPages holds the address of this object, so changing its fields takes effect at the next
    // redirect without another setSession.
    SignedIn session;
    std::unique_ptr<Router> router;
};

TEST_F(AppPagesTest, TreeShapeAndFeatureGuards) {
    const QStringList paths = AppPages::allPaths();
    EXPECT_EQ(paths.size(), 164);
    // Only direct children of the root are counted here, while the 164 above takes in nested pages
    // too. Adding a nested route changes the first number but not this one.
    EXPECT_EQ(AppPages::root().children.size(), 93u);
    EXPECT_EQ(QSet<QString>(paths.begin(), paths.end()).size(), paths.size());
    EXPECT_EQ(countGuards(AppPages::root(), "FeatureRouteGuard"), 90);
    EXPECT_EQ(paths.indexOf(QStringLiteral("/splash")), 1);
    EXPECT_TRUE(paths.contains(QStringLiteral("/main/device_info")));
    EXPECT_TRUE(paths.contains(QStringLiteral("/admin/shop_library")));
    // The two title checks differ: the web page has a key that is empty, while the splash page has
    // no key at all. An empty optional would not compare equal to QString().
    EXPECT_EQ(AppPages::titleKeyOf(QStringLiteral("/web")), QString());
    EXPECT_FALSE(AppPages::titleKeyOf(QStringLiteral("/splash")));
    EXPECT_EQ(AppPages::titleKeyOf(QStringLiteral("/pay/pay_bill")), QStringLiteral("balance_bill_title"));
}

// Every route code names is in the tree, under the path the table gives it.
TEST_F(AppPagesTest, EveryNamedRouteIsInTheTree) {
    const QStringList paths = AppPages::allPaths();
    QSet<QString> seen;
    // The cast relies on the ids running from 0 to kRouteIdCount - 1 without gaps.
    for (int i = 0; i < kRouteIdCount; ++i) {
        const QString path = routePath(static_cast<RouteId>(i));
        EXPECT_TRUE(paths.contains(path)) << i << " " << path.toStdString();
        EXPECT_FALSE(seen.contains(path)) << "two ids for " << path.toStdString();
        seen.insert(path);
    }
    EXPECT_EQ(routePath(RouteId::mainDeviceInfo), QStringLiteral("/main/device_info"));
    // And every route of the tree has an id, found back from its path.
    EXPECT_EQ(seen.size(), paths.size());
    for (const QString& path : paths) {
        const std::optional<RouteId> id = routeIdOf(path);
        // This stops the test on a missing id, because the next line dereferences the optional.
        ASSERT_TRUE(id) << path.toStdString();
        EXPECT_EQ(routePath(*id), path);
    }
}

TEST(RouteIdTest, LocationsAndSetsOfRoutes) {
    // The lookup drops a query or fragment first, so "/news_detail#top?x=1" is looked up as
    // "/news_detail". What remains must match a whole path: "/shop" has no id although
    // "/shop/home" does, and a trailing slash also prevents a match.
    struct Case {
        const char* location;
        std::optional<RouteId> id;
    } cases[] = {
        {"/shop/home?tab=me", RouteId::shopHome},
        {"/news_detail#top?x=1", RouteId::newsDetail},
        {"/admin/sys/balance_breaker", RouteId::adminSysBalanceBreaker},
        {"/im", RouteId::im},
        {"/", RouteId::root},
        {"/shop", std::nullopt},
        {"/home/", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(routeIdOf(QString::fromUtf8(c.location)), c.id) << c.location;
    // The exact form takes bare paths only.
    EXPECT_EQ(routeIdOfPath(QStringLiteral("/im")), RouteId::im);
    EXPECT_EQ(routeIdOfPath(QStringLiteral("/")), RouteId::root);
    for (const char* text : {"/shop/home?tab=me", "/news_detail#top", "/shop", "/home/", ""})
        EXPECT_EQ(routeIdOfPath(QString::fromUtf8(text)), std::nullopt) << text;

    // The repeated guest id is stored once, hence a size of 2 from three values.
    RouteIdSet set{RouteId::guest, RouteId::shopHome, RouteId::guest};
    EXPECT_EQ(set.size(), 2);
    EXPECT_TRUE(set.contains(RouteId::shopHome));
    EXPECT_FALSE(set.contains(RouteId::home));
    EXPECT_TRUE(set.containsPath(QStringLiteral("/shop/home?tab=me")));
    // containsPath ignores the query but compares the full path, so one extra letter is enough to
    // miss.
    EXPECT_FALSE(set.containsPath(QStringLiteral("/shop/homes")));
    EXPECT_EQ(set.paths(), (QStringList{QStringLiteral("/guest"), QStringLiteral("/shop/home")}));
    set.insert(RouteId::adminShopLibrary);  // the last id
    set.remove(RouteId::guest);
    EXPECT_EQ(set.ids(), (std::vector<RouteId>{RouteId::shopHome, RouteId::adminShopLibrary}));
    EXPECT_FALSE(set.isEmpty());
    EXPECT_TRUE(RouteIdSet{}.isEmpty());
    // Equality ignores the order in which ids were given: these two are listed the other way round
    // from how they entered the set.
    EXPECT_EQ(set, (RouteIdSet{RouteId::adminShopLibrary, RouteId::shopHome}));
}

TEST_F(AppPagesTest, SignInAndGuestRedirects) {
    // Both features are on so that a feature redirect can't stand in for the sign-in result.
    useFeatures(Json{{"wallet", true}, {"balance", true}}, Json::object());
    struct Case {
        const char* location;
        const char* lands;
    } guest[] = {
        {"/main/system?x=1", "/main/system?x=1"},
        {"/main/scan_result", "/main/scan_result"},
        {"/main/settings", "/guide/login?then=%2Fmain%2Fsettings"},
        {"/balance", "/guide/login?then=%2Fbalance"},
        {"/admin/news", "/guide/login?then=%2Fadmin%2Fnews"},
        {"/admin/sys/users", "/guide/login?then=%2Fadmin%2Fsys%2Fusers"},
        {"/staff/device_key", "/guide/login?then=%2Fstaff%2Fdevice_key"},
        {"/account_setup", "/guide/login?then=%2Faccount_setup"},
        {"/news_detail?id=5", "/news_detail?id=5"},
        {"/guide/login", "/guide/login"},
    };
    // Slashes in the wanted page are percent-encoded as %2F, which keeps the page inside the
    // single "then" parameter. Pages open to guests come back unchanged, query included.
    for (const auto& c : guest) EXPECT_EQ(open(c.location), QString::fromUtf8(c.lands)) << c.location;
    session.loggedIn = true;
    // Role 10 is accepted by the staff guard, which the admin page below needs in addition to the
    // sign-in.
    session.roles = {10};
    EXPECT_EQ(open("/guide/login"), QStringLiteral("/home"));
    EXPECT_EQ(open("/guest"), QStringLiteral("/home"));
    EXPECT_EQ(open("/admin/news"), QStringLiteral("/admin/news"));
}

// The staff consoles, each behind the staff guard.
const char* const kStaffRoutes[] = {
    "/admin/news", "/admin/ugc", "/admin/ugc/emergency", "/admin/dict", "/admin/attempt",
    "/admin/balance_banks", "/admin/balance_recon", "/admin/balance_account", "/admin/shop_category",
    "/admin/shop_template", "/admin/shop_store", "/admin/shop_dispute", "/admin/shop_pcoupon", "/admin/shop_ops",
    "/admin/notice", "/admin/apps", "/admin/sys/roles", "/admin/sys/users", "/admin/sys/config", "/admin/sys/flow",
    "/admin/sys/chain_nodes", "/admin/sys/features", "/admin/sys/balance_breaker", "/admin/sys/errors",
    "/admin/sys/devices", "/staff/device_key", "/admin/shop_points", "/admin/shop_product", "/admin/shop_caps",
    "/admin/shop_library", "/admin/flow/todo", "/admin/flow/detail",
};

// Tries each account against each console. A new route behind EnsureStaffMiddleware has to join
// kStaffRoutes as well, since the guard count at the end must equal the length of that list, now
// 32.
TEST_F(AppPagesTest, StaffRoutesOpenOnlyForStaff) {
    useFeatures(Json{{"wallet", true}, {"balance", true}, {"shop_preview", true}}, Json::object());
    struct Who {
        const char* name;
        bool signedIn;
        QList<int> roles;
        bool opens;
        const char* elsewhere;  // where a refused account lands ("" for the login)
    } who[] = {
        {"guest", false, {}, false, ""},
        {"signed in without a staff role", true, {}, false, "/feature_off?why=staff"},
        {"an ordinary role", true, {3, 9}, false, "/feature_off?why=staff"},
        {"a staff role", true, {10}, true, ""},
        {"the super administrator", true, {1}, true, ""},
    };
    for (const Who& w : who) {
        SCOPED_TRACE(w.name);
        session.loggedIn = w.signedIn;
        session.roles = w.roles;
        for (const char* path : kStaffRoutes) {
            SCOPED_TRACE(path);
            // There are three outcomes: an allowed account stays on the path, an empty elsewhere
            // means the login page carrying the path, and otherwise the fixed refusal page is
            // expected. For a guest, "/admin/news" gives "/guide/login?then=%2Fadmin%2Fnews".
            const QString want = w.opens                ? QString::fromUtf8(path)
                                 : *w.elsewhere == '\0' ? Routes::loginThen(QString::fromUtf8(path))
                                                        : QString::fromUtf8(w.elsewhere);
            EXPECT_EQ(open(path), want);
        }
    }
    // Exactly these rows carry the guard.
    EXPECT_EQ(countGuards(AppPages::root(), "EnsureStaffMiddleware"), int(std::size(kStaffRoutes)));
    // The refusal page stays open to every signed-in account.
    session.loggedIn = true;
    session.roles = {};
    EXPECT_EQ(open("/feature_off?why=staff"), QStringLiteral("/feature_off?why=staff"));
}

// A link never opens a staff console by itself; an account without a staff
// role gets the refusal page in its place, once its roles are known.
TEST_F(AppPagesTest, AStaffLinkTellsAnAccountWithoutAStaffRoleWhyItStaysShut) {
    useFeatures(Json{{"wallet", true}, {"balance", true}, {"shop_preview", true}}, Json::object());
    // Adds control over two things the held link depends on: whether the roles have arrived, and
    // which session is current.
    struct RolesSession : SignedIn {
        bool known = true;
        quint64 epoch = 1;
        bool staffRolesKnown() const override { return known; }
        quint64 sessionEpoch() const override { return epoch; }
    } who;
    AppPages::setSession(&who);
    const QString before = QStringLiteral("/news_detail?id=5");
    // A "then" parameter counts only on the login page. The same console path in the query of a
    // news page is ignored, and a guest is not refused here, because the sign-in comes first for
    // them.
    struct Case {
        const char* name;
        bool signedIn;
        QList<int> roles;
        const char* link;
        bool refused;
    } cases[] = {
        {"a console, no staff role", true, {}, "/admin/shop_ops?section=qr", true},
        {"the flow desk, an ordinary role", true, {3}, "/admin/flow/todo", true},
        {"the login page on to a console, as the boot gate keeps it", true, {}, "/guide/login?then=%2Fadmin%2Fsys%2Fusers", true},
        {"a console, staff", true, {10}, "/admin/shop_ops", false},
        {"a console, a guest", false, {}, "/admin/shop_ops", false},
        {"no console", true, {}, "/main/wallet_send", false},
        {"the login page on to no console", true, {}, "/guide/login?then=%2Fbalance", false},
        {"a console's name inside another page's query", true, {}, "/news_detail?then=%2Fadmin%2Fshop_ops", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        who.loggedIn = c.signedIn;
        who.roles = c.roles;
        // Starts each case from a stack of one page, so the depth checked below shows whether
        // anything was added.
        ASSERT_EQ(open(before.toUtf8().constData()), before);
        EXPECT_EQ(refuseStaffLink(QString::fromUtf8(c.link)), c.refused);
        EXPECT_EQ(router->currentLocation(), c.refused ? Routes::staffOnly : before);
        // A refusal is put on top of the current page, taking the depth from 1 to 2, so the page
        // the user was on stays beneath it.
        EXPECT_EQ(router->depth(), c.refused ? 2 : 1);
    }

    // Roles not known yet: nothing opens until they land, then only for an account without a staff role.
    struct Later {
        const char* name;
        QList<int> roles;
        quint64 epochThen;
        bool refused;
    } later[] = {
        {"no staff role", {}, 1, true},
        {"staff", {1}, 1, false},
        {"another session by then", {}, 2, false},
    };
    for (const Later& l : later) {
        SCOPED_TRACE(l.name);
        who.loggedIn = true;
        who.known = false;
        who.roles = {};
        who.epoch = 1;
        ASSERT_EQ(open(before.toUtf8().constData()), before);
        // With the roles unknown the link is held and the call still returns true, although the
        // location hasn't moved. True thus covers a postponed decision as well as a refusal.
        EXPECT_TRUE(refuseStaffLink(QStringLiteral("/admin/sys/users")));
        EXPECT_EQ(router->currentLocation(), before);
        who.known = true;
        who.roles = l.roles;
        who.epoch = l.epochThen;
        // The held link is settled against the roles and epoch of this moment. With epoch 1 when
        // it was held and 2 now, it belongs to an earlier session and is dropped even though the
        // account has no staff role.
        recheckHeldStaffRoute();
        EXPECT_EQ(router->currentLocation(), l.refused ? Routes::staffOnly : before);
        recheckHeldStaffRoute();  // once only
        EXPECT_EQ(router->depth(), l.refused ? 2 : 1);
    }
    // The session used above is a local variable, so AppPages must be pointed back at the
    // fixture's own before it goes out of scope.
    AppPages::setSession(&session);
}

TEST_F(AppPagesTest, AccountSetupOpensOnlyWhileItsDeadlineIsSet) {
    useFeatures(Json::object(), Json::object());
    session.loggedIn = true;
    EXPECT_EQ(open("/account_setup"), QStringLiteral("/home"));
    qint64 deadline = 1'700'000'000'000;
    // The source captures deadline by reference, which is why it is replaced with an empty one
    // before this test returns.
    setSetupDeadlineSource([&deadline] { return deadline; });
    EXPECT_EQ(open("/account_setup"), QStringLiteral("/account_setup"));
    session.loggedIn = false;
    // A set deadline doesn't replace the sign-in: once signed out, the same page leads to the
    // login.
    EXPECT_EQ(open("/account_setup"), QStringLiteral("/guide/login?then=%2Faccount_setup"));
    setSetupDeadlineSource({});
}

TEST_F(AppPagesTest, GoShellByIdReplacesTheStackWithItsLanding) {
    useFeatures(Json{{"shop_preview", true}}, Json::object());
    open("/guide/login");
    // Adds a second page, so that a depth of 1 afterwards proves the stack was replaced and not
    // merely extended.
    router->open(QStringLiteral("/guide/registrar"));
    session.loggedIn = true;
    goShell(RouteId::homeServices);
    EXPECT_EQ(router->depth(), 1);
    EXPECT_EQ(router->currentLocation(), QStringLiteral("/home/services"));
    session.loggedIn = false;
    // Opening this page directly as a guest would lead to the login with a "then" parameter;
    // goShell picks the guest root instead.
    goShell(RouteId::mainSettings);  // a guest lands on the guest root
    EXPECT_EQ(router->currentLocation(), QStringLiteral("/guest"));
}

TEST_F(AppPagesTest, FeatureOffRedirects) {
    // The two features are off in opposite ways: shop_preview has its flag on but its unit off,
    // wallet the reverse. Only the switched-off unit adds "why=domain" to the redirect.
    useFeatures(Json{{"shop_preview", true}, {"wallet", false}}, Json{{"shop", false}, {"wallet", true}});
    session.loggedIn = true;
    EXPECT_EQ(open("/shop/home"), QStringLiteral("/feature_off?why=domain"));
    EXPECT_EQ(open("/main/wallet"), QStringLiteral("/feature_off"));
    EXPECT_EQ(open("/pay/pay_home"), QStringLiteral("/pay/pay_home"));
}

TEST_F(AppPagesTest, BootGateKeepsDeepLinkAsLoginLocation) {
    useFeatures(Json{{"wallet", true}}, Json::object());
    bootState().bootGateArmed = true;
    EXPECT_EQ(open("/"), QStringLiteral("/"));
    EXPECT_EQ(open("/main/wallet?net=1"), QStringLiteral("/splash"));
    // The kept link is already the login location, so the sign-in redirect was applied before the
    // link was stored. The original query survives inside it, with "?net=1" encoded as %3Fnet%3D1.
    EXPECT_EQ(bootState().bootDeepLink, QStringLiteral("/guide/login?then=%2Fmain%2Fwallet%3Fnet%3D1"));
    // A second link is also sent to the splash page but must not overwrite the first.
    EXPECT_EQ(open("/news_detail?id=5"), QStringLiteral("/splash"));
    EXPECT_EQ(bootState().bootDeepLink, QStringLiteral("/guide/login?then=%2Fmain%2Fwallet%3Fnet%3D1"));
    bootState().bootGateReleased = true;
    // The wallet page needs a signed-in account, so releasing the gate alone would lead to the
    // login.
    session.loggedIn = true;
    EXPECT_EQ(open("/main/wallet"), QStringLiteral("/main/wallet"));
}

}  // namespace
}  // namespace zk
