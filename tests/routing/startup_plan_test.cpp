#include "routing/startup_plan.h"

#include "core/router/router.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// A small tree: pages under "/home", "/main", "/guide", "/shop" and "/guest".
class StartupPlanTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto root = std::make_shared<RouteEntry>();
        root->name = QStringLiteral("/");
        for (const char* n : {"/home", "/home/my", "/main/settings", "/guide/login", "/shop/product", "/guest",
                              "/splash", "/im"}) {
            auto e = std::make_shared<RouteEntry>();
            e->name = QString::fromUtf8(n);
            e->page = [](const RoutePage&, QWidget*) -> QWidget* { return nullptr; };
            root->children.push_back(e);
        }
        router = std::make_unique<Router>(root);
        Registry::instance().bind<Router>(router.get());
    }
    void TearDown() override { Registry::instance().bind<Router>(nullptr); }
    std::unique_ptr<Router> router;
};

TEST_F(StartupPlanTest, DecideGateOrRoute) {
    const QString product = QStringLiteral("/shop/product?id=7");
    struct Case {
        bool guestLast, hasAccounts;
        std::optional<QString> link;
        bool preview;
        StartupDecision expected;
    };
    const Case cases[] = {
        {false, true, product, true, {true, {}}},    // saved accounts: always the gate
        {true, false, std::nullopt, false, {true, {}}},  // no preview: always the gate
        {false, false, product, true, {false, product}},
        {false, false, QStringLiteral("/main/settings"), true, {true, {}}},  // needs login
        {true, false, std::nullopt, true, {false, QStringLiteral("/guest")}},
        {false, false, std::nullopt, true, {true, {}}},
    };
    for (const Case& c : cases) {
        const StartupDecision d = StartupPlan::decide(c.guestLast, c.hasAccounts, c.link, c.preview);
        EXPECT_EQ(d.gate, c.expected.gate) << c.link.value_or(QStringLiteral("-")).toStdString();
        EXPECT_EQ(d.route, c.expected.route);
    }
}

TEST_F(StartupPlanTest, LandingsAndSignedOutTargets) {
    const auto land = [](const char* link) {
        return StartupPlan::loggedInLanding(link ? std::optional<QString>(QString::fromUtf8(link)) : std::nullopt);
    };
    EXPECT_EQ(land(nullptr).shellRoute, QStringLiteral("/home"));
    EXPECT_EQ(land("/home/my").shellRoute, QStringLiteral("/home/my"));
    EXPECT_FALSE(land("/guide/login").pageOnTop.has_value());
    EXPECT_EQ(land("/main/settings").pageOnTop, QStringLiteral("/main/settings"));
    EXPECT_FALSE(land("/nowhere").pageOnTop.has_value());

    EXPECT_FALSE(StartupPlan::autoOpenable(QStringLiteral("/main/settings?x=") + QString(2048, QLatin1Char('a'))));
    EXPECT_EQ(StartupPlan::loggedOutTarget(true, false, std::nullopt, true, QStringLiteral("/im")),
              QStringLiteral("/guide/login?then=%2Fim"));
    EXPECT_EQ(StartupPlan::loggedOutTarget(true, false, std::nullopt, true, std::nullopt), QStringLiteral("/guide/login"));
    EXPECT_EQ(StartupPlan::loggedOutTarget(false, false, QStringLiteral("/main/settings"), true, std::nullopt),
              QStringLiteral("/guide/login?then=%2Fmain%2Fsettings"));
    EXPECT_EQ(StartupPlan::loggedOutTarget(false, false, QStringLiteral("/shop/product"), false, std::nullopt),
              QStringLiteral("/guide/login"));
    EXPECT_EQ(StartupPlan::loggedOutTarget(false, true, std::nullopt, true, std::nullopt), QStringLiteral("/guest"));
}

}  // namespace
}  // namespace zk
