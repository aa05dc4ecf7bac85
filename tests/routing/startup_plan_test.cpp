/*
 * Checks the rules that pick the first page after a start, using tables of links and expected
 * answers. A link is first sorted by the guards of its route and by whether it may open by itself.
 * On top of that sit the choice between lock screen and guest pages, the landing after login and
 * the target when logged out. The same route rules filter the "then" address that leads back after
 * login. Only the guest mark and the current "then" depend on stored or live state, so the fixture
 * supplies a fresh directory and clears the registry.
 */
#include "routing/startup_plan.h"

#include "routing/app_pages.h"
#include "routing/guards.h"
#include "core/kv_box.h"
#include "core/registry.h"
#include "core/router/router.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zk {
namespace {

using Link = std::optional<QString>;
// No link at all, which is different from a link with empty text.
const Link none = std::nullopt;
Link link(const char* text) { return QString::fromUtf8(text); }

// The rules run against the app's own route tree.
class StartupPlanTest : public ::testing::Test {
protected:
    // Each test gets its own directory, so nothing stored by one test or by a real installation
    // can change the answers of another.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        KvBox::setDirectory(dir.path());
    }
    // Runs before the members are destroyed, so the boxes are closed before the temporary
    // directory is removed.
    void TearDown() override {
        Registry::instance().clear();
        KvBox::closeAll();
    }
    QTemporaryDir dir;
};

// A route without a guard of its own takes that of its nearest guarded parent. An unknown route
// also answers false to needsLogin, so false does not mean that the page exists; isRegistered
// tells that.
TEST_F(StartupPlanTest, RouteTableInheritsGuards) {
    EXPECT_TRUE(GuestRoutes::isRegistered(QStringLiteral("/home/my")));
    EXPECT_TRUE(GuestRoutes::isRegistered(QStringLiteral("/main/wallet_send?x=1")));
    EXPECT_FALSE(GuestRoutes::isRegistered(QStringLiteral("/nowhere")));
    struct Case {
        const char* route;
        bool needsLogin;
    };
    const Case cases[] = {
        {"/home/my", true},           // the guard of "/home"
        {"/main/system", false},      // guest-allowed by the guard of "/main"
        {"/main/wallet_send", true},  // the guard of "/main"
        {"/apps_public", false},      // no guard
        {"/shop/cart", true},         // its own guard
        {"/nowhere", false},          // not in the table
    };
    for (const Case& c : cases) EXPECT_EQ(GuestRoutes::needsLogin(QString::fromUtf8(c.route)), c.needsLogin) << c.route;
    // Landable means that the page can be shown without a login.
    EXPECT_TRUE(GuestRoutes::landable(QStringLiteral("/main/system")));
    EXPECT_FALSE(GuestRoutes::landable(QStringLiteral("/shop/cart")));
    // The fragment is cut first, so a "?" inside it starts nothing.
    EXPECT_EQ(GuestRoutes::pathOf(QStringLiteral("/shop/product#a?b")), QStringLiteral("/shop/product"));
    EXPECT_EQ(GuestRoutes::pathOf(QStringLiteral("/shop/product?x=1#y")), QStringLiteral("/shop/product"));
}

// The kind and the right to open by itself are separate answers. "/home/my" and
// "/balance_transfer" both need a login, but only the first may open from a link; "/apps_public"
// and "/main/system" differ in the same way.
TEST_F(StartupPlanTest, KindsAndAutoOpen) {
    struct Case {
        Link link;
        DeepKind kind;
        bool autoOpen;
    };
    const Case cases[] = {
        {none, DeepKind::none, false},
        {link("/splash"), DeepKind::none, false},
        {link("/shop/product?id=7"), DeepKind::guestOpen, true},
        {link("/guide/login"), DeepKind::guide, false},
        {link("/home/my"), DeepKind::needLogin, true},
        {link("/shop/cart"), DeepKind::needLogin, true},
        {link("/shop/m/orders?merchantid=5&tab=ship"), DeepKind::needLogin, true},
        {link("/balance_transfer"), DeepKind::needLogin, false},
        {link("/main/wallet_send"), DeepKind::needLogin, false},
        {link("/apps_public"), DeepKind::other, true},
        {link("/news_detail?id=3"), DeepKind::other, true},
        {link("/main/system"), DeepKind::other, false},
    };
    for (const Case& c : cases) {
        const std::string name = c.link.value_or(QStringLiteral("-")).toStdString();
        EXPECT_EQ(StartupPlan::classify(c.link), c.kind) << name;
        // autoOpenable takes a plain string, so the case without a link is left out here.
        if (c.link) EXPECT_EQ(StartupPlan::autoOpenable(*c.link), c.autoOpen) << name;
    }
    // The same route passes with "?id=3" above. This link has 15 + 2048 = 2063 characters and is
    // refused for its length alone.
    EXPECT_FALSE(StartupPlan::autoOpenable(QStringLiteral("/news_detail?x=") + QString(2048, u'a')));
}

// Only a guest-open link gets past the gate, and only with preview on and no saved accounts. The
// guest mark counts just when there is no link: with it, none leads to "/guest" but "/news_detail"
// still leads to the lock.
TEST_F(StartupPlanTest, Decide) {
    const QString product = QStringLiteral("/shop/product?id=7");
    struct Case {
        bool guestLast, hasAccounts;
        Link link;
        bool preview;
        QString expected;
    };
    const Case cases[] = {
        {false, false, product, true, "go(" + product + ")"},
        {false, true, product, true, "lock"},  // saved accounts: always the gate
        {true, false, none, false, "lock"},    // no preview: always the gate
        {true, false, none, true, "go(/guest)"},
        {false, false, none, true, "lock"},
        {true, false, link("/home/my"), true, "lock"},
        {true, false, link("/guide/login"), true, "lock"},
        {true, false, link("/news_detail"), true, "lock"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartupPlan::decide(c.guestLast, c.hasAccounts, c.link, c.preview).toString(), c.expected)
            << c.link.value_or(QStringLiteral("-")).toStdString();
}

// The first value is the base page, the second a page to open on top of it. A home tab is a base
// itself, so "/home/my" stands alone, while "/news_detail?id=3" goes above "/home" to leave
// something to return to. A link that may not open by itself is dropped and leaves plain "/home".
TEST_F(StartupPlanTest, LoggedInLanding) {
    const QString longLink = QStringLiteral("/news_detail?x=") + QString(2048, u'a');
    struct Case {
        Link link;
        StartupLanding expected;
    };
    const Case cases[] = {
        {none, {"/home", std::nullopt}},
        {link("/home/my"), {"/home/my", std::nullopt}},
        {link("/news_detail?id=3"), {"/home", QStringLiteral("/news_detail?id=3")}},
        {link("/guest"), {"/home", std::nullopt}},
        {link("/balance_transfer"), {"/home", std::nullopt}},
        {link("/main/wallet_send"), {"/home", std::nullopt}},
        {link("/guide/login"), {"/home", std::nullopt}},
        {longLink, {"/home", std::nullopt}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartupPlan::loggedInLanding(c.link), c.expected) << c.link->left(40).toStdString();
}

// When login was requested the target is carried along, encoded, so "/im" becomes "then=%2Fim".
// Otherwise the link decides: "/shop/cart" needs a login and becomes the "then", while
// "/news_detail" opens directly. A link that may not open by itself counts as none, so the guest
// mark then picks "/guest" or the login page. Without preview both guest cases end at the login
// page.
TEST_F(StartupPlanTest, LoggedOutTarget) {
    struct Case {
        bool requested, guestLast;
        Link link;
        bool preview;
        Link target;
        const char* expected;
    };
    const Case cases[] = {
        {true, false, none, true, link("/im"), "/guide/login?then=%2Fim"},
        {true, false, none, true, link("/news_detail"), "/guide/login?then=%2Fnews_detail"},
        {true, false, none, true, link("/balance_transfer"), "/guide/login"},
        {true, false, none, true, none, "/guide/login"},
        {false, false, link("/shop/cart"), true, none, "/guide/login?then=%2Fshop%2Fcart"},
        {false, false, link("/news_detail"), true, none, "/news_detail"},
        {false, false, link("/shop/home"), true, none, "/shop/home"},
        {false, false, link("/shop/home"), false, none, "/guide/login"},
        {false, false, link("/balance_transfer"), true, none, "/guide/login"},
        {false, true, link("/main/wallet_send"), true, none, "/guest"},
        {false, true, none, true, none, "/guest"},
        {false, true, none, false, none, "/guide/login"},
        {false, false, none, true, none, "/guide/login"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartupPlan::loggedOutTarget(c.requested, c.guestLast, c.link, c.preview, c.target),
                  QString::fromUtf8(c.expected))
            << c.link.value_or(c.target.value_or("-")).toStdString();
}

// Blanks around the text are trimmed and the query and fragment are kept, but the rest must be a
// registered path of this app. A leading "//", a scheme, a backslash or an inner tab is refused,
// as are the start, guest and login pages, which would lead in a circle. "/home/services" passes
// only without a query.
TEST_F(StartupPlanTest, ReturnTarget) {
    struct Case {
        QString text;
        Link expected;
    };
    const Case cases[] = {
        {"/im", link("/im")},
        {"  /shop/product?id=7 ", link("/shop/product?id=7")},
        {"/home/services", link("/home/services")},
        {"/news_detail?id=1#top", link("/news_detail?id=1#top")},
        {"//evil.example/shop/product", none},
        {"/shop\\product", none},
        {"/shop/prod\tuct", none},
        {"https://evil.example/shop/product", none},
        {"shop/product", none},
        {"/home", none},
        {"/home/services?x=1", none},
        {"/guide/login", none},
        {"/splash", none},
        {"/guest", none},
        {"/", none},
        {"/nowhere", none},
        {"/balance_transfer", none},
        {"/shop/product?x=" + QString(2048, u'a'), none},
        {"", none},
    };
    for (const Case& c : cases) EXPECT_EQ(GuestRoutes::returnTarget(c.text), c.expected) << c.text.left(40).toStdString();
}

// The mark is explicit: it stays until clearLast(). currentThen reads the router's current
// location and decodes it, so "%2Fim" comes back as "/im"; without a router there is no value.
TEST_F(StartupPlanTest, GuestMarkAndCurrentThen) {
    EXPECT_FALSE(GuestState::last());
    GuestState::markEntered();
    EXPECT_TRUE(GuestState::last());
    GuestState::clearLast();
    EXPECT_FALSE(GuestState::last());

    EXPECT_EQ(GuestRoutes::currentThen(), std::nullopt);  // no router
    Router router(AppPages::routes().front(), Registry::instance());
    Registry::instance().bind<Router>(&router);
    router.replaceAll(QStringLiteral("/guide/login?then=%2Fim"));
    EXPECT_EQ(GuestRoutes::currentThen(), QStringLiteral("/im"));
    // The router is a local and dies at the end of this body, before TearDown clears the registry.
    Registry::instance().bind<Router>(nullptr);
}

}  // namespace
}  // namespace zk
