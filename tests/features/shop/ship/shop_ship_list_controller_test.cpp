// The template list page's state over the resident cache and a scripted list
// call: one request serves every look within the cache's life, an editor's
// save or a delete marks the list stale and the page reads it again, a failed
// reload keeps the rows under the stale notice, and who may add or delete.
#include "features/shop/ship/shop_ship_list_controller.h"

#include "core/cache/resident_cache.h"
#include "core/ready_task.h"
#include "models/shop/common/shop_query.h"
#include "repositories/shop/ship/shop_ship_api.h"
#include "services/shop/ship/shop_ship_resident.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::shop_ship_list_controller_test {

// Drives the list controller through callbacks wired to a real ResidentCache on a hand-moved
// clock, with post() playing the server. A test sets the fixture's fields for the next answers
// (tpls, max, offline, editorSaved, deleteAnswer), builds pages with page() and reads back
// requests, opened and removed. Pages of one test share the cache, so what one of them loaded is
// there for the next until the cache is cleared or the list is marked stale.
const QString kStore = QStringLiteral("1001");

Json tplJson(const char* id, const char* name, int state = 1) {
    return Json{{"tplid", id}, {"version", "1"}, {"name", name}, {"kind", 1}, {"state", state}};
}

class ShopShipListControllerTest : public ::testing::Test {
protected:
    // rel 1 makes the viewer the owner and 2 a staff member whose rights come from perms. The
    // defaults give an owner of a store in state 1, the case in which editing is allowed.
    ShopManage store(bool owner = true, QStringList perms = {}, qint64 state = 1) const {
        ShopManage s;
        s.merchantid = kStore;
        s.currency = QStringLiteral("MYR");
        s.state = state;
        s.my.rel = owner ? 1 : 2;
        s.my.perms = std::move(perms);
        return s;
    }
    // Reads offline, tpls and max when the request runs, so a test changes the next answer by
    // assigning a field. The count goes up before the branch, so refused requests are counted too.
    QCoro::Task<Result> post(QString path, Json) {
        ++requests;
        EXPECT_EQ(path, "/shop/shiptpl/list");
        if (offline) co_return Result::fromMap(Json{{"state", -1}, {"key", offline}, {"message", "no"}});
        co_return Result::fromMap(Json{{"state", 1}, {"value", {{"tpls", tpls}, {"max", max}}}});
    }
    // The controller reaches the cache only through these callbacks, and they all hold the
    // fixture's this pointer, so a page must not outlive the fixture.
    std::unique_ptr<ShopShipTplListController> page(ShopManage s) {
        ShopShipListDeps d;
        d.load = [this](QString m, bool force) {
            return ShopShipResident::loadOrOff(cache, &api, std::move(m), force);
        };
        d.peek = [this](QString m) { return ShopShipResident::peek(cache, m); };
        d.listen = [this](QString m, std::function<void()> fn) {
            // The controller's callback takes no argument, so the change record is dropped here
            // and any change to this store's list looks the same to the page.
            return ShopShipResident::listen(cache, m, [fn = std::move(fn)](const ResidentChange&) { fn(); });
        };
        d.changed = [this](QString m) { ShopShipResident::changed(cache, m); };
        d.openEditor = [this](ShopManage, std::optional<ShopShipTpl> t) {
            opened << (t ? t->tplid : QStringLiteral("new"));
            return readyTask(editorSaved);
        };
        d.remove = [this](ShopManage, ShopShipTpl t) {
            // Noted before the answer is given, so a refused delete shows up in removed as well.
            removed << t.tplid;
            return readyTask(deleteAnswer);
        };
        return std::make_unique<ShopShipTplListController>(std::move(d), std::move(s));
    }
    // Gives -1 when there is no list at all, which keeps "never loaded" apart from a loaded but
    // empty list.
    int rows(const ShopShipTplListController& c) const {
        const auto& list = c.state().get().list;
        return list ? int(list->tpls.size()) : -1;
    }

    // The cache keeps this clock's address. Members are destroyed in reverse order, so declaring
    // the clock first keeps it alive for as long as the cache.
    test::ManualClock clock;
    ResidentCache cache{&clock};
    ShopShipApi api{[this](QString path, Json body, bool) { return post(std::move(path), std::move(body)); }};
    Json tpls = Json::array({tplJson("7", "Peninsular"), tplJson("8", "Weight", 2)});
    qint64 max = 0;
    // Null means the server answers normally; otherwise this is the error key sent back with state
    // -1.
    const char* offline = nullptr;
    int requests = 0;
    QStringList opened;
    QStringList removed;
    bool editorSaved = true;
    bool deleteAnswer = true;
};

TEST_F(ShopShipListControllerTest, OneRequestServesTheCacheLifeAndASaveOrDeleteReadsAgain) {
    auto c = page(store());
    c->start();
    ASSERT_TRUE(test::spinUntil([&] { return rows(*c) == 2; }, 30000));
    EXPECT_EQ(requests, 1);

    // A second page within 300 s shows the cached list at once and asks nothing.
    clock.advance(299'000);
    auto again = page(store());
    EXPECT_EQ(rows(*again), 2) << "what the cache holds shows before any load";
    again->start();
    // Awaiting an unforced load gives a request the chance to be sent and counted, so the
    // unchanged count below proves that the cache answered.
    test::await(again->load(false));
    EXPECT_EQ(requests, 1);
    // With the second page gone, the next request can only come from the first one.
    again.reset();

    // The editor saved: the list is marked stale and the page reads it again.
    tpls.push_back(tplJson("9", "Nearby"));
    test::await(c->open(c->state().get().list->tpls[0]));
    EXPECT_EQ(opened, QStringList{"7"});
    ASSERT_TRUE(test::spinUntil([&] { return rows(*c) == 3; }, 30000));
    EXPECT_EQ(requests, 2);

    // A delete the user cancelled, or the server refused, changes nothing.
    deleteAnswer = false;
    test::await(c->removeTask(c->state().get().list->tpls[1]));
    // A reload would start from the event loop, not inside the awaited task, so pending events are
    // run before checking that the count stayed at 2.
    QCoreApplication::processEvents();
    EXPECT_EQ(requests, 2);
    deleteAnswer = true;
    // Index 1 is template 8, so the server goes from 7, 8, 9 to 7, 9 and the page has to end at
    // two rows.
    tpls.erase(1);
    test::await(c->removeTask(c->state().get().list->tpls[1]));
    ASSERT_TRUE(test::spinUntil([&] { return rows(*c) == 2; }, 30000));
    EXPECT_EQ(requests, 3);
    // Template 8 appears twice: once for the refused delete and once for the one that went
    // through.
    EXPECT_EQ(removed, (QStringList{"8", "8"}));

    // An editor left without saving: nothing is read again.
    editorSaved = false;
    test::await(c->open(std::nullopt));
    QCoreApplication::processEvents();
    EXPECT_EQ(requests, 3);
}

TEST_F(ShopShipListControllerTest, AFailedReloadKeepsTheRowsAndAFailedFirstLoadShowsTheError) {
    auto c = page(store());
    c->start();
    ASSERT_TRUE(test::spinUntil([&] { return rows(*c) == 2; }, 30000));
    offline = "network.failed";
    // The forced load goes past the cached list; an unforced one would be served from it and never
    // meet the failure.
    test::await(c->load(true));
    EXPECT_EQ(rows(*c), 2);
    EXPECT_TRUE(c->state().get().stale);
    // stale and failed exclude each other here: with rows to show, a failed load sets only stale,
    // and failed is kept for a page that has nothing.
    EXPECT_FALSE(c->state().get().failed);
    offline = nullptr;
    test::await(c->load(true));
    EXPECT_FALSE(c->state().get().stale) << "a retry that worked clears it";

    offline = "network.failed";
    // Without clearing, the new page would take its rows from the cache and the first-load failure
    // could not occur.
    cache.clearAll(ResidentClearReason::session);
    auto fresh = page(store());
    test::await(fresh->load(false));
    EXPECT_EQ(rows(*fresh), -1);
    EXPECT_TRUE(fresh->state().get().failed);
    EXPECT_FALSE(fresh->state().get().featureOff);
}

TEST_F(ShopShipListControllerTest, WhoMayAddAndHowTheLimitStopsIt) {
    struct Case {
        const char* who;
        ShopManage store;
        bool canEdit;
    };
    // Staff need the "product" permission, and "order" does not stand in for it. The last row
    // shows that store state 3 takes the right to edit away even from the owner.
    const Case cases[] = {{"owner", store(), true},
                          {"store-wide product", store(false, {"product"}), true},
                          {"other permission", store(false, {"order"}), false},
                          {"owner of a locked store", store(true, {}, 3), false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.who);
        EXPECT_EQ(page(k.store)->canEdit(), k.canEdit);
    }

    // The store holds two templates, so a limit of 2 is already reached: full() counts a list at
    // its limit as full, not just one beyond it.
    max = 2;
    auto c = page(store());
    test::await(c->load(false));
    EXPECT_TRUE(c->full());
    test::await(c->open(std::nullopt));
    // The editor callback notes every call, so an empty list proves that open() stopped before
    // reaching it.
    EXPECT_TRUE(opened.isEmpty()) << "no new template past the store's limit";
    test::await(c->open(c->state().get().list->tpls[0]));
    EXPECT_EQ(opened, QStringList{"7"}) << "existing ones still open";

    max = 0;
    // The limit arrives with the list, so the copy cached under max 2 has to go before an unforced
    // load can see the new value.
    cache.clearAll(ResidentClearReason::session);
    auto unlimited = page(store());
    test::await(unlimited->load(false));
    EXPECT_FALSE(unlimited->full()) << "a limit of 0 is none";

    auto viewer = page(store(false, {"order"}));
    // The viewer's own page was never loaded, so the template is borrowed from the other page.
    // Nothing reaches removed, which means the permission check comes before the remove callback.
    test::await(viewer->removeTask(unlimited->state().get().list->tpls[0]));
    EXPECT_TRUE(removed.isEmpty());
}

TEST_F(ShopShipListControllerTest, ASwitchedOffShopShowsItsPanel) {
    // The same -1 answer as a network failure, told apart by its key alone: this one sets
    // featureOff.
    offline = "feature.off";
    auto c = page(store());
    test::await(c->load(false));
    EXPECT_TRUE(c->state().get().featureOff);
}

}  // namespace zk::shop_ship_list_controller_test
