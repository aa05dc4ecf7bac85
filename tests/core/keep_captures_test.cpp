// keepCaptures(): the captures of a lambda coroutine outlive whatever held the
// lambda while the coroutine waits, and a call behaves as a call of the lambda
// (arguments by reference, answers and errors passed on).
#include "core/keep_captures.h"

#include "core/waker.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace zk::keep_captures_test {

using test::await;

TEST(KeepCapturesTest, CapturesLiveOnWhenTheHolderGoesWhileTheCoroutineWaits) {
    Waker wake;
    auto held = std::make_shared<QString>(QStringLiteral("upload"));
    std::weak_ptr<QString> token = held;
    auto holder = std::make_unique<std::function<QCoro::Task<QString>(int)>>(
        keepCaptures([held = std::move(held), w = &wake](int n) -> QCoro::Task<QString> {
            co_await w->next();
            co_return *held + QString::number(n);
        }));
    auto running = (*holder)(2);
    holder.reset();  // the controller that kept the deps is gone mid-call
    EXPECT_FALSE(token.expired()) << "the waiting coroutine keeps its own copy of the captures";
    wake.notify();
    EXPECT_EQ(await(std::move(running)), QStringLiteral("upload2"));
    EXPECT_TRUE(token.expired()) << "the copy goes when the coroutine ends";
}

TEST(KeepCapturesTest, ACallPassesArgumentsAnswersAndErrorsAsTheLambdaWould) {
    Waker wake;
    int calls = 0;
    auto fill = keepCaptures([&calls, w = &wake](QStringList& out, bool fail) -> QCoro::Task<> {
        ++calls;
        out << QStringLiteral("before");
        co_await w->next();
        if (fail) throw std::runtime_error("refused");
        out << QStringLiteral("after");
    });
    QStringList got;
    auto ok = fill(got, false);
    EXPECT_EQ(got, QStringList{QStringLiteral("before")}) << "the lambda runs at the call, up to its first wait";
    wake.notify();
    await(std::move(ok));
    EXPECT_EQ(got, (QStringList{QStringLiteral("before"), QStringLiteral("after")}))
        << "a reference parameter reaches the caller's own list";
    auto failing = fill(got, true);
    wake.notify();
    EXPECT_THROW(await(std::move(failing)), std::runtime_error);
    EXPECT_EQ(calls, 2) << "a capture by reference is the caller's own variable";
}

}  // namespace zk::keep_captures_test
