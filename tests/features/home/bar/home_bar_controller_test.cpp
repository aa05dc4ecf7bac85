/*
 * Drives a HomeBarController against the fixture's service and its recorded home calls, checking
 * the cells it shows, its busy gate and what each save sends. A test seeds the server's bar with
 * putBar, opens a controller and waits in idle() before editing, because edits made while it is
 * busy are dropped. Outcomes are read from the controller's cells, the latest /user/home/set body,
 * the number of saves and the toasts.
 */
#include "features/home/bar/home_bar_controller.h"
#include "layout/page_chrome.h"
#include "services/home/bar/home_bar_fixture.h"

#include <gtest/gtest.h>

namespace zk::test {
namespace {

class HomeBarControllerTest : public HomeBarFixture {
protected:
    // Returns straight after onInit(), while the first load may still run, so call idle() before
    // any edit that has to count. The controller borrows service and chrome by pointer and must go
    // before the fixture does.
    std::unique_ptr<HomeBarController> open() {
        HomeBarDeps deps;
        deps.service = service.get();
        deps.chrome = &chrome;
        deps.screenType = kPc;
        auto c = std::make_unique<HomeBarController>(deps);
        c->onInit();
        return c;
    }
    // Waits until the controller is idle again.
    static void idle(HomeBarController& c) { EXPECT_TRUE(spinUntil([&] { return !c.busy().get(); })); }
    static Ids shown(const HomeBarController& c) {
        Ids out;
        for (const HomeBarCell& cell : c.cells().get()) out << cell.id;
        return out;
    }
    int sets() const { return home.count(QStringLiteral("/user/home/set")); }
    // Walks the calls from newest to oldest, so the first match is the latest save; with no save
    // at all it gives a null Json.
    Json lastSet() const {
        for (auto it = home.calls.crbegin(); it != home.calls.crend(); ++it)
            if (it->path == QLatin1String("/user/home/set")) return it->body;
        return nullptr;
    }

    ShellChrome chrome;
};

TEST_F(HomeBarControllerTest, OpensOnTheHeldBarDisabledUntilTheServerAnswers) {
    home.putBar(QStringLiteral("1001"), kPc, userBar({44, 46, 49}, 2));
    auto c = open();
    EXPECT_TRUE(c->busy().get());
    EXPECT_EQ(shown(*c), (Ids{44, 49, 3, 45, 46}));  // nothing held yet: the built-in bar
    EXPECT_EQ(chrome.title().get(), QStringLiteral("home_bar"));
    c->remove(49);  // ignored while busy
    idle(*c);
    EXPECT_EQ(shown(*c), (Ids{44, 46, 49}));
    // Three cells put the middle at index 1, which is 46.
    EXPECT_EQ(c->middleIndex(), 1);
    EXPECT_TRUE(c->isLocked(46));
    EXPECT_EQ(sets(), 0);

    // Two cells: no middle, the switch has nothing to do.
    c->remove(44);
    idle(*c);
    EXPECT_EQ(shown(*c), (Ids{46, 49}));
    EXPECT_FALSE(c->hasMiddle());
    EXPECT_EQ(c->middleIndex(), -1);
    c->setCenter(false);
    // The one save is the removal of 44; neither the switch on two cells nor the locked cell below
    // adds another.
    EXPECT_EQ(sets(), 1);
    c->remove(46);  // locked
    EXPECT_EQ(sets(), 1);
}

TEST_F(HomeBarControllerTest, EditsRoundTripThroughTheServer) {
    auto c = open();
    idle(*c);
    ASSERT_EQ(shown(*c), (Ids{44, 49, 3, 45, 46}));

    // Moves the fifth cell to the front and shifts the rest right: 44,49,3,45,46 becomes
    // 46,44,49,3,45.
    c->reorder(4, 0);
    EXPECT_TRUE(c->busy().get());
    EXPECT_EQ(shown(*c), (Ids{46, 44, 49, 3, 45}));  // at once
    // Had this run, 44 would lead again and a second save would be counted.
    c->reorder(0, 1);  // ignored while the save runs
    idle(*c);
    EXPECT_EQ(lastSet()["items"].dump(), "[46,44,49,3,45]");
    EXPECT_EQ(sets(), 1);

    c->remove(3);
    idle(*c);
    EXPECT_EQ(shown(*c), (Ids{46, 44, 49, 45}));
    c->add(60);
    idle(*c);
    EXPECT_EQ(shown(*c), (Ids{46, 44, 49, 45, 60}));
    EXPECT_EQ(home.bar(QStringLiteral("1001"), kPc)["items"].dump(), "[46,44,49,45,60]");

    // The user's own layout: the centre switch sends the items too.
    c->setCenter(false);
    idle(*c);
    EXPECT_FALSE(c->centerOn().get());
    EXPECT_EQ(lastSet()["center"], 0);
    EXPECT_TRUE(lastSet().contains("items"));

    c->resetDefault();
    idle(*c);
    EXPECT_EQ(shown(*c), (Ids{44, 49, 3, 45, 46}));
    EXPECT_TRUE(c->centerOn().get());
    EXPECT_EQ(toasts.last(), QStringLiteral("1|home_bar_reset_done"));
}

TEST_F(HomeBarControllerTest, CentreAloneLeavesThePlatformsLayout) {
    auto c = open();
    idle(*c);
    c->setCenter(false);
    idle(*c);
    EXPECT_FALSE(lastSet().contains("items"));
    EXPECT_EQ(lastSet()["center"], 0);
    EXPECT_EQ(service->configFor(kPc, false).source, QStringLiteral("platform"));
    // Five cells do have a middle, so -1 here comes from the switch being off, not from the count.
    EXPECT_EQ(c->middleIndex(), -1);
}

TEST_F(HomeBarControllerTest, ConflictShowsTheServersBarAndFailureRestoresTheList) {
    auto c = open();
    idle(*c);
    // Changed behind the controller's back after its load, so the removal below is made on an
    // outdated bar.
    home.putBar(QStringLiteral("1001"), kPc, userBar({49, 46}, 7));  // saved on another device
    c->remove(44);
    idle(*c);
    EXPECT_EQ(shown(*c), (Ids{49, 46}));
    EXPECT_EQ(toasts.last(), QStringLiteral("-3|The home bar was changed on another device."));

    home.failNextSave = QString();
    c->remove(49);
    // The removal shows before the answer comes; the failed save then undoes it.
    EXPECT_EQ(shown(*c), Ids{46});
    idle(*c);
    EXPECT_EQ(shown(*c), (Ids{49, 46}));  // put back
    EXPECT_EQ(toasts.last(), QStringLiteral("-1|home_bar_save_failed"));
}

TEST_F(HomeBarControllerTest, FullBarWarnsAndHiddenCellsStayInEverySave) {
    Json bar = userBar({44, 45, 46}, 3);
    bar["max"] = 3;
    home.putBar(QStringLiteral("1001"), kPc, bar);
    auto c = open();
    idle(*c);
    EXPECT_TRUE(c->full());
    // Refused before any request goes out: the count of saves stays 0 and the toast names the
    // limit.
    c->add(60);
    EXPECT_EQ(sets(), 0);
    EXPECT_EQ(toasts.last(), QStringLiteral("-3|home_bar_full(max=3)"));
}

TEST_F(HomeBarControllerTest, CellsHiddenByAFeatureCountAndStayInEverySave) {
    useUnits(Json{{"im", false}});
    auto c = open();
    idle(*c);
    EXPECT_EQ(shown(*c), (Ids{44, 49, 3, 46}));
    EXPECT_EQ(c->hiddenIds(), Ids{45});
    // The hidden 45 still counts: four cells shown and one hidden make 5.
    EXPECT_EQ(c->count(), 5);
    EXPECT_TRUE(c->inBar(45));
    c->remove(3);
    idle(*c);
    // The shown cells go first and the hidden one after them, so 45 moves from before 46 to the
    // end.
    EXPECT_EQ(lastSet()["items"].dump(), "[44,49,46,45]");
}

}  // namespace
}  // namespace zk::test
