/*
 * Opens locations on a real Router, registers fake hosts for them in FlowDetailPages, and checks
 * when openFlowDetail goes back to a page already on the stack and when it pushes a new one. The
 * router is bound in the Registry, since openFlowDetail is handed just the pages and an id. A
 * host's tag joins the flow id with the id of the route entry on top, so each add has to come
 * right after the open it belongs to.
 */
#include "core/registry.h"
#include "core/router/router.h"
#include "routing/navigation.h"
#include "services/flow/engine/flow_detail_pages.h"
#include "services/flow/engine/flow_registries.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace flow_detail_pages_test_detail {

// Counts reloads; the other two overrides are empty because the test looks at load alone.
class CountingHost : public FlowDetailHost {
public:
    QCoro::Task<> load() override {
        ++loads;
        co_return;
    }
    void setApproveGate(std::optional<FlowApproveGate>) override {}
    void watchActFailures(QObject*, std::function<void(const QString&)>) override {}
    int loads = 0;
};

}  // namespace flow_detail_pages_test_detail

class FlowDetailPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto root = std::make_shared<RouteEntry>();
        root->name = QStringLiteral("/");
        for (RouteId id : {RouteId::adminFlowDetail, RouteId::web}) {
            auto e = std::make_shared<RouteEntry>();
            e->name = routePath(id);
            root->children.push_back(e);
        }
        router = std::make_unique<Router>(root, Registry::instance());
        Registry::instance().bind<Router>(router.get());
    }
    void TearDown() override {
        router.reset();
        Registry::instance().clear();
    }
    std::unique_ptr<Router> router;
    FlowDetailPages pages;
};

TEST_F(FlowDetailPagesTest, AnIdOnTheStackComesBackAndReloadsElseItIsPushed) {
    using flow_detail_pages_test_detail::CountingHost;
    CountingHost first, second, other;
    router->open(QStringLiteral("/web"));
    router->open(QStringLiteral("/admin/flow/detail?id=7"));
    // Entry ids count up from 1 with each open on this fresh router, so the page of 7 opened
    // second is tagged flow_detail:7:2 and the one opened fourth flow_detail:7:4.
    pages.add(QStringLiteral("7"), FlowDetailPages::tagOf(QStringLiteral("7"), router->top()->id), &first);
    router->open(QStringLiteral("/admin/flow/detail?id=8"));
    pages.add(QStringLiteral("8"), FlowDetailPages::tagOf(QStringLiteral("8"), router->top()->id), &other);
    router->open(QStringLiteral("/admin/flow/detail?id=7"));
    pages.add(QStringLiteral("7"), FlowDetailPages::tagOf(QStringLiteral("7"), router->top()->id), &second);
    router->open(QStringLiteral("/web"));
    EXPECT_EQ(pages.tags(), (QStringList{QStringLiteral("flow_detail:7:2"), QStringLiteral("flow_detail:8:3"),
                                         QStringLiteral("flow_detail:7:4")}));

    // An empty id neither goes back nor pushes, so the five opened entries stay.
    await(openFlowDetail(&pages, QString()));
    EXPECT_EQ(router->depth(), 5);
    // Going back to entry 2 pops entries 3 to 5, but nothing has called remove for their hosts,
    // which is why second is still reloaded.
    await(openFlowDetail(&pages, QStringLiteral("7")));
    EXPECT_EQ(router->depth(), 2);  // the oldest page of 7 is on top
    EXPECT_EQ(router->currentLocation(), QStringLiteral("/admin/flow/detail?id=7"));
    EXPECT_EQ(first.loads, 1);
    EXPECT_EQ(second.loads, 1);  // every live page of the id
    EXPECT_EQ(other.loads, 0);

    await(openFlowDetail(&pages, QStringLiteral("9")));
    EXPECT_EQ(router->depth(), 3);
    EXPECT_EQ(router->currentLocation(), QStringLiteral("/admin/flow/detail?id=9"));

    QStringList closed;
    QObject frame;  // dies before the locals the lambdas below write, and ends their connections
    QObject::connect(&pages, &FlowDetailPages::closed, &frame, [&](const QString& id) { closed << id; });
    // The second removal finds the tag gone and emits nothing, so closed gets 8 once.
    pages.remove(QStringLiteral("flow_detail:8:3"));
    pages.remove(QStringLiteral("flow_detail:8:3"));
    EXPECT_EQ(closed, QStringList{QStringLiteral("8")});
    EXPECT_TRUE(pages.hostsOf(QStringLiteral("8")).isEmpty());
}

}  // namespace zk::test
