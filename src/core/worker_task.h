// Runs a computation on a background worker (QtConcurrent::run) and hands its
// result, or the exception it threw, back to the awaiting coroutine. The
// exception travels as a value: a future holding one is not reliably reported
// as finished to an awaiting coroutine.
//
// Use in two steps, the job a named local (g++ 12 destroys lambda temporaries
// inside a co_await expression twice):
//     auto job = [copy = input]() { return compute(copy); };
//     auto future = startOnWorker(std::move(job));
//     auto value = co_await awaitWorker(std::move(future));
#pragma once

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <type_traits>

namespace zk {

template <typename T>
struct WorkerOutcome {
    std::optional<T> value;
    std::exception_ptr error;
};

// fn runs on one of pool's threads (work kept off the shared pool, which the painter
// splits tall fills over): give it copies of its inputs, never references. The
// thread keeps its priority: image work on it (decoding, scaling) starts the
// shared pool's threads, which would take a lowered one.
template <typename F>
QFuture<WorkerOutcome<std::invoke_result_t<F&>>> startOnWorker(QThreadPool* pool, F fn) {
    using T = std::invoke_result_t<F&>;
    return QtConcurrent::run(pool, [fn = std::move(fn)]() mutable {
        WorkerOutcome<T> outcome;
        try {
            outcome.value.emplace(fn());
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    });
}

// fn runs on a worker thread of the shared pool: give it copies of its inputs, never references.
template <typename F>
QFuture<WorkerOutcome<std::invoke_result_t<F&>>> startOnWorker(F fn) {
    return startOnWorker(QThreadPool::globalInstance(), std::move(fn));
}

// The value is taken out of the future, not copied: a parsed reply's copy, and
// the freeing of the one kept in the future, would fall to the awaiting thread.
template <typename T>
QCoro::Task<T> awaitWorker(QFuture<WorkerOutcome<T>> future) {
    co_await QFuture<void>(future);
    WorkerOutcome<T> outcome = future.takeResult();
    if (outcome.error) std::rethrow_exception(outcome.error);
    co_return std::move(*outcome.value);
}

// reply read by read on one of pool's threads and freed there: its reading,
// and the freeing of a large parsed document, stay off the awaiting thread.
template <typename Reply, typename Read>
QCoro::Task<std::invoke_result_t<Read&, const Reply&>> readOnWorker(QThreadPool* pool, Reply reply, Read read) {
    auto job = [held = std::move(reply), read = std::move(read)]() mutable {
        const Reply own = std::move(held);
        return read(own);
    };
    auto future = startOnWorker(pool, std::move(job));
    co_return co_await awaitWorker(std::move(future));
}

}  // namespace zk
