/*
 * Drives an AwaitedAnswer through a coroutine that records in a Waiter how often it went on and
 * what it heard. The tests vary the order of awaiting, answering and turning the event loop.
 * answer() leaves the wake to the next turn, answerNow() resumes the coroutine within the call,
 * and an answer given beforehand is heard without any turn.
 */
#include "core/awaited_answer.h"

#include "support/await.h"

#include <QCoreApplication>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace zk {
namespace awaited_answer_test {

// One awaiting coroutine: what it heard, once it went on.
struct Waiter {
    int resumed = 0;
    std::optional<int> heard;  // empty for an answer without a value
};

// The Waiter is written to after the resume, so it must outlive the task; the tests declare it
// first.
QCoro::Task<> awaitAnswer(std::shared_ptr<AwaitedAnswer> answer, Waiter* w) {
    AwaitedAnswerAwaiter awaiter{std::move(answer)};
    const std::any result = co_await awaiter;
    ++w->resumed;
    // The pointer form of any_cast gives null for an empty answer instead of throwing, and heard
    // stays empty.
    if (const int* v = std::any_cast<int>(&result)) w->heard = *v;
}

TEST(AwaitedAnswerTest, AnsweredTwiceTheFirstAnswerStandsAndTheWaiterGoesOnOnceAtTheNextTurn) {
    auto answer = std::make_shared<AwaitedAnswer>();
    Waiter w;
    QCoro::Task<> task = awaitAnswer(answer, &w);
    // Calling the coroutine has already run it up to its co_await.
    ASSERT_TRUE(answer->waiter);

    EXPECT_TRUE(answer->answer(7));
    EXPECT_FALSE(answer->answer(8));
    EXPECT_FALSE(answer->settle(9));
    EXPECT_EQ(w.resumed, 0) << "the waiter goes on once the closing event is handled";

    test::await(std::move(task));
    EXPECT_EQ(w.resumed, 1);
    EXPECT_EQ(w.heard, 7);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.resumed, 1);
}

TEST(AwaitedAnswerTest, AnOwnerThatGoesWakesItsWaiterNowEvenOneLeftForTheNextTurn) {
    struct Case {
        const char* name;
        bool answeredBefore;
    };
    for (const Case c : {Case{"open", false}, Case{"answered, left for the next turn", true}}) {
        auto answer = std::make_shared<AwaitedAnswer>();
        Waiter w;
        QCoro::Task<> task = awaitAnswer(answer, &w);
        if (c.answeredBefore) ASSERT_TRUE(answer->answer(5)) << c.name;

        EXPECT_TRUE(answer->answerNow()) << c.name;
        EXPECT_EQ(w.resumed, 1) << c.name;
        // The early wake must not lose the 5 given before.
        EXPECT_EQ(w.heard, c.answeredBefore ? std::optional<int>(5) : std::nullopt) << c.name;
        EXPECT_FALSE(answer->answerNow()) << c.name << ": nobody waits any more";
        QCoreApplication::processEvents();  // the wake asked for this turn finds nobody
        EXPECT_EQ(w.resumed, 1) << c.name;
        test::await(std::move(task));
    }
}

TEST(AwaitedAnswerTest, AnAnswerGivenBeforeAnyoneAwaitsIsHeardAtOnce) {
    auto answer = std::make_shared<AwaitedAnswer>();
    EXPECT_TRUE(answer->answer(3));
    EXPECT_FALSE(answer->answerNow()) << "nobody waited";
    Waiter w;
    QCoro::Task<> task = awaitAnswer(answer, &w);
    EXPECT_EQ(w.resumed, 1);
    EXPECT_EQ(w.heard, 3);
    test::await(std::move(task));
}

}  // namespace awaited_answer_test
}  // namespace zk
