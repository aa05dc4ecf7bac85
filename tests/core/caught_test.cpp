// caught(): a task's answer or what it threw, whether the call that starts the
// task throws, the task throws before its first await or after it, so the
// caller can finish its own work before it throws again.
#include "core/caught.h"

#include "core/waker.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace zk::test {

TEST(CaughtTest, AnswersTheValueOrWhatTheStartOrTheTaskThrew) {
    enum class Fail { none, start, before, after };
    struct Case {
        const char* name;
        Fail fail;
    };
    const Case cases[] = {{"answers", Fail::none},
                          {"the call that starts the task throws", Fail::start},
                          {"the task throws at once", Fail::before},
                          {"the task throws after an await", Fail::after}};
    for (const Case& c : cases) {
        Waker later;
        const Fail fail = c.fail;
        auto start = [&later, fail]() -> QCoro::Task<int> {
            if (fail == Fail::start) throw std::runtime_error("start");
            return [](Waker* w, Fail f) -> QCoro::Task<int> {
                if (f == Fail::before) throw std::runtime_error("before");
                co_await w->next();
                if (f == Fail::after) throw std::runtime_error("after");
                co_return 7;
            }(&later, fail);
        };
        later.notify();
        const Caught<int> got = await(caught(start));
        EXPECT_EQ(got.value.has_value(), fail == Fail::none) << c.name;
        EXPECT_EQ(static_cast<bool>(got.error), fail != Fail::none) << c.name;
        if (got.value) EXPECT_EQ(*got.value, 7) << c.name;
        if (got.error) EXPECT_THROW(got.rethrow(), std::runtime_error) << c.name;
        else EXPECT_NO_THROW(got.rethrow()) << c.name;
    }
}

TEST(CaughtTest, AVoidTaskGivesItsErrorAloneAndTheCallerFinishesFirst) {
    QStringList steps;
    auto fails = [&]() -> QCoro::Task<> {
        steps << QStringLiteral("ran");
        throw std::logic_error("no lock screen");
        co_return;
    };
    auto run = [&]() -> QCoro::Task<> {
        const Caught<void> done = co_await caught(fails);
        steps << QStringLiteral("cleaned up");
        done.rethrow();
        steps << QStringLiteral("not reached");
    };
    EXPECT_THROW(await(run()), std::logic_error);
    EXPECT_EQ(steps, (QStringList{QStringLiteral("ran"), QStringLiteral("cleaned up")}));
    EXPECT_EQ(await(caught([]() -> QCoro::Task<> { co_return; })).error, nullptr);
}

}  // namespace zk::test
