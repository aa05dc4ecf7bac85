// Runs a task to its end on the current thread's event loop and gives its
// value; what it threw is thrown here. The tests (test::await) and the benches
// (bench/await.h) wait through this one helper, never through QCoro::waitFor
// itself: QCoro 0.8's waitFor quits its loop only once the task returned, so a
// task that threw kept the caller waiting until the run's timeout, its work
// long done.
#pragma once

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <utility>

namespace zk::test {

namespace await_detail {
template <typename T>
QCoro::Task<std::optional<T>> ended(QCoro::Task<T> task, std::exception_ptr* error) {
    try {
        co_return co_await task;
    } catch (...) {
        *error = std::current_exception();
    }
    co_return std::nullopt;
}
inline QCoro::Task<bool> endedVoid(QCoro::Task<> task, std::exception_ptr* error) {
    try {
        co_await task;
    } catch (...) {
        *error = std::current_exception();
    }
    co_return true;
}
}  // namespace await_detail

template <typename T>
T await(QCoro::Task<T> task) {
    std::exception_ptr error;
    std::optional<T> out = QCoro::waitFor(await_detail::ended<T>(std::move(task), &error));
    if (error) std::rethrow_exception(error);
    return std::move(*out);
}
inline void await(QCoro::Task<> task) {
    std::exception_ptr error;
    QCoro::waitFor(await_detail::endedVoid(std::move(task), &error));
    if (error) std::rethrow_exception(error);
}

}  // namespace zk::test
