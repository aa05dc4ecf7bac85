/*
 * Exercises the routing helpers against a small hand-built route tree and fake windows, so no real
 * main window is needed. The fixture binds a router in the global registry, and the helpers find
 * it there, as they find a fake navigator once a test binds one. Two stacks are in play: named
 * routes live in the router, plain pages in the navigator above it, and many checks are about
 * which of the two changed. Pushed pages are coroutines that finish when their page is popped, so
 * tests pop first and then await or spin. The registry is shared by all tests and has to be
 * emptied after each one that fills it.
 */
#include "routing/chat_room.h"
#include "routing/navigation.h"
#include "routing/open_web_page.h"
#include "routing/pick_routes.h"
#include "routing/ui/pick_page.h"
#include "routing/root_navigator.h"
#include "core/registry.h"
#include "core/router/router.h"

#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

#include "core/keep_captures.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"

namespace zk {
// Outside the anonymous namespace: it ends up in coroutine frames of a header template.
namespace navigation_test_types {
struct PickCtrl {
    int n = 0;
};
}  // namespace navigation_test_types
namespace {
using navigation_test_types::PickCtrl;

// A prefix counts only up to a path boundary: "/imx" is not under "/im" and "/homes" not under
// "/home", so both give the fallback. "/home/my/x" fits both home tabs and takes the longer one,
// 1. The tab with the empty prefix matches nothing, otherwise "" and "/pay/pay_home" would give 9.
TEST(TabOfRouteTest, LongestPrefixWinsFirstOfEqualLength) {
    const QList<QPair<QString, int>> tabs{{QStringLiteral("/home"), 0},
                                          {QStringLiteral("/home/my"), 1},
                                          {QStringLiteral("/im"), 2},
                                          {QStringLiteral("/im"), 3},
                                          {QString(), 9}};
    struct Case {
        const char* route;
        int fallback;
        int want;
    } cases[] = {
        {"/home", -1, 0},        {"/home/dashboard", -1, 0}, {"/home/my", -1, 1}, {"/home/my/x", -1, 1},
        {"/im/chat", -1, 2},     {"/imx", -1, -1},           {"/homes", 5, 5},    {"", -1, -1},
        {"/pay/pay_home", 4, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tabOfRoute(tabs, QString::fromUtf8(c.route), c.fallback), c.want) << c.route;
    }
}

// Returns the location unchanged, so adding this guard to an entry never alters where a navigation
// ends. Tests see it only through typeName().
struct NamedGuard : RouteGuard {
    QString name;
    explicit NamedGuard(QString n) : name(std::move(n)) {}
    QString redirect(const QString& l) override { return l; }
    QString typeName() const override { return name; }
};

// Builds the tree "/" with "/address" (holding "/edit") and "/web". Entry names are joined along
// the path, so the nested page is opened as "/address/edit".
class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto edit = std::make_shared<RouteEntry>();
        edit->name = QStringLiteral("/edit");
        auto address = std::make_shared<RouteEntry>();
        address->name = QStringLiteral("/address");
        address->children = {edit};
        auto web = std::make_shared<RouteEntry>();
        web->name = QStringLiteral("/web");
        root = std::make_shared<RouteEntry>();
        root->name = QStringLiteral("/");
        root->children = {address, web};
        // A guard on the root itself, there so that GuardsBeyondTheRoots can show that it is left
        // out of the answer.
        root->guards = {std::make_shared<NamedGuard>(QStringLiteral("GlobalRouteTracker"))};
        router = std::make_unique<Router>(root, Registry::instance());
        // The registry gets a plain pointer while the fixture keeps ownership, so the binding has
        // to be cleared when the router goes.
        Registry::instance().bind<Router>(router.get());
        editEntry = edit;
        shellEntry = address;
    }
    // Clearing the registry also drops the navigators that tests bind from their own stack.
    // Without it the next test would find pointers to destroyed objects, and the test that expects
    // no router would fail.
    void TearDown() override {
        router.reset();
        Registry::instance().clear();
    }
    // The tree shares these entries, so a guard added to editEntry or shellEntry after SetUp is
    // seen by the next lookup.
    RouteEntryPtr root, editEntry, shellEntry;
    std::unique_ptr<Router> router;
};

TEST_F(NavigationTest, StackQuestions) {
    EXPECT_EQ(currentRouteName(), QString());
    EXPECT_FALSE(routeOnStack());
    router->open(QStringLiteral("/web?u=1"));
    router->open(QStringLiteral("/address/edit?id=7"));
    // The name leaves out the query: "/address/edit?id=7" was opened.
    EXPECT_EQ(currentRouteName(), QStringLiteral("/address/edit"));
    EXPECT_TRUE(routeOnStack());
    EXPECT_EQ(routeNotifier(), router.get());
}

TEST_F(NavigationTest, RoutesOpenByIdWithTheirQuery) {
    EXPECT_EQ(rootRouter(), router.get());
    // Values are percent-encoded, so the "&" inside "a b&c" becomes %26 and cannot start a new
    // parameter. Parameters keep the order given, u before t.
    EXPECT_EQ(routeLocation(RouteId::web, {{"u", "a b&c"}, {"t", "1"}}), QStringLiteral("/web?u=a%20b%26c&t=1"));
    EXPECT_EQ(routeLocation(RouteId::addressEdit), QStringLiteral("/address/edit"));

    EXPECT_TRUE(openRoute(RouteId::web, {{"u", "1"}}));
    EXPECT_EQ(router->currentLocation(), QStringLiteral("/web?u=1"));
    EXPECT_TRUE(routeOnStack(RouteId::web));
    EXPECT_FALSE(routeOnStack(RouteId::addressEdit));

    // The task runs as far as its wait as soon as it is called, so the page is already on the
    // stack before anything awaits it. The value given to back() becomes the result of the push.
    auto pushed = pushRoute(RouteId::addressEdit, {}, std::any(7));
    EXPECT_EQ(router->depth(), 2);
    EXPECT_EQ(std::any_cast<int>(router->top()->arguments), 7);
    router->back(std::any(QStringLiteral("done")));
    EXPECT_EQ(std::any_cast<QString>(test::await(std::move(pushed))), QStringLiteral("done"));

    // The top entry is swapped, not stacked: the depth stays 1 and "/web?u=1" is gone.
    EXPECT_TRUE(replaceRoute(RouteId::addressEdit, {{"id", "7"}}));
    EXPECT_EQ(router->depth(), 1);
    EXPECT_EQ(router->currentLocation(), QStringLiteral("/address/edit?id=7"));
}

// The query is a subset test: the page must hold the asked parameters and may hold more. For u=2
// both the third page, "/web?u=2&t=x", and the fifth, "/web?u=2", fit. The older one wins, so the
// depth goes from 5 to 3.
TEST_F(NavigationTest, BackToRouteReturnsToTheOldestPageHoldingTheQuery) {
    for (const char* location : {"/web?u=1", "/address/edit", "/web?u=2&t=x", "/address", "/web?u=2"})
        router->open(QString::fromLatin1(location));
    // No page holds u=3, and a failed search must leave the stack as it was.
    EXPECT_FALSE(backToRoute(RouteId::web, {{"u", "3"}}));
    EXPECT_EQ(router->depth(), 5);
    EXPECT_TRUE(backToRoute(RouteId::web, {{"u", "2"}}));
    EXPECT_EQ(router->depth(), 3);
    EXPECT_EQ(router->currentLocation(), QStringLiteral("/web?u=2&t=x"));
    // With no query any "/web" page fits, so the oldest one, u=1 at the bottom, is chosen over the
    // current top.
    EXPECT_TRUE(backToRoute(RouteId::web));
    EXPECT_EQ(router->currentLocation(), QStringLiteral("/web?u=1"));
    EXPECT_FALSE(backToRoute(RouteId::addressEdit));
}

// Uses no fixture, so nothing is bound and the registry must have been left empty by earlier
// tests. Opening and replacing answer false, but a push owes its caller a result and so fails with
// RouterError.
TEST(NavigationWithoutWindowTest, NothingOpensBeforeTheRouterExists) {
    EXPECT_EQ(rootRouter(), nullptr);
    EXPECT_EQ(rootNavigator(), nullptr);
    EXPECT_FALSE(openRoute(RouteId::web));
    EXPECT_FALSE(replaceRoute(RouteId::web));
    EXPECT_THROW(test::await(pushRoute(RouteId::web)), RouterError);
    EXPECT_FALSE(routeOnStack(RouteId::web));
}

// The answer joins the guards of the page and of its parent, here the page's own first. The root's
// guard is not listed, as it runs for every route anyway, and an unknown location gives an empty
// list.
TEST_F(NavigationTest, GuardsBeyondTheRoots) {
    EXPECT_TRUE(openNextGuarded().isEmpty());
    editEntry->guards.push_back(std::make_shared<NamedGuard>(QStringLiteral("EnsureAuthMiddleware")));
    shellEntry->guards.push_back(std::make_shared<NamedGuard>(QStringLiteral("FeatureRouteGuard")));
    EXPECT_EQ(openNextGuarded(), (QStringList{QStringLiteral("EnsureAuthMiddleware"), QStringLiteral("FeatureRouteGuard")}));
    EXPECT_TRUE(openNextGuarded(QStringLiteral("/nowhere")).isEmpty());
}

// A window stand-in: plain pages stacked above the root page.
class FakeNavigator : public RootNavigator {
public:
    // Signal and result are shared because the waiting coroutine needs them after pop() has
    // removed this entry. The page is a QPointer, so it reads as null if something else deletes
    // the widget first.
    struct Open {
        QPointer<QWidget> page;
        std::function<void()> disposed;
        std::shared_ptr<FlightSignal> signal = std::make_shared<FlightSignal>();
        std::shared_ptr<std::any> result = std::make_shared<std::any>();
    };
    std::vector<Open> open;
    bool failPush = false;
    bool canPop() const override { return !open.empty(); }
    // The order matters. The entry leaves the stack before any callback runs, so callbacks already
    // see the page as gone, and the result is stored before done() wakes the coroutine that reads
    // it. An empty stack answers false and touches nothing.
    bool pop(std::any result) override {
        if (open.empty()) return false;
        Open o = open.back();
        open.pop_back();
        *o.result = std::move(result);
        // Later, as the window does: the page may be closing from its own button's click.
        if (o.page) o.page->deleteLater();
        if (o.disposed) o.disposed();
        Q_EMIT o.signal->done();
        return true;
    }
    // Takes over the page even when it fails: it is deleted before the throw. onDisposed is not
    // called in that case, so the caller has to do its own release. On success the entry is in
    // open by the time the call returns, which lets tests look at it at once.
    QCoro::Task<std::any> pushPlain(QString, std::any, QWidget* page, std::function<void()> onDisposed) override {
        if (failPush) {
            delete page;
            throw RouterError("cannot show");
        }
        Open o;
        o.page = page;
        o.disposed = std::move(onDisposed);
        open.push_back(o);
        // The frame keeps its own shares, since the entry in open is erased before the signal
        // fires.
        auto signal = o.signal;
        auto result = o.result;
        co_await qCoro(signal.get(), &FlightSignal::done);
        co_return std::any(*result);
    }
};


// With two routes the first call steps back in the router, from depth 2 to 1. With one route left
// and a plain page above it, the second call closes that page and leaves the route alone.
TEST_F(NavigationTest, SafeBackStepsOnTheStackThenAboveThenLands) {
    FakeNavigator nav;
    Registry::instance().bind<RootNavigator>(&nav);
    router->open(QStringLiteral("/web"));
    router->open(QStringLiteral("/address/edit"));
    safeBack(QStringLiteral("/web"));
    EXPECT_EQ(router->depth(), 1);
    auto task = nav.pushPlain({}, {}, new QLabel, {});
    safeBack(QStringLiteral("/web"));
    EXPECT_TRUE(nav.open.empty());
    EXPECT_EQ(router->currentLocation(), QStringLiteral("/web"));
}

// The bare tag is tried first, then -1, -2 and so on, so with "lang-pick" and "lang-pick-1" taken
// the answer is "lang-pick-2". The call only looks and reserves nothing: a tag counts as taken
// once a controller is put under it.
TEST_F(NavigationTest, FreePickTagSkipsTakenTags) {
    Registry& reg = Registry::instance();
    EXPECT_EQ(freePickTag<PickCtrl>(reg, QStringLiteral("lang-pick")), QStringLiteral("lang-pick"));
    reg.put(std::make_unique<PickCtrl>(), QStringLiteral("lang-pick"));
    reg.put(std::make_unique<PickCtrl>(), QStringLiteral("lang-pick-1"));
    EXPECT_EQ(freePickTag<PickCtrl>(reg, QStringLiteral("lang-pick")), QStringLiteral("lang-pick-2"));
    EXPECT_EQ(freePickTag<PickCtrl>(reg, QStringLiteral("country-pick")), QStringLiteral("country-pick"));
}

TEST_F(NavigationTest, PickPageAnswersAndReleasesItsController) {
    FakeNavigator nav;
    Registry::instance().bind<RootNavigator>(&nav);
    Registry& reg = Registry::instance();
    const QString tag = freePickTag<PickCtrl>(reg, QStringLiteral("fiat-pick"));
    auto* ctrl = reg.put(std::make_unique<PickCtrl>(), tag, true);
    // The outer optional says whether the picker has finished, the inner one whether it was closed
    // with a value. A single optional could not tell "still open" from "closed with none".
    std::optional<std::optional<QString>> got;
    // A coroutine lambda reaches its captures through the closure object, which must therefore
    // live until the wait is over.
    auto picker = keepCaptures([&]() -> QCoro::Task<> { got = co_await pushPickPage<QString, PickCtrl>(reg, ctrl, new QLabel, tag); });
    auto task = picker();
    ASSERT_EQ(nav.open.size(), 1u);
    // It covers the page below it, margins and bar included.
    EXPECT_TRUE(nav.open.back().page->autoFillBackground());
    nav.pop(std::any(QStringLiteral("MYR")));
    ASSERT_TRUE(test::spinUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->value_or(QString()), QStringLiteral("MYR"));
    EXPECT_FALSE(reg.isRegistered<PickCtrl>(tag));  // permanent or not

    // Closed without a value: none. A controller that took the tag over stays.
    auto* first = reg.put(std::make_unique<PickCtrl>(), tag);
    got.reset();
    auto second = keepCaptures([&]() -> QCoro::Task<> { got = co_await pushPickPage<QString, PickCtrl>(reg, first, new QLabel, tag); });
    auto task2 = second();
    // Put under the same tag while the first page is still open. The release on closing has to
    // compare the instance and not just the tag, or it would remove this newer controller.
    auto* later = reg.put(std::make_unique<PickCtrl>(), tag);
    nav.pop({});
    ASSERT_TRUE(test::spinUntil([&] { return got.has_value(); }));
    EXPECT_FALSE(got->has_value());
    EXPECT_EQ(reg.tryFind<PickCtrl>(tag), later);
}

// The navigator deletes the page and throws without calling onDisposed, so the release must come
// from the push itself. The error still reaches the caller.
TEST_F(NavigationTest, FailedPickPushReleasesAndFails) {
    FakeNavigator nav;
    nav.failPush = true;
    Registry::instance().bind<RootNavigator>(&nav);
    Registry& reg = Registry::instance();
    auto* ctrl = reg.put(std::make_unique<PickCtrl>(), QStringLiteral("select-pick"));
    EXPECT_THROW(test::await(pushPickPage<int, PickCtrl>(reg, ctrl, new QLabel, QStringLiteral("select-pick"))),
                 RouterError);
    EXPECT_FALSE(reg.isRegistered<PickCtrl>(QStringLiteral("select-pick")));
}

// The picker's owner keeps its controller and lets it go once, whether the page
// was shown and closed or could not be shown at all.
TEST_F(NavigationTest, PickPageLetsItsControllerGoOnceWhateverHappens) {
    // Counts releases over three runs: no navigator bound gives 1, shown and closed gives 2, a
    // navigator that cannot show gives 3. A missed or doubled call in any run would shift the
    // later counts.
    int gone = 0;
    const auto onGone = [&] { ++gone; };
    EXPECT_THROW(test::await(pushPickPage<int>(QStringLiteral("x"), new QLabel, onGone)), RouterError);  // no window
    EXPECT_EQ(gone, 1);

    FakeNavigator nav;
    Registry::instance().bind<RootNavigator>(&nav);
    std::optional<std::optional<int>> got;
    auto picker = keepCaptures([&]() -> QCoro::Task<> { got = co_await pushPickPage<int>(QStringLiteral("x"), new QLabel, onGone); });
    auto task = picker();
    ASSERT_EQ(nav.open.size(), 1u);
    EXPECT_TRUE(nav.open.back().page->autoFillBackground());
    nav.pop(std::any(5));
    ASSERT_TRUE(test::spinUntil([&] { return got.has_value(); }));
    EXPECT_EQ(got->value_or(0), 5);
    EXPECT_EQ(gone, 2);

    nav.failPush = true;
    EXPECT_THROW(test::await(pushPickPage<int>(QStringLiteral("x"), new QLabel, onGone)), RouterError);
    EXPECT_EQ(gone, 3);
}

// Keeps the arguments in place of showing a page, so a test can tell a refused link from an opened
// one.
class RecordingWebHost : public WebPageHost {
public:
    QList<QVariantMap> opened;
    void open(const QVariantMap& args) override { opened << args; }
};

TEST_F(NavigationTest, OpenWebPageTakesOnlyWebLinks) {
    RecordingWebHost web;
    RecordingWebHost* host = &web;
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://example.com/a?b=1", true}, {"http://example.com", true},   {"HTTPS://Example.com", true},
        {"file:///etc/passwd", false},       {"javascript:alert(1)", false}, {"zemko://pay", false},
        {"https://", false},                 {"", false},                    {"/relative/path", false},
    };
    for (const auto& c : cases) {
        QVariantMap args{{QStringLiteral("value"), QString::fromUtf8(c.url)}, {QStringLiteral("title"), QStringLiteral("T")}};
        EXPECT_EQ(openWebPageIn(host, args), c.ok) << c.url;
    }
    ASSERT_EQ(host->opened.size(), 3);
    // The host receives the whole argument map, not just the link.
    EXPECT_EQ(host->opened.front().value(QStringLiteral("title")).toString(), QStringLiteral("T"));

    const QVariantMap link{{QStringLiteral("value"), QStringLiteral("https://example.com")}};
    EXPECT_FALSE(openWebPageIn(nullptr, link));  // no web host yet
    EXPECT_TRUE(openWebPageIn(host, link));
    // One more than the 3 from the table: the refused call without a host added nothing.
    EXPECT_EQ(host->opened.size(), 4);
}

struct RecordingRoom : ChatRoomOpener {
    std::vector<std::pair<QString, bool>> opened;
    void openChat(const ChatRoomArgs& args, bool replaceCurrent) override { opened.emplace_back(args.id, replaceCurrent); }
};

// Without an opener the user gets one toast and the caller gets false. With one, the room id and
// the replace flag are passed on and no further toast appears, so the count stays 1.
TEST(ChatRoomTest, OpensThroughTheOpenerOrSaysTheChatIsUnavailable) {
    QStringList toasts;
    test::onToast([&](const QString& text, int) { toasts << text; });
    const ChatRoomArgs args{1, QStringLiteral("s1"), QStringLiteral("Ann")};
    EXPECT_FALSE(openChatRoomIn(nullptr, args));
    EXPECT_EQ(toasts, QStringList{QStringLiteral("chat_unavailable")});
    RecordingRoom room;
    EXPECT_TRUE(openChatRoomIn(&room, args, true));
    EXPECT_EQ(room.opened, (std::vector<std::pair<QString, bool>>{{QStringLiteral("s1"), true}}));
    EXPECT_EQ(toasts.size(), 1);
    // There is no fixture here to do this, and other tests count on an empty registry.
    Registry::instance().clear();
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {

// Where the new page goes depends on the marked ancestors of the calling widget and on the guards
// of the target, so each part below builds a parent with another mark. The router depth and the
// size of each navigator's stack show where the page went.
TEST_F(NavigationTest, OpenNextStacksWhereTheCallerSits) {
    FakeNavigator nav;
    Registry::instance().bind<RootNavigator>(&nav);
    router->open(QStringLiteral("/web"));
    // From a route page: by name on the root stack.
    QWidget pageView;
    // The mark sits on the view while the caller is a child label, so it is found by way of the
    // parents.
    markRoutePageView(&pageView, router->top()->id);
    auto* caller = new QLabel(&pageView);
    auto byName = openNext(caller, {}, [] { return new QLabel; });
    EXPECT_EQ(router->currentLocation(), QStringLiteral("/address/edit"));
    EXPECT_TRUE(nav.open.empty());
    // From a plain page with no extra guards: pushed above the caller.
    QWidget plainView;
    markPlainPageView(&plainView);
    auto* inDialog = new QLabel(&plainView);
    bool built = false;
    auto plain = openNext(inDialog, {}, [&] {
        built = true;
        return new QLabel;
    });
    EXPECT_TRUE(built);
    EXPECT_EQ(nav.open.size(), 1u);
    // Still 2, from "/web" and the "/address/edit" opened by name: the plain page did not touch
    // the router.
    EXPECT_EQ(router->depth(), 2);
    // With guards beyond the root's, even a plain page opens by name.
    editEntry->guards.push_back(std::make_shared<NamedGuard>(QStringLiteral("EnsureAuthMiddleware")));
    // Guards run only for pages opened through the router, so a guarded target may not be pushed
    // as a plain page.
    auto guarded = openNext(inDialog, {}, [] { return new QLabel; });
    EXPECT_EQ(router->depth(), 3);
    // Removed again so that the dialog case below is decided by its navigator alone.
    editEntry->guards.clear();
    // Inside a dialog with its own navigator: pushed there, not on the window.
    FakeNavigator dialogNav;
    QWidget dialog;
    // The navigator is declared before the dialog and so outlives the widget that refers to it.
    markNavigatorHost(&dialog, &dialogNav);
    markPlainPageView(&dialog);
    auto* inNested = new QLabel(&dialog);
    auto nested = openNext(inNested, {}, [] { return new QLabel; });
    EXPECT_EQ(dialogNav.open.size(), 1u);
    EXPECT_EQ(nav.open.size(), 1u);
    // This caller has no navigator host among its parents, so the window's navigator is the
    // answer.
    EXPECT_EQ(nearestNavigator(inDialog), &nav);
    // Wakes both waiting pushes while the navigators and views still exist.
    dialogNav.pop({});
    nav.pop({});
}

}  // namespace
}  // namespace zk
