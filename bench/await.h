// A benchmark's wait for a task on its thread's event loop.
#pragma once

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <utility>

namespace zk::bench {

namespace await_detail {
// The task's end, whatever it is: QCoro::waitFor quits its loop only once the
// task it waits for returned, so a task that threw (a write that failed) kept
// the bench waiting for ever, its work long done.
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

// Runs the task to its end on the thread's event loop and gives its value; what
// it threw is thrown here.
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

}  // namespace zk::bench
