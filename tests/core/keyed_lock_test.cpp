/*
 * Runs actions through one KeyedLock and checks when they start, end and fail. Steps append to a
 * trace list owned by the test and then park on their own signal, so the test decides which action
 * may finish next by emitting it. The order of the trace entries is the evidence.
 */
#include "core/keyed_lock.h"

#include "core/keep_captures.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <stdexcept>

namespace zk {
namespace keyed_lock_test {

// An action that notes when it starts and finishes and waits for the test to
// let it go (or fail).
struct Step {
    QString name;
    QStringList* trace = nullptr;
    bool fail = false;
    FlightSignal go{};

    // The captures of a coroutine lambda live in the lambda object, not in the coroutine's frame,
    // and they are read again after the wait. The Step is captured as a raw pointer, so it must
    // outlive the task.
    std::function<QCoro::Task<int>()> action(int answer) {
        return keepCaptures([this, answer]() -> QCoro::Task<int> {
            trace->append(name + QStringLiteral(" start"));
            co_await qCoro(&go, &FlightSignal::done);
            trace->append(name + QStringLiteral(" end"));
            if (fail) throw std::runtime_error("step failed");
            co_return answer;
        });
    }
};

TEST(KeyedLockTest, ActionsUnderOneKeyRunInCallOrderEvenAfterAFailureWhileOtherKeysGoOn) {
    KeyedLock lock;
    QStringList trace;
    Step a{QStringLiteral("a"), &trace, true};
    Step b{QStringLiteral("b"), &trace};
    Step c{QStringLiteral("c"), &trace};
    Step other{QStringLiteral("x"), &trace};

    auto ta = lock.run<int>(QStringLiteral("convs"), a.action(1));
    auto tb = lock.run<int>(QStringLiteral("convs"), b.action(2));
    auto tc = lock.run<int>(QStringLiteral("convs"), c.action(3));
    auto tx = lock.run<int>(QStringLiteral("friends"), other.action(9));
    // Nothing from b and c yet: a still holds "convs". x has its own key and starts at once.
    EXPECT_EQ(trace, (QStringList{QStringLiteral("a start"), QStringLiteral("x start")}));
    // Four actions, two keys: the three under "convs" share one entry.
    EXPECT_EQ(lock.keys(), 2);

    Q_EMIT other.go.done();
    EXPECT_EQ(test::await(std::move(tx)), 9);
    EXPECT_FALSE(lock.holds(QStringLiteral("friends")));

    Q_EMIT a.go.done();
    // The exception belongs to a's own caller; b must start all the same.
    EXPECT_THROW(test::await(std::move(ta)), std::runtime_error);
    ASSERT_TRUE(test::spinUntil([&] { return trace.contains(QStringLiteral("b start")); }));
    EXPECT_FALSE(trace.contains(QStringLiteral("c start")));
    Q_EMIT b.go.done();
    EXPECT_EQ(test::await(std::move(tb)), 2);
    ASSERT_TRUE(test::spinUntil([&] { return trace.contains(QStringLiteral("c start")); }));
    Q_EMIT c.go.done();
    EXPECT_EQ(test::await(std::move(tc)), 3);

    EXPECT_EQ(trace, (QStringList{QStringLiteral("a start"), QStringLiteral("x start"), QStringLiteral("x end"),
                                  QStringLiteral("a end"), QStringLiteral("b start"), QStringLiteral("b end"),
                                  QStringLiteral("c start"), QStringLiteral("c end")}));
    // The last action under the key took the key's entry with it.
    EXPECT_EQ(lock.keys(), 0);
}

TEST(KeyedLockTest, AnActionThatDoesNotWaitRunsAtOnceAndLeavesNoEntry) {
    KeyedLock lock;
    std::function<QCoro::Task<>()> noop = []() -> QCoro::Task<> { co_return; };
    auto t = lock.run<void>(QStringLiteral("outbox"), noop);
    // Checked before the await, so the action must have run to its end inside run().
    EXPECT_EQ(lock.keys(), 0);
    test::await(std::move(t));
}

}  // namespace keyed_lock_test
}  // namespace zk
