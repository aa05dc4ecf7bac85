// A worker's value reaches the awaiting coroutine moved, never copied: a big
// value (a parsed reply) copied and freed on the awaiting thread is the work
// the worker was there to take off it. A thrown error arrives as thrown. A
// worker's image work leaves the shared pool's threads at the window's
// priority.
#include "core/worker_task.h"

#include "support/test_util.h"

#include <QImage>
#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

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

#ifdef Q_OS_LINUX
int niceOfThisThread() { return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid))); }

// Qt splits a large smooth scaling over its shared pool, starting the pool's
// threads from the scaling thread, and new threads take their maker's nice
// value. The window's thread waits on those threads for its tall fills.
TEST(WorkerTaskTest, AWorkerThatScalesAnImageLeavesTheSharedPoolsThreadsAtTheWindowsPriority) {
    QThreadPool* shared = QThreadPool::globalInstance();
    shared->waitForDone();  // its threads gone: the scaling below starts them
    QThreadPool own;
    auto scale = [] {
        QImage big(3000, 3000, QImage::Format_ARGB32_Premultiplied);
        big.fill(Qt::darkCyan);
        return big.scaled(700, 700, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).width();
    };
    auto scaling = startOnWorker(&own, std::move(scale));
    EXPECT_EQ(await(awaitWorker(std::move(scaling))), 700);

    // One job on each of the pool's threads at once, so every thread it has is seen.
    const int threads = shared->maxThreadCount();
    QSemaphore started;
    QSemaphore go;
    std::mutex mutex;
    std::vector<int> nices;
    for (int i = 0; i < threads; ++i) {
        shared->start([&] {
            {
                std::lock_guard lock(mutex);
                nices.push_back(niceOfThisThread());
            }
            started.release();
            go.acquire();
        });
    }
    started.acquire(threads);
    go.release(threads);
    shared->waitForDone();
    EXPECT_EQ(nices, std::vector<int>(size_t(threads), niceOfThisThread()));
}
#endif

}  // namespace zk::test
