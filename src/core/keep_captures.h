// A lambda coroutine reads its captures through its closure after every
// resumption, and the closure lives in whatever keeps the lambda (a deps
// struct's std::function, a connection, a list of handlers). When that goes
// while the coroutine waits (a controller destroyed mid-upload), the resumed
// body reads freed memory. keepCaptures(lambda) is called like the lambda, but
// each call first copies the closure into a frame of its own that outlives
// the call, so the captures live as long as the coroutine runs.
#pragma once

#include <qcoro/qcorotask.h>

#include <type_traits>
#include <utility>

namespace zk {

template <typename F>
class KeptCaptures {
public:
    explicit KeptCaptures(F f) : m_f(std::move(f)) {}

    // Arguments are passed on as they came: the lambda is called before this
    // frame first suspends, and takes its own copies as its parameters say.
    template <typename... A>
        requires std::is_invocable_v<F&, A&&...>
    std::invoke_result_t<F&, A&&...> operator()(A&&... args) const {
        static_assert(std::is_invocable_v<const F&, A&&...>,
                      "a mutable lambda would change only the copy one call runs on: keep its state outside it");
        return run(m_f, std::forward<A>(args)...);
    }

private:
    template <typename... A>
    static std::invoke_result_t<F&, A&&...> run(F f, A&&... args) {
        using T = typename std::invoke_result_t<F&, A&&...>::value_type;
        if constexpr (std::is_void_v<T>) {
            co_await f(std::forward<A>(args)...);
        } else {
            co_return co_await f(std::forward<A>(args)...);
        }
    }

    F m_f;
};

template <typename F>
KeptCaptures<std::decay_t<F>> keepCaptures(F&& f) {
    return KeptCaptures<std::decay_t<F>>(std::forward<F>(f));
}

}  // namespace zk
