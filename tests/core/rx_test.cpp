/*
 * Exercises the observable value, the helpers that let concurrent callers share one run, and the
 * load tickets, and ends with a check of the test support's own await. The coroutine tests start
 * their callers first, each running up to its first suspension, and then let spinUntil turn the
 * event loop until the answers are in. Counters kept outside the coroutines show how often work
 * began, separately from how many callers were answered.
 */
#include "core/async_util.h"
#include "core/rx.h"

#include <gtest/gtest.h>

#include "core/keep_captures.h"
#include "support/test_util.h"

namespace zk {
namespace {

TEST(RxTest, SubscribeGivesCurrentThenChangesAndSkipsEqualValues) {
    Rx<int> v(1);
    std::vector<int> seen;
    QObject ctx;
    v.subscribe(&ctx, [&](const int& x) { seen.push_back(x); });
    // Equal to the current value, so nothing is emitted; the leading 1 in the expected list comes
    // from subscribing.
    v.set(1);
    v.set(2);
    v.set(2);
    v = 3;
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(RxTest, CollectionsEmitOnEveryWriteAndDeadContextStops) {
    Rx<QList<int>> list;
    int calls = 0;
    auto* ctx = new QObject;
    list.changes(ctx, [&](const QList<int>&) { ++calls; });
    // The list is already empty, yet this write counts as a call. Connecting gave none, so the
    // append makes two.
    list.set({});
    list.update([](QList<int>& l) { l.append(1); });
    EXPECT_EQ(calls, 2);
    delete ctx;
    list.set({2});
    EXPECT_EQ(calls, 2);
}

QCoro::Task<int> slowValue(int* starts, int v) {
    // Counted before the first suspension, so it tells of runs begun, finished or not.
    ++*starts;
    co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    co_return v;
}

TEST(SingleFlightTest, ConcurrentCallersShareOneRun) {
    SingleFlight<int> flight;
    int starts = 0;
    std::vector<int> got;
    auto caller = keepCaptures([&]() -> QCoro::Task<> {
        std::function<QCoro::Task<int>()> start = [&] { return slowValue(&starts, 7); };
        got.push_back(co_await flight.run(start));
    });
    auto a = caller();
    // Arrives while the first run sleeps, so its own start function is not called and it gets the
    // same 7.
    auto b = caller();
    ASSERT_TRUE(test::spinUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(got, (std::vector<int>{7, 7}));
    // A later call starts a fresh run.
    std::function<QCoro::Task<int>()> again = [&] { return slowValue(&starts, 8); };
    EXPECT_EQ(test::await(flight.run(again)), 8);
    EXPECT_EQ(starts, 2);
}

// Callers of one key share one run and its answer; another key runs on its
// own; keys given as temporaries stay valid while the run waits.
TEST(KeyedSingleFlightTest, OneRunPerKeyWhileItWaits) {
    KeyedSingleFlight<QString, int> flights;
    FlightSignal gate;
    QMap<QString, int> starts;
    std::vector<int> got;
    auto start = [&](const QString& key, int answer) {
        return std::function<QCoro::Task<int>()>([&, key, answer]() -> QCoro::Task<int> {
            ++starts[key];
            // Gate and answer are passed as parameters, which are copied into the coroutine's
            // frame. Captures would die with this temporary lambda once the run suspends.
            return [](FlightSignal* g, int a) -> QCoro::Task<int> {
                co_await qCoro(g, &FlightSignal::done);
                co_return a;
            }(&gate, answer);
        });
    };
    auto caller = keepCaptures([&](const char* key, int answer) -> QCoro::Task<> {
        got.push_back(co_await flights.run(QString::fromLatin1(key), start(QString::fromLatin1(key), answer)));
    });
    auto a = caller("logout:2", 1);
    auto b = caller("logout:2", 5);  // joins the first run
    auto c = caller("logout:3", 3);
    EXPECT_TRUE(flights.running(QStringLiteral("logout:2")));
    // One emission releases both runs. The second caller of logout:2 gets 1, not its own 5.
    Q_EMIT gate.done();
    ASSERT_TRUE(test::spinUntil([&] { return got.size() == 3; }));
    EXPECT_EQ(starts.value(QStringLiteral("logout:2")), 1);
    EXPECT_EQ(starts.value(QStringLiteral("logout:3")), 1);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<int>{1, 1, 3}));
    EXPECT_FALSE(flights.running(QStringLiteral("logout:2")));
}

TEST(LoadGenerationTest, OnlyNewestTicketIsCurrent) {
    LoadGeneration g;
    auto first = g.next();
    auto second = g.next();
    EXPECT_FALSE(g.isCurrent(first));
    EXPECT_TRUE(g.isCurrent(second));
    // Retires the newest ticket without issuing another.
    g.invalidate();
    EXPECT_FALSE(g.isCurrent(second));
}

}  // namespace
}  // namespace zk

namespace zk {
namespace {
QCoro::Task<int> throwsLater() {
    // The sleep delays the throw until the task has been handed back, so the exception must travel
    // through the task to the waiting test.
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    throw std::runtime_error("boom");
}
TEST(TestSupport, AwaitRethrowsInsteadOfHanging) {
    EXPECT_THROW(test::await(throwsLater()), std::runtime_error);
}
}  // namespace
}  // namespace zk
