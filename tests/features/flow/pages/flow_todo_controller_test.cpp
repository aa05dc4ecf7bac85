/*
 * Runs the to-do page's controller against peer handlers that page through made-up items, and
 * judges what was loaded, and when, by counting the bodies each path received. A test builds a
 * controller from deps(), usually calls onInit(), and waits for a pager to settle before it
 * compares. The key-value store, the zone names and the counts sit outside the controllers, so a
 * second controller in one test finds what the first one left, as after a restart.
 */
#include "core/kv_box.h"
#include "features/flow/pages/flow_todo_controller.h"
#include "repositories/flow/common/flow_repository.h"
#include "repositories/repo_test_support.h"
#include "services/flow/engine/flow_detail_pages.h"
#include "services/flow/engine/flow_zones.h"

#include <QTemporaryDir>

#include <algorithm>

namespace zk::test {

// The lists answer kPage items a page from a desk of 20 per tab; every body is kept.
class FlowTodoControllerTest : public RepositoryFixture {
protected:
    // 20 items make pages of 8, 8 and 4, read from positions 0, 8 and 16.
    static constexpr int kPage = 8;
    // The most a reply from the peer is waited for: a busy machine takes seconds.
    static constexpr int kWaitMs = 30000;
    QTemporaryDir dir;
    FlowZoneNames names;
    std::unique_ptr<FlowRepository> repo;
    Rx<QMap<QString, int>> counts;
    QList<bool> pendingRefreshes;
    QHash<QString, QList<Json>> bodies;
    // Read by the handler at each request, so a test can change the zones midway.
    Json zonesValue = Json::parse(R"({"items":[{"zone":"money","name":"Money","todo":3},{"zone":"shop","name":"Shops","todo":0}]})");

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(RepositoryFixture::SetUp());
        // Boxes left open by an earlier test are closed before the directory changes, so that this
        // one starts from its own empty store.
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        repo = std::make_unique<FlowRepository>(provider.get());
        for (const char* tab : {"todo", "mine", "done"}) {
            const QString path = QStringLiteral("/api/v1/admin/flow/") + QString::fromLatin1(tab);
            // tab is captured as a pointer to a string literal, which stays valid after the loop
            // has ended.
            peer.on(path, [this, path, tab](const peer::PeerRequest& r) {
                const Json body = bodyOf(r);
                bodies[path].append(body);
                // The first page comes with an empty cursor, which toInt() turns into 0.
                const int from = QString::fromStdString(body.value("cursor", std::string())).toInt();
                Json items = Json::array();
                for (int i = from; i < 20 && i < from + kPage; ++i)
                    items.push_back(Json{{"instid", QStringLiteral("%1-%2").arg(QString::fromLatin1(tab)).arg(i).toStdString()}});
                Json value{{"items", items}};
                // Sent as 8 and then 16. From 16 the sum is 24, so next is left out and paging
                // ends.
                if (from + kPage < 20) value["next"] = from + kPage;  // a number cursor
                return sealedJsonReply(Json{{"state", 1}, {"value", value}});
            });
        }
        peer.on(QStringLiteral("/api/v1/admin/flow/zones"), [this](const peer::PeerRequest&) {
            // The request has no body of interest; the null entry is there to be counted.
            bodies[QStringLiteral("/api/v1/admin/flow/zones")].append(Json());
            return sealedJsonReply(Json{{"state", 1}, {"value", zonesValue}});
        });
    }
    void TearDown() override {
        // The repository uses the provider that the base fixture owns, so it goes first.
        repo.reset();
        KvBox::closeAll();
        RepositoryFixture::TearDown();
    }

    FlowTodoDeps deps() {
        return {repo.get(), &names, &KvBox::defaultBox(), &counts, [this](bool force) { pendingRefreshes << force; }};
    }
    int calls(const char* tab) { return bodies.value(QStringLiteral("/api/v1/admin/flow/") + QString::fromLatin1(tab)).size(); }
    // Both flags are checked, so one wait serves a first page and a further one.
    static bool settled(FlowPager& p) { return p.state().get() != LoadState::loading && !p.loadingMore().get(); }
};

TEST_F(FlowTodoControllerTest, OnlyTheShownTabLoadsAndPagesToTheEnd) {
    FlowTodoController c(deps());
    c.onInit();
    EXPECT_EQ(pendingRefreshes, QList<bool>{false});
    ASSERT_TRUE(spinUntil([&] { return settled(c.pager(0)); }, kWaitMs));
    EXPECT_EQ(c.pager(0).items().get().size(), kPage);
    EXPECT_EQ(calls("mine"), 0);
    EXPECT_EQ(calls("done"), 0);
    EXPECT_EQ(calls("zones"), 0);  // no stored filter to check
    // Two pages remain after the first, so the third round finds no next page and sends nothing,
    // which keeps the count at 3.
    for (int i = 0; i < 3; ++i) {
        runDetached(c.pager(0).more());
        ASSERT_TRUE(spinUntil([&] { return settled(c.pager(0)); }, kWaitMs));
    }
    EXPECT_EQ(c.pager(0).items().get().size(), 20);
    EXPECT_FALSE(c.pager(0).hasMore());
    EXPECT_EQ(calls("todo"), 3);  // nothing after the last page
    EXPECT_EQ(bodies.value("/api/v1/admin/flow/todo").last().dump(), R"({"cursor":"16","zone":""})");

    c.select(1);
    ASSERT_TRUE(spinUntil([&] { return c.pager(1).loaded(); }, kWaitMs));
    // Going back to a tab that has loaded must not load it again.
    c.select(0);
    c.select(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls("mine"), 1);  // loaded once
    zk::test::await(c.afterReturn());
    EXPECT_EQ(pendingRefreshes.last(), true);  // forced
    EXPECT_EQ(calls("mine"), 2);
    // The return reloaded the shown tab and left this one stale, so selecting it now adds a fourth
    // request to the three above.
    c.select(0);  // stale after the return
    ASSERT_TRUE(spinUntil([&] { return calls("todo") == 4; }, kWaitMs));
}

// An instance page closing refreshes the desk it was opened from.
TEST_F(FlowTodoControllerTest, AClosedInstancePageRefreshesTheDesk) {
    // Declared before the controller that gets its address, so it outlives it.
    FlowDetailPages pages;
    FlowTodoDeps d = deps();
    d.detailPages = &pages;
    FlowTodoController c(d);
    c.onInit();
    ASSERT_TRUE(spinUntil([&] { return settled(c.pager(0)); }, kWaitMs));
    ASSERT_EQ(calls("todo"), 1);
    pages.add(QStringLiteral("todo-1"), FlowDetailPages::tagOf(QStringLiteral("todo-1"), 7), nullptr);
    pages.remove(FlowDetailPages::tagOf(QStringLiteral("todo-1"), 7));
    // The pager is already settled when the page closes, so the count has to be awaited too;
    // settled() alone could hold before the refresh begins.
    ASSERT_TRUE(spinUntil([&] { return calls("todo") == 2 && settled(c.pager(0)); }, kWaitMs));
    EXPECT_EQ(pendingRefreshes.last(), true);  // the counts too, forced
}

TEST_F(FlowTodoControllerTest, TheZoneFilterIsKeptAndClearedWhenTheServerDropsIt) {
    {
        // The block destroys this controller before the store is read, so the filter must come
        // from the box and not from a live object.
        FlowTodoController c(deps());
        c.onInit();
        ASSERT_TRUE(spinUntil([&] { return settled(c.pager(0)); }, kWaitMs));
        c.setZone(QStringLiteral("money"));
        ASSERT_TRUE(spinUntil([&] { return settled(c.pager(0)) && calls("todo") == 2; }, kWaitMs));
        EXPECT_EQ(bodies.value("/api/v1/admin/flow/todo").last().dump(), R"({"cursor":"","zone":"money"})");
        c.setZone(QStringLiteral("money"));  // no change, no load
        QCoreApplication::processEvents();
        EXPECT_EQ(calls("todo"), 2);
    }
    EXPECT_EQ(FlowPrefs::readZone(&KvBox::defaultBox()), QStringLiteral("money"));

    // Over a restart the filter is checked against the zones.
    FlowTodoController kept(deps());
    kept.onInit();
    ASSERT_TRUE(spinUntil([&] { return kept.zonesState().get() == LoadState::ready; }, kWaitMs));
    EXPECT_EQ(kept.zone().get(), QStringLiteral("money"));
    EXPECT_EQ(names.nameOf(QStringLiteral("money")), QStringLiteral("Money"));
    ASSERT_TRUE(spinUntil([&] { return settled(kept.pager(0)); }, kWaitMs));

    zonesValue = Json::parse(R"({"items":[{"zone":"shop","name":"Shops","todo":0}]})");
    // Bodies add up over the three controllers. The pager of kept has settled by now, so what
    // follows this count belongs to dropped.
    const qsizetype asked = calls("todo");
    FlowTodoController dropped(deps());
    dropped.onInit();
    ASSERT_TRUE(spinUntil([&] { return dropped.zonesState().get() == LoadState::ready; }, kWaitMs));
    EXPECT_EQ(dropped.zone().get(), QString());
    // The entry is removed from the store, not overwritten with an empty text.
    EXPECT_FALSE(KvBox::defaultBox().get(QStringLiteral("flow_todo_zone")).has_value());
    ASSERT_TRUE(spinUntil([&] { return settled(dropped.pager(0)) && dropped.pager(0).loaded(); }, kWaitMs));
    // The first page went out with the stored zone beside the zones' read, and again without it;
    // the two may reach the peer in either order.
    const QList<Json> sent = bodies.value("/api/v1/admin/flow/todo").mid(asked);
    // The default "x" keeps a body without a zone field from passing as one with an empty zone.
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const Json& b) { return b.value("zone", std::string("x")).empty(); }))
        << sent.size() << " pages asked";
}

TEST_F(FlowTodoControllerTest, ZoneChoicesAndTheTabLabel) {
    FlowTodoController c(deps());
    ASSERT_TRUE(zk::test::await(c.loadZones()));
    ASSERT_EQ(c.zoneChoices().size(), 1);  // a zone without to-dos is not offered
    c.setZone(QStringLiteral("shop"));
    EXPECT_EQ(c.zoneChoices().size(), 2);  // unless it is the filter
    counts.set({{QStringLiteral("flow_todo"), 7}});
    EXPECT_EQ(c.todoCount(), 7);

    // Zero and negative counts show no number, 99 is the last one written out, and 100 becomes
    // 99+.
    const QList<std::pair<int, QString>> labels = {
        {0, "flow_tab_todo"}, {-1, "flow_tab_todo"}, {7, "flow_tab_todo (7)"}, {99, "flow_tab_todo (99)"}, {100, "flow_tab_todo (99+)"}};
    for (const auto& [n, label] : labels) EXPECT_EQ(flowTodoTabLabel(n), label) << n;

    // Replaces the handler for this path. A failed read says nothing about which zones exist, so
    // unlike a zone missing from a good reply it does not clear the filter.
    peer.on(QStringLiteral("/api/v1/admin/flow/zones"), sealedJsonReply(failureReply()));
    EXPECT_FALSE(zk::test::await(c.loadZones()));
    EXPECT_EQ(c.zonesState().get(), LoadState::failed);
    ASSERT_TRUE(c.zonesError());
    EXPECT_EQ(c.zone().get(), QStringLiteral("shop"));  // the filter stays
}

}  // namespace zk::test
