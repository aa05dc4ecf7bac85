// The allocator's trim after start-up: run once, when the loop next waits,
// never again however often it waits after, and not for a context that went.
#include "platform/heap_trim.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zk {
namespace heap_trim_test {

// Runs loop until done says so, asking once a turn: the loop goes to wait
// again between turns.
void spinUntil(QEventLoop& loop, const std::function<bool()>& done) {
    QTimer turn;
    turn.setInterval(0);
    QObject::connect(&turn, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    turn.start();
    loop.exec();
}

TEST(HeapTrimTest, TrimsOnceWhenTheLoopWaitsAndNotForAContextThatWent) {
    QObject context;
    int trims = 0;
    int waits = 0;
    trimWhenIdle(&context, [&] { ++trims; });
    EXPECT_EQ(trims, 0) << "the trim waits for the loop";

    auto gone = std::make_unique<QObject>();
    int goneTrims = 0;
    trimWhenIdle(gone.get(), [&] { ++goneTrims; });
    gone.reset();

    // Counts the loop's waits after the trim: many, and no trim among them.
    QEventLoop loop;
    int turns = 0;
    spinUntil(loop, [&] {
        if (trims == 1) ++waits;
        return waits >= 5 || ++turns > 1000;
    });
    EXPECT_EQ(trims, 1);
    EXPECT_EQ(goneTrims, 0);
}

}  // namespace heap_trim_test
}  // namespace zk
