#include "services/flow/engine/flow_pager.h"

namespace zk {

QCoro::Task<> FlowPager::refresh() {
    if (m_items.get().isEmpty()) m_state.set(LoadState::loading);
    // A further page still in flight belongs to the old first page: drop it.
    const quint64 ticket = m_gen.next();
    m_refreshing = true;
    m_loadingMore.set(false);
    const std::weak_ptr<int> alive = m_alive.token();
    const Reply<FlowPage> reply = co_await m_fetch(QString());
    if (alive.expired() || !m_gen.isCurrent(ticket)) co_return;
    m_refreshing = false;
    if (reply.ok()) {
        m_next = reply.value->next;
        m_loaded = true;
        m_moreFailed.set(false);
        m_items.set(reply.value->items);
        m_state.set(LoadState::ready);
    } else {
        m_error = reply.result;
        m_state.set(m_items.get().isEmpty() ? LoadState::failed : LoadState::ready);
    }
}

QCoro::Task<> FlowPager::more() {
    // While the first page reloads, the cursor is the old list's.
    if (!hasMore() || m_loadingMore.get() || m_refreshing) co_return;
    m_loadingMore.set(true);
    m_moreFailed.set(false);
    const quint64 ticket = m_gen.current();
    const std::weak_ptr<int> alive = m_alive.token();
    const Reply<FlowPage> reply = co_await m_fetch(m_next);
    if (alive.expired() || !m_gen.isCurrent(ticket)) co_return;
    // The page lands before loadingMore clears: whoever asks for the next page
    // when it clears asks with the new cursor, not this page's again.
    if (reply.ok()) {
        m_next = reply.value->next;
        m_items.update([&](QList<FlowItem>& items) { items.append(reply.value->items); });
    } else {
        m_moreError = reply.result;
        m_moreFailed.set(true);
    }
    m_loadingMore.set(false);
}

void FlowPager::reset() {
    m_gen.invalidate();
    m_refreshing = false;
    m_items.set({});
    m_next.clear();
    m_loaded = false;
    m_loadingMore.set(false);
    m_moreFailed.set(false);
    m_state.set(LoadState::loading);
}

}  // namespace zk
