// A worker's value reaches the awaiting coroutine moved, never copied: a big
// value (a parsed reply) copied and freed on the awaiting thread is the work
// the worker was there to take off it. A thrown error arrives as thrown.
#include "core/worker_task.h"

#include "support/test_util.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace zk::test {

namespace worker_task_test_detail {

struct Counted {
    std::shared_ptr<std::atomic<int>> copies = std::make_shared<std::atomic<int>>(0);
    int value = 0;
    Counted() = default;
    Counted(const Counted& other) : copies(other.copies), value(other.value) { ++*copies; }
    Counted(Counted&&) noexcept = default;
    Counted& operator=(const Counted& other) {
        copies = other.copies;
        value = other.value;
        ++*copies;
        return *this;
    }
    Counted& operator=(Counted&&) noexcept = default;
};

}  // namespace worker_task_test_detail

using namespace worker_task_test_detail;

TEST(WorkerTaskTest, TheValueIsHandedOverWithoutACopyAndAnErrorAsThrown) {
    QThreadPool pool;
    auto copies = std::make_shared<std::atomic<int>>(0);
    auto job = [copies] {
        Counted c;
        c.copies = copies;
        c.value = 7;
        return c;
    };
    auto running = startOnWorker(&pool, std::move(job));
    const Counted got = await(awaitWorker(std::move(running)));
    EXPECT_EQ(got.value, 7);
    EXPECT_EQ(copies->load(), 0);

    auto failing = [] {
        throw std::runtime_error("refused");
        return 0;
    };
    auto failed = startOnWorker(&pool, std::move(failing));
    EXPECT_THROW(await(awaitWorker(std::move(failed))), std::runtime_error);
}

}  // namespace zk::test
