// Runs a task to completion and rethrows its error. zk::test::await cannot be
// used for tasks that may throw after suspending: QCoro 0.8's waitFor keeps
// its loop running when the awaited task ends in an exception.
#pragma once

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

namespace zk::test {

template <typename T>
struct Settled {
    std::optional<T> value;
    std::exception_ptr error;
};

template <typename T>
QCoro::Task<Settled<T>> settleTask(QCoro::Task<T> task) {
    Settled<T> out;
    try {
        out.value.emplace(co_await task);
    } catch (...) {
        out.error = std::current_exception();
    }
    co_return out;
}

inline QCoro::Task<Settled<bool>> settleVoidTask(QCoro::Task<> task) {
    Settled<bool> out;
    try {
        co_await task;
        out.value = true;
    } catch (...) {
        out.error = std::current_exception();
    }
    co_return out;
}

template <typename T>
T settle(QCoro::Task<T>&& task) {
    Settled<T> s = QCoro::waitFor(settleTask(std::move(task)));
    if (s.error) std::rethrow_exception(s.error);
    return std::move(*s.value);
}

inline void settle(QCoro::Task<>&& task) {
    Settled<bool> s = QCoro::waitFor(settleVoidTask(std::move(task)));
    if (s.error) std::rethrow_exception(s.error);
}

}  // namespace zk::test
