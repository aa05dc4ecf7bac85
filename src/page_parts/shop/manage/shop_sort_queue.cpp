/*
 * The caller that finds the queue idle sends its order, then whatever is waiting, until nothing is
 * left.
 */
#include "page_parts/shop/manage/shop_sort_queue.h"

namespace zk {

ShopSortQueue::ShopSortQueue(Post post) : m_post(std::move(post)) {}

QCoro::Task<std::optional<Result>> ShopSortQueue::submit(QStringList ids) {
    return run(m_state, m_post, std::move(ids));
}

// Static, with state and post held by value, so the running coroutine never touches the queue
// object and outlives it.
QCoro::Task<std::optional<Result>> ShopSortQueue::run(std::shared_ptr<State> state, Post post, QStringList ids) {
    if (state->busy) {
        // Replaces an older order still waiting: only the newest is worth sending.
        state->waiting = std::move(ids);
        co_return std::nullopt;
    }
    state->busy = true;
    Result last;
    for (;;) {
        last = co_await post(ids);
        if (!state->waiting) break;
        ids = std::move(*state->waiting);
        state->waiting.reset();
    }
    state->busy = false;
    co_return last;
}

}  // namespace zk
