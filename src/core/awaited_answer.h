// What a page answers, awaited by the one coroutine that opened it (a route
// page's push, a plain page over the routes, a dialog or sheet of the window's
// overlay). Answered as pages usually are,
// the waiter goes on at the next turn of the event loop, once the event that
// closed the page is handled. Answered by an owner that goes, it goes on at
// once: at the app's end no later turn comes, and a waiter left for one keeps
// its frame, and every frame that awaits it, for good.
#pragma once

#include <any>
#include <coroutine>
#include <memory>
#include <utility>

namespace zk {

// Held by a shared_ptr (make_shared): a wake asked for the next turn keeps it.
struct AwaitedAnswer : std::enable_shared_from_this<AwaitedAnswer> {
    bool done = false;
    std::any result;
    // Held here until it resumes, so that an owner going first can still resume it.
    std::coroutine_handle<> waiter;

    // Answers with value, once: false when it was answered before (that
    // answer stays). Wakes nobody: for an owner with work to do in between.
    bool settle(std::any value = {}) {
        if (done) return false;
        done = true;
        result = std::move(value);
        return true;
    }
    // The waiter, if one waits then, goes on at the next turn.
    void wakeNextTurn();
    // The waiter, if it still waits, goes on now (a wake asked for the next
    // turn then finds nobody). True when one did.
    bool wakeNow();

    // Settles with value and wakes the waiter at the next turn, once: false,
    // waking nobody, when it was answered before.
    bool answer(std::any value = {}) {
        if (!settle(std::move(value))) return false;
        wakeNextTurn();
        return true;
    }
    // For an owner that goes: answered empty unless it was answered before,
    // and the waiter, one still left for the next turn too, goes on now. True
    // when one did.
    bool answerNow() {
        settle();
        return wakeNow();
    }
};

// co_await of a named awaiter (g++ 12 destroys a temporary awaiter's members
// twice): the result once the answer is done, at once when it is already.
struct AwaitedAnswerAwaiter {
    std::shared_ptr<AwaitedAnswer> answer;
    bool await_ready() const noexcept { return answer->done; }
    void await_suspend(std::coroutine_handle<> h) noexcept { answer->waiter = h; }
    std::any await_resume() const { return std::move(answer->result); }
};

}  // namespace zk
