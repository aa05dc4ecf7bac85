// A page's later parts: all of them in order, none in the call that starts
// them, a turn's worth by the clock and no more, and none once the run is
// dropped (its owner gone, the builder gone, stopped, or started over).
#include "widgets/part_builder.h"

#include "support/same_list.h"
#include "support/test_util.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace zk {
namespace part_builder_test {

// One turn of the event loop: what was posted before it, not what it posts.
void nextTurn() {
    QCoreApplication::sendPostedEvents();
}

// Each part costs 1 ms on the clock: the 3 ms budget holds three, the first
// turn's quarter of it one.
struct Page {
    std::unique_ptr<QObject> owner = std::make_unique<QObject>();
    qint64 now = 0;
    std::optional<PartBuilder> builder{std::in_place, owner.get(), [this] { return now; }};
    QList<int> built;
    QList<int> turnEnds;  // the parts built when each turn ended
    bool done = false;

    void start(int count) {
        builder->start(
            count,
            [this](int i) {
                built << i;
                now += 1'000'000;
            },
            [this] { turnEnds << built.size(); }, [this] { done = true; });
    }
};

}  // namespace part_builder_test

using part_builder_test::nextTurn;
using part_builder_test::Page;

TEST(PartBuilder, BuildsEveryPartInOrderAFewATurnAfterTheCall) {
    Page page;
    page.start(10);
    EXPECT_TRUE(page.built.isEmpty()) << "later parts, none in the call";
    nextTurn();
    EXPECT_TRUE(page.built.isEmpty()) << "the turn that draws the first screen builds none";
    EXPECT_TRUE(page.builder->running());
    for (const int upTo : {1, 4, 7, 10}) {
        nextTurn();
        EXPECT_EQ(page.built.size(), upTo) << "a turn ends on the part that crosses the budget";
    }
    EXPECT_TRUE(page.done);
    EXPECT_TRUE(test::sameList(page.built, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(test::sameList(page.turnEnds, {1, 4, 7, 10}));
    EXPECT_FALSE(page.builder->running());
}

TEST(PartBuilder, TheLoopsWorkForATurnsPartsComesOutOfTheNextTurnsBudget) {
    Page page;
    page.start(20);
    nextTurn();
    nextTurn();
    ASSERT_EQ(page.built.size(), 1);  // 1 ms of parts
    page.now += 1'000'000;             // as much laying them out and drawing them
    nextTurn();
    EXPECT_EQ(page.built.size(), 3) << "half the budget: two parts";
    nextTurn();  // nothing between: the whole budget again
    EXPECT_EQ(page.built.size(), 6);
}

TEST(PartBuilder, APartDearerThanTheBudgetStillMovesOnePartATurn) {
    Page page;
    int turns = 0;
    page.builder->startWhile([&] {
        page.now += 10'000'000;
        page.built << int(page.built.size());
        return page.built.size() < 3;
    }, [&] { ++turns; }, [&] { page.done = true; });
    ASSERT_TRUE(test::spinUntil([&] { return page.done; }));
    EXPECT_EQ(page.built.size(), 3);
    EXPECT_EQ(turns, 3);
}

TEST(PartBuilder, ADroppedRunBuildsNoMoreParts) {
    struct Case {
        const char* name;
        void (*drop)(Page&);
    };
    const Case cases[] = {
        {"owner deleted", [](Page& p) { p.owner.reset(); }},
        {"builder deleted", [](Page& p) { p.builder.reset(); }},
        {"stopped", [](Page& p) { p.builder->stop(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page;
        page.start(10);
        nextTurn();
        nextTurn();
        nextTurn();
        ASSERT_EQ(page.built.size(), 4);
        c.drop(page);
        // Turns enough for the rest of the run, were it going on.
        for (int i = 0; i < 10; ++i) nextTurn();
        EXPECT_EQ(page.built.size(), 4);
        EXPECT_FALSE(page.done);
    }
}

TEST(PartBuilder, ARunOfItsOwnEndsWithItsOwnerOrAfterItsLastPart) {
    for (const bool ownerDies : {false, true}) {
        SCOPED_TRACE(ownerDies ? "owner deleted" : "run to its end");
        auto owner = std::make_unique<QObject>();
        QList<int> built;
        bool done = false;
        PartBuilder::startOn(owner.get(), 1000, [&](int i) { built << i; }, {}, [&] { done = true; });
        if (ownerDies) owner.reset();
        for (int i = 0; i < 2000 && !done && (owner || i < 10); ++i) nextTurn();
        if (ownerDies) {
            EXPECT_TRUE(built.isEmpty());
            EXPECT_FALSE(done);
            continue;
        }
        EXPECT_EQ(built.size(), 1000);
        ASSERT_TRUE(done);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(owner->children().isEmpty()) << "the run's holder goes once it is done";
    }
}

TEST(PartBuilder, AStartOverDropsTheOldRun) {
    Page page;
    page.start(10);
    nextTurn();
    nextTurn();
    ASSERT_EQ(page.built.size(), 1);
    page.built.clear();
    page.start(2);
    for (int i = 0; i < 10; ++i) nextTurn();
    EXPECT_TRUE(page.done);
    EXPECT_TRUE(test::sameList(page.built, {0, 1})) << "only the new run's parts, the old run's rest never";
}

TEST(PartBuilder, APartThatStartsTheRunOverEndsItsTurn) {
    Page page;
    bool restarted = false;
    page.builder->startWhile([&] {
        page.built << 0;
        if (!restarted) {
            restarted = true;
            page.start(1);
        }
        return true;
    }, [&] { ADD_FAILURE() << "the dropped run's turn ended after the restart"; });
    ASSERT_TRUE(test::spinUntil([&] { return page.done; }));
    EXPECT_TRUE(test::sameList(page.built, {0, 0}));
}

}  // namespace zk
