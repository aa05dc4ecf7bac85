// One staff work list loaded page by page with the server's cursor. A reply is
// applied only while its generation is current: a reset (a zone change) drops
// everything in flight, and a refresh drops an earlier refresh and a further
// page still in flight and holds further pages until it lands, so a late page
// is never appended to a fresh first page.
#pragma once

#include "core/async_util.h"
#include "core/reply.h"
#include "core/rx.h"
#include "core/util/load_state.h"
#include "repositories/flow/common/flow_repository.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class FlowPager {
public:
    using Fetch = std::function<QCoro::Task<Reply<FlowPage>>(QString cursor)>;

    explicit FlowPager(Fetch fetch) : m_fetch(std::move(fetch)) {}

    const Rx<QList<FlowItem>>& items() const { return m_items; }
    const Rx<LoadState>& state() const { return m_state; }
    const Rx<bool>& loadingMore() const { return m_loadingMore; }
    const Rx<bool>& moreFailed() const { return m_moreFailed; }
    const std::optional<Result>& error() const { return m_error; }
    const std::optional<Result>& moreError() const { return m_moreError; }
    bool loaded() const { return m_loaded; }
    void markStale() { m_loaded = false; }
    const QString& next() const { return m_next; }
    bool hasMore() const { return !m_next.isEmpty(); }

    // The first page again; items on screen stay while it loads.
    QCoro::Task<> refresh();
    // The page after the last one, unless the list is complete, one is loading
    // or the first page is reloading.
    QCoro::Task<> more();
    // Empties the list and drops every reply in flight.
    void reset();

private:
    Fetch m_fetch;
    Rx<QList<FlowItem>> m_items;
    Rx<LoadState> m_state{LoadState::loading};
    Rx<bool> m_loadingMore{false};
    Rx<bool> m_moreFailed{false};
    std::optional<Result> m_error;
    std::optional<Result> m_moreError;
    bool m_loaded = false;
    bool m_refreshing = false;
    QString m_next;
    LoadGeneration m_gen;
    Liveness m_alive;
};

}  // namespace zk
