// Tasks for the code that fills ports (composition, sheet builders), so it
// needs no coroutine of its own: an answer known at once (no device, no
// repository), and another task's answer in the port's shape.
#pragma once

#include <qcoro/qcorotask.h>

#include <type_traits>
#include <utility>

namespace zk {

template <typename T>
QCoro::Task<T> readyTask(T value) {
    co_return std::move(value);
}

inline QCoro::Task<> readyTask() { co_return; }

// What task answers, passed through f (f takes nothing after a Task<>). Takes
// the task, so it lives until it answers.
template <typename T, typename F>
auto mapTask(QCoro::Task<T> task, F f) {
    if constexpr (std::is_void_v<T>) {
        return [](QCoro::Task<> t, F g) -> QCoro::Task<std::invoke_result_t<F>> {
            co_await std::move(t);
            co_return g();
        }(std::move(task), std::move(f));
    } else {
        return [](QCoro::Task<T> t, F g) -> QCoro::Task<std::invoke_result_t<F, T>> {
            co_return g(co_await std::move(t));
        }(std::move(task), std::move(f));
    }
}

}  // namespace zk
