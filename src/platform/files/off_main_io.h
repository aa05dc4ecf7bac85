// Running one function on a background worker and awaiting its result on the
// caller's loop. The function gets copies of its inputs; nothing is shared.
#pragma once

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

// GCC 12 flags lambdas kept in coroutine frames (-Wsubobject-linkage) although
// nothing crosses a translation unit; the frames are private to each call.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsubobject-linkage"

namespace zk {

namespace off_main_detail {
template <typename T>
struct Outcome {
    std::optional<T> value{};
    std::exception_ptr error;
};
struct VoidOutcome {
    std::exception_ptr error;
};

template <typename R>
QCoro::Task<R> awaitOutcome(QFuture<Outcome<R>> future) {
    Outcome<R> out = co_await future;
    if (out.error) std::rethrow_exception(out.error);
    co_return std::move(*out.value);
}

inline QCoro::Task<> awaitVoidOutcome(QFuture<VoidOutcome> future) {
    VoidOutcome out = co_await future;
    if (out.error) std::rethrow_exception(out.error);
}
}  // namespace off_main_detail

// Runs fn on a worker; its result comes back, its exception is rethrown here.
// Inside a coroutine, name the function object before the co_await: GCC 12
// destroys a capturing lambda temporary of a co_await expression twice.
// Deliberately not a coroutine itself: the function object is moved straight
// into the worker and never lives in a coroutine frame.
template <typename F, typename R = std::invoke_result_t<F>>
QCoro::Task<R> runOffMain(F fn) {
    if constexpr (std::is_void_v<R>) {
        QFuture<off_main_detail::VoidOutcome> future = QtConcurrent::run([fn = std::move(fn)]() mutable {
            off_main_detail::VoidOutcome out;
            try {
                fn();
            } catch (...) {
                out.error = std::current_exception();
            }
            return out;
        });
        return off_main_detail::awaitVoidOutcome(std::move(future));
    } else {
        QFuture<off_main_detail::Outcome<R>> future = QtConcurrent::run([fn = std::move(fn)]() mutable {
            off_main_detail::Outcome<R> out;
            try {
                out.value.emplace(fn());
            } catch (...) {
                out.error = std::current_exception();
            }
            return out;
        });
        return off_main_detail::awaitOutcome<R>(std::move(future));
    }
}

namespace off_main_detail {
template <typename R>
QCoro::Task<std::optional<R>> noneOnFailure(QCoro::Task<R> task) {
    try {
        co_return co_await std::move(task);
    } catch (...) {
    }
    co_return std::nullopt;
}
}  // namespace off_main_detail

// Runs fn(message) on a worker; any failure gives none instead of an error.
template <typename F, typename M, typename R = std::invoke_result_t<F, M>>
QCoro::Task<std::optional<R>> offMainThread(F fn, M message) {
    return off_main_detail::noneOnFailure<R>(
        runOffMain([fn = std::move(fn), message = std::move(message)]() mutable { return fn(std::move(message)); }));
}

}  // namespace zk

#pragma GCC diagnostic pop
