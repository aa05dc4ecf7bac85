// A catch block cannot await, so code that must finish its own work (an await
// included) before it passes a failure on first catches the failure, then
// finishes, then throws it again. caught() does the catching: it runs the call
// that starts a task and awaits the task, and answers what the task answered
// with what either of them threw, instead of throwing it.
#pragma once

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace zk {

// Throws the caught error again, if there is one.
inline void rethrowCaught(const std::exception_ptr& error) {
    if (error) std::rethrow_exception(error);
}

// A task's answer, or the error it ended with.
template <typename T>
struct Caught {
    std::optional<T> value;
    std::exception_ptr error;

    void rethrow() const { rethrowCaught(error); }
};

// A Task<>'s error alone (none: it completed).
template <>
struct Caught<void> {
    std::exception_ptr error;

    void rethrow() const { rethrowCaught(error); }
};

// start() answers a QCoro::Task.
template <typename Start>
auto caught(Start start) {
    using T = typename std::invoke_result_t<Start&>::value_type;
    if constexpr (std::is_void_v<T>) {
        return [](Start run) -> QCoro::Task<Caught<void>> {
            Caught<void> out;
            try {
                auto task = run();
                co_await std::move(task);
            } catch (...) {
                out.error = std::current_exception();
            }
            co_return out;
        }(std::move(start));
    } else {
        return [](Start run) -> QCoro::Task<Caught<T>> {
            Caught<T> out;
            try {
                auto task = run();
                out.value.emplace(co_await std::move(task));
            } catch (...) {
                out.error = std::current_exception();
            }
            co_return out;
        }(std::move(start));
    }
}

}  // namespace zk
