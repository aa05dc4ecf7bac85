// A page's later parts: all of them in order, none in the call that starts
// them (but the first screen, when asked), a turn's worth by the clock and no
// more, laid out and drawn before the next turn's, and none once the run is
// dropped (its owner gone, the builder gone, stopped, or started over) or a
// part threw (the run then ends, so it can start again).
#include "widgets/part_builder.h"

#include "support/log_capture.h"
#include "support/same_list.h"
#include "support/test_util.h"
#include "widgets/ui/first_screen.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace zk {
namespace part_builder_test {

// One turn of the event loop: what was posted before it, not what it posts.
void nextTurn() {
    QCoreApplication::sendPostedEvents();
}

// A turn of parts, then the loop's turn for their layout and paint.
void partsTurn() {
    nextTurn();
    nextTurn();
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

// What reaches a page's widgets while its later rows are built.
class Trace : public QObject {
public:
    explicit Trace(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~Trace() override { qApp->removeEventFilter(this); }
    QString log;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == m_window && e->type() == QEvent::LayoutRequest) log += QLatin1Char('L');
        if (e->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == m_window)
            log += QLatin1Char('P');
        return false;
    }

private:
    QWidget* m_window;
};

}  // namespace part_builder_test

using part_builder_test::nextTurn;
using part_builder_test::Page;
using part_builder_test::partsTurn;
using part_builder_test::Trace;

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
        nextTurn();
        EXPECT_EQ(page.built.size(), upTo) << "the loop's turn for their layout and paint builds none";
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
    partsTurn();
    EXPECT_EQ(page.built.size(), 3) << "half the budget: two parts";
    partsTurn();  // nothing between: the whole budget again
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
        partsTurn();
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

TEST(PartBuilder, WorkElsewhereBetweenTurnsLeavesThePartsTheFirstTurnsShare) {
    // 2,000 parts of 0.1 ms, with 5 ms of the loop's other work between two
    // turns: the parts keep a quarter of the budget (eight of them) a turn.
    Page page;
    int turns = 0;
    page.builder->start(2000, [&](int i) {
        page.built << i;
        page.now += 100'000;
    }, [&] { ++turns; }, [&] { page.done = true; });
    nextTurn();
    for (int i = 0; i < 4000 && !page.done; ++i) {
        const qsizetype before = page.built.size();
        nextTurn();
        if (page.built.size() > before && !page.done)
            ASSERT_GE(page.built.size() - before, 8) << "turn " << turns;
        page.now += 5'000'000;
    }
    EXPECT_TRUE(page.done);
    EXPECT_EQ(page.built.size(), 2000);
    EXPECT_LE(turns, 250);
}

TEST(PartBuilder, APartThatThrowsEndsItsRunSoThePageCanStartItAgain) {
    struct Case {
        const char* name;
        bool inAfterTurn;
    };
    for (const Case c : {Case{"a part", false}, Case{"the placing after a turn", true}}) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        Page page;
        int turns = 0;
        page.builder->start(10, [&](int i) {
            page.built << i;
            page.now += 1'000'000;
            if (!c.inAfterTurn && i == 1) throw std::runtime_error("bad row");
        }, [&] {
            if (c.inAfterTurn && ++turns == 2) throw std::runtime_error("bad row");
        }, [&] { page.done = true; });
        for (int i = 0; i < 20; ++i) nextTurn();
        EXPECT_FALSE(page.builder->running());
        EXPECT_FALSE(page.done) << "a run that failed never says it is done";
        EXPECT_EQ(page.built.size(), c.inAfterTurn ? 4 : 2) << "no part after the one that threw";
        EXPECT_EQ(log.containing(QStringLiteral("part builder: ")).size(), 1);

        // What pages do: start again only a builder that is not running.
        page.built.clear();
        if (!page.builder->running()) page.start(3);
        ASSERT_TRUE(test::spinUntil([&] { return page.done; }));
        EXPECT_TRUE(test::sameList(page.built, {0, 1, 2}));
    }

    // A run of its own lets go of its holder.
    test::LogCapture log;
    auto owner = std::make_unique<QObject>();
    PartBuilder::startOn(owner.get(), 5, [](int i) {
        if (i == 0) throw std::runtime_error("bad row");
    });
    for (int i = 0; i < 4; ++i) nextTurn();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(owner->children().isEmpty());
    EXPECT_EQ(log.containing(QStringLiteral("part builder: ")).size(), 1);
}

TEST(PartBuilder, FillsTheFirstScreenInTheCallAndTheRestOverLaterTurns) {
    // Rows of 100 pixels, placed by the turn's end, in a screen of 350.
    struct Case {
        const char* name;
        int count;
        int builtInCall;
        bool doneInCall;
    };
    const Case cases[] = {
        {"a long page", 10, 4, false},
        {"a page that fits", 3, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page;
        int placed = 0;
        page.builder->fillScreen({[] { return 350; }, [&] { return placed * 100; }});
        page.builder->start(c.count, [&](int i) {
            page.built << i;
            page.now += 1'000'000;
        }, [&] { placed = int(page.built.size()); }, [&] { page.done = true; });
        EXPECT_EQ(page.built.size(), c.builtInCall);
        EXPECT_EQ(placed, c.builtInCall) << "each placed as it is made: the next one knows the height";
        EXPECT_EQ(page.done, c.doneInCall);
        EXPECT_EQ(page.builder->running(), !c.doneInCall);
        nextTurn();
        EXPECT_EQ(page.built.size(), c.builtInCall) << "the first screen is drawn before the rest";
        ASSERT_TRUE(test::spinUntil([&] { return page.done; }));
        EXPECT_EQ(page.built.size(), c.count);
    }

    // A part of the first screen that throws: the caller gets the error, and the run is over.
    Page page;
    page.builder->fillScreen({[] { return 350; }, [&] { return int(page.built.size()) * 100; }});
    EXPECT_THROW(page.builder->start(10, [&](int i) {
        page.built << i;
        if (i == 1) throw std::runtime_error("bad row");
    }), std::runtime_error);
    EXPECT_FALSE(page.builder->running());
    for (int i = 0; i < 6; ++i) nextTurn();
    EXPECT_EQ(page.built.size(), 2);
}

TEST(PartBuilder, TheFirstScreenIsTheViewsHeightOnceShownTheWindowsOrTheScreensBefore) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* view = new QWidget;
    column->addWidget(view);
    const int screen = window.screen()->availableGeometry().height();
    EXPECT_EQ(firstScreenHeight(view), screen) << "nothing shown yet";
    window.resize(300, std::min(500, screen - 10));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(firstScreenHeight(view), view->height());
    view->hide();
    EXPECT_EQ(firstScreenHeight(view), window.height()) << "a view not shown: the window's";
    const std::function<int()> reach = firstScreenOf(view);
    delete view;
    EXPECT_EQ(reach(), 0);
}

TEST(PartBuilder, EachTurnsRowsAreLaidOutAndDrawnBeforeTheNextTurnsParts) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->addStretch(1);
    window.resize(300, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    qint64 now = 0;
    PartBuilder builder(&window, [&] { return now; });
    Trace trace(&window);
    bool done = false;
    builder.start(12, [&](int) {
        // Shown at once, as a row column shows its rows.
        auto* row = new QLabel(QStringLiteral("row"), &window);
        column->insertWidget(column->count() - 1, row);
        row->show();
        trace.log += QLatin1Char('m');
        now += 1'000'000;
    }, [&] { trace.log += QLatin1Char('|'); }, [&] { done = true; });
    ASSERT_TRUE(test::spinUntil([&] { return done; }));
    const QString log = trace.log;
    ASSERT_GE(log.count(QLatin1Char('|')), 4) << log.toStdString();
    // Between a turn's end and the next turn's first part: its layout and its paint.
    for (qsizetype at = log.indexOf(QLatin1Char('|')); at >= 0; at = log.indexOf(QLatin1Char('|'), at + 1)) {
        const qsizetype next = log.indexOf(QLatin1Char('m'), at);
        if (next < 0) break;
        const QString between = log.mid(at, next - at);
        EXPECT_TRUE(between.contains(QLatin1Char('L')) && between.contains(QLatin1Char('P'))) << log.toStdString();
    }
}

}  // namespace zk
