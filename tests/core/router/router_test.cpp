#include "core/registry.h"
#include "core/router/router.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/keep_captures.h"
#include "core/uncaught_error.h"
#include "support/frame_end.h"
#include "support/test_util.h"

namespace zk {
namespace {

struct LogGuard : RouteGuard {
    std::vector<std::string>* log;
    std::string name;
    std::function<QString(const QString&)> rule;
    LogGuard(std::vector<std::string>* l, std::string n, std::function<QString(const QString&)> r = {})
        : log(l), name(std::move(n)), rule(std::move(r)) {}
    QString redirect(const QString& location) override {
        log->push_back(name + ":" + location.toStdString());
        return rule ? rule(location) : location;
    }
    QString typeName() const override { return QString::fromStdString(name); }
};

struct PageCtrl {
    QString tag;
};

RouteEntryPtr entry(const char* name, std::vector<RouteEntryPtr> children = {}) {
    auto e = std::make_shared<RouteEntry>();
    e->name = QString::fromUtf8(name);
    e->children = std::move(children);
    return e;
}

RouteBinding lazyCtrl(const QString& tag) {
    return RouteBinding{[tag](const RoutePage&) {
        if (!Registry::instance().isRegistered<PageCtrl>(tag)) {
            Registry::instance().lazyPut<PageCtrl>([tag] { return std::make_unique<PageCtrl>(PageCtrl{tag}); }, tag);
        }
    }};
}

class RouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto system = entry("/system");
        auto settings = entry("/settings");
        settings->bindings.push_back(lazyCtrl(QStringLiteral("settings")));
        main = entry("/main", {system, settings});
        main->guards.push_back(std::make_shared<LogGuard>(&log, "auth", [this](const QString& l) {
            if (signedIn || locationPath(l) == QLatin1String("/main/system")) return l;
            return QStringLiteral("/login?then=") + QString::fromLatin1(QUrl::toPercentEncoding(l));
        }));
        main->bindings.push_back(lazyCtrl(QStringLiteral("main")));
        auto login = entry("/login");
        auto loop = entry("/loop");
        loop->guards.push_back(std::make_shared<LogGuard>(&log, "loop", [](const QString& l) {
            return l.contains(QLatin1Char('?')) ? QStringLiteral("/loop") : QStringLiteral("/loop?again=1");
        }));
        root = entry("/", {entry("/splash"), main, login, loop});
        root->guards.push_back(std::make_shared<LogGuard>(&log, "tracker"));
        root->guards.push_back(std::make_shared<LogGuard>(&log, "boot"));
        router = std::make_unique<Router>(root, Registry::instance());
    }
    void TearDown() override {
        router.reset();
        Registry::instance().clear();
    }
    std::vector<std::string> log;
    bool signedIn = false;
    RouteEntryPtr root, main;
    std::unique_ptr<Router> router;
};

TEST_F(RouterTest, MatchesFullPathsIgnoringQuery) {
    EXPECT_EQ(router->match(QStringLiteral("/main/settings?x=1")).size(), 3u);
    EXPECT_EQ(router->match(QStringLiteral("/splash")).size(), 2u);
    EXPECT_EQ(router->match(QStringLiteral("/")).size(), 1u);
    EXPECT_TRUE(router->match(QStringLiteral("/settings")).empty());
    EXPECT_TRUE(router->match(QStringLiteral("/main/nothing")).empty());
}

TEST_F(RouterTest, GuardsRunOwnShellRootAndRedirectsRestart) {
    router->open(QStringLiteral("/main/settings?a=1"));
    EXPECT_EQ(log, (std::vector<std::string>{"auth:/main/settings?a=1", "tracker:/login?then=%2Fmain%2Fsettings%3Fa%3D1",
                                             "boot:/login?then=%2Fmain%2Fsettings%3Fa%3D1"}));
    EXPECT_EQ(router->top()->path, QStringLiteral("/login"));
    EXPECT_EQ(router->top()->param(QStringLiteral("then")), QStringLiteral("/main/settings?a=1"));
    EXPECT_THROW(router->open(QStringLiteral("/loop")), RouterError);
    EXPECT_EQ(router->depth(), 1);
}

TEST_F(RouterTest, PushDeliversResultAndReleasesBindings) {
    signedIn = true;
    router->open(QStringLiteral("/splash"));
    std::optional<std::any> got;
    auto waiter = keepCaptures([&]() -> QCoro::Task<> { got = co_await router->push(QStringLiteral("/main/settings")); });
    auto task = waiter();
    EXPECT_TRUE(Registry::instance().isRegistered<PageCtrl>(QStringLiteral("settings")));
    EXPECT_TRUE(Registry::instance().isRegistered<PageCtrl>(QStringLiteral("main")));
    EXPECT_FALSE(got);
    EXPECT_TRUE(router->back(std::any(42)));
    ASSERT_TRUE(test::spinUntil([&] { return got.has_value(); }));
    EXPECT_EQ(std::any_cast<int>(*got), 42);
    EXPECT_FALSE(Registry::instance().isRegistered<PageCtrl>(QStringLiteral("settings")));
    EXPECT_FALSE(Registry::instance().isRegistered<PageCtrl>(QStringLiteral("main")));
    EXPECT_FALSE(router->back());
}

TEST_F(RouterTest, SharedShellControllerComesBackForRemainingPage) {
    signedIn = true;
    router->open(QStringLiteral("/main/settings"));
    router->open(QStringLiteral("/main/system"));
    // The shell controller belonged to the first page; it goes with it and the
    // remaining page registers it again.
    router->replaceAll(QStringLiteral("/main/system"));
    EXPECT_TRUE(Registry::instance().isRegistered<PageCtrl>(QStringLiteral("main")));
    EXPECT_FALSE(Registry::instance().isRegistered<PageCtrl>(QStringLiteral("settings")));
    EXPECT_EQ(router->depth(), 1);
    EXPECT_TRUE(router->onStack(QStringLiteral("/main/system")));
}

TEST_F(RouterTest, ReplacedPageResolvesItsWaiterWithNothing) {
    signedIn = true;
    router->open(QStringLiteral("/splash"));
    std::optional<std::any> got;
    auto waiter = keepCaptures([&]() -> QCoro::Task<> { got = co_await router->push(QStringLiteral("/main/system")); });
    auto task = waiter();
    router->replace(QStringLiteral("/login"));
    ASSERT_TRUE(test::spinUntil([&] { return got.has_value(); }));
    EXPECT_FALSE(got->has_value());
    EXPECT_EQ(router->currentLocation(), QStringLiteral("/login"));
}

// A page whose bindings throw never reaches the stack, and what its bindings
// registered before the throw goes with it, wherever in the branch it failed.
TEST_F(RouterTest, APageWhoseBindingsFailReleasesWhatTheyRegistered) {
    auto fail = RouteBinding{[](const RoutePage&) { throw std::runtime_error("no controller"); }};
    // Bindings run from the page's own route up to the root.
    auto failing = entry("/failing");
    failing->bindings.push_back(lazyCtrl(QStringLiteral("page")));
    failing->bindings.push_back(fail);
    auto inner = entry("/inner");
    inner->bindings.push_back(lazyCtrl(QStringLiteral("page")));
    auto broken = entry("/broken", {inner});
    broken->bindings.push_back(fail);
    root->children.push_back(failing);
    root->children.push_back(broken);

    for (const char* location : {"/failing", "/broken/inner"}) {
        SCOPED_TRACE(location);
        router->replaceAll(QStringLiteral("/splash"));
        EXPECT_THROW(router->open(QString::fromLatin1(location)), std::runtime_error);
        EXPECT_FALSE(Registry::instance().isRegistered<PageCtrl>(QStringLiteral("page")));
        EXPECT_EQ(router->currentLocation(), QStringLiteral("/splash"));
        EXPECT_EQ(router->depth(), 1);
    }
}

// What a page's controller is once the page is back on top: its bindings run
// again, and a binding that leaves a registration in force keeps the one the
// page had, unless a page above took it over; the one registered then is the
// page's own and goes with it.
TEST_F(RouterTest, APageBackOnTopKeepsItsControllerUnlessItWent) {
    int made = 0;
    auto keeping = [&made](const RoutePage&) {
        if (!Registry::instance().isRegistered<PageCtrl>())
            Registry::instance().lazyPut<PageCtrl>(
                [&made] { return std::make_unique<PageCtrl>(PageCtrl{QString::number(++made)}); });
    };
    auto page = entry("/page");
    page->bindings.push_back(RouteBinding{keeping});
    auto plain = entry("/plain");
    auto sharing = entry("/sharing");
    sharing->bindings.push_back(RouteBinding{keeping});
    auto taker = entry("/taker");
    taker->bindings.push_back(RouteBinding{[](const RoutePage&) {
        Registry::instance().put(std::make_unique<PageCtrl>(PageCtrl{QStringLiteral("taker")}));
    }});
    root->children.insert(root->children.end(), {page, plain, sharing, taker});

    struct Case {
        const char* above;
        QString after;  // the tag of the page's controller once it is back on top
    };
    for (const Case& c : {Case{"/plain", QStringLiteral("1")}, Case{"/sharing", QStringLiteral("1")},
                          Case{"/taker", QStringLiteral("2")}}) {
        SCOPED_TRACE(c.above);
        made = 0;
        router->replaceAll(QStringLiteral("/splash"));
        router->open(QStringLiteral("/page"));
        EXPECT_EQ(Registry::instance().find<PageCtrl>().tag, QStringLiteral("1"));
        router->open(QString::fromLatin1(c.above));
        ASSERT_TRUE(router->back());
        ASSERT_TRUE(Registry::instance().isRegistered<PageCtrl>());
        EXPECT_EQ(Registry::instance().find<PageCtrl>().tag, c.after);
        ASSERT_TRUE(router->back());
        EXPECT_FALSE(Registry::instance().isRegistered<PageCtrl>());
    }
}

TEST_F(RouterTest, DestroyedRouterRemovesItsPagesTopFirst) {
    signedIn = true;
    router->open(QStringLiteral("/splash"));
    router->open(QStringLiteral("/main/system"));
    router->open(QStringLiteral("/main/settings"));
    std::vector<int> stackIds;
    for (const auto& p : router->stack()) stackIds.push_back(p->id);
    // Each page is still bound when it is announced: its view can reach its controller.
    std::vector<std::pair<int, bool>> removed;
    QObject frame;  // the sender outlives this frame's locals: the connection does not
    QObject::connect(router.get(), &Router::pageRemoved, &frame, [&](int id) {
        removed.emplace_back(id, Registry::instance().isRegistered<PageCtrl>(QStringLiteral("settings")));
    });
    router.reset();
    EXPECT_EQ(removed, (std::vector<std::pair<int, bool>>{{stackIds[2], true}, {stackIds[1], false}, {stackIds[0], false}}));
    EXPECT_FALSE(Registry::instance().isRegistered<PageCtrl>(QStringLiteral("settings")));
    EXPECT_FALSE(Registry::instance().isRegistered<PageCtrl>(QStringLiteral("main")));
}

// Awaits a pushed page as a page's controller does, nobody awaiting it in turn.
QCoro::Task<> awaitPage(Router* router, QString location, test::FrameEnd, int* answeredEmpty) {
    const std::any got = co_await router->push(location);
    if (!got.has_value()) ++*answeredEmpty;
}

// The app's end deletes the router with pages still pushed and no turn of the
// event loop after it: each waiter hears at once that its page closed without
// a value, and its frame ends.
TEST_F(RouterTest, DestroyedRouterAnswersThePushesStillWaitingAtOnce) {
    signedIn = true;
    router->open(QStringLiteral("/splash"));
    int ended = 0;
    int answeredEmpty = 0;
    runDetached(awaitPage(router.get(), QStringLiteral("/main/system"), test::FrameEnd(&ended), &answeredEmpty));
    runDetached(awaitPage(router.get(), QStringLiteral("/main/settings"), test::FrameEnd(&ended), &answeredEmpty));
    ASSERT_EQ(router->depth(), 3);
    ASSERT_EQ(ended, 0);

    router.reset();

    EXPECT_EQ(answeredEmpty, 2);
    EXPECT_EQ(ended, 2);
    EXPECT_FALSE(Registry::instance().isRegistered<PageCtrl>(QStringLiteral("settings")));
}

QCoro::Task<> keepAnswer(Router* router, QString location, test::FrameEnd, std::optional<std::any>* got) {
    *got = co_await router->push(location);
}

// A page closed in the router's last turn has its waiter go on at the next
// turn, which never comes at the app's end: the router that goes resumes it
// then, with the answer the page closed with.
TEST_F(RouterTest, DestroyedRouterResumesThePagesClosedInItsLastTurn) {
    signedIn = true;
    router->open(QStringLiteral("/splash"));
    int ended = 0;
    std::optional<std::any> replaced, backed;
    runDetached(keepAnswer(router.get(), QStringLiteral("/main/system"), test::FrameEnd(&ended), &replaced));
    router->replace(QStringLiteral("/login"));
    runDetached(keepAnswer(router.get(), QStringLiteral("/main/settings"), test::FrameEnd(&ended), &backed));
    ASSERT_TRUE(router->back(std::any(42)));
    ASSERT_EQ(ended, 0) << "a closed page's waiter goes on at the next turn";

    router.reset();

    EXPECT_EQ(ended, 2);
    ASSERT_TRUE(backed.has_value());
    EXPECT_EQ(std::any_cast<int>(*backed), 42);
    ASSERT_TRUE(replaced.has_value());
    EXPECT_FALSE(replaced->has_value());
    // The turn that was asked for finds nobody left to resume.
    QCoreApplication::processEvents();
    EXPECT_EQ(ended, 2);
}


}  // namespace
}  // namespace zk
