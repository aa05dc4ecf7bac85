// Posts the full order of a reorderable list one request at a time. A move
// made while an order is on its way waits; when that one returns only the
// latest waiting order follows. So the server sees the orders in the user's
// sequence and always ends on the one the page shows, however the replies of
// several quick moves would otherwise have overtaken each other.
#pragma once

#include "core/result.h"

#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ShopSortQueue {
public:
    // Sends one full order; never throws (a refusal is a failed Result).
    using Post = std::function<QCoro::Task<Result>(QStringList ids)>;

    explicit ShopSortQueue(Post post);

    // The caller that found the queue idle gets the Result of the last order
    // sent once nothing waits any more; a caller whose order joined a running
    // queue gets none at once. The queue may be destroyed while it runs: the
    // orders still go out, the answer then reaches a caller that checks its
    // own guard.
    QCoro::Task<std::optional<Result>> submit(QStringList ids);
    bool busy() const { return m_state->busy; }

private:
    struct State {
        bool busy = false;
        std::optional<QStringList> waiting;
    };
    static QCoro::Task<std::optional<Result>> run(std::shared_ptr<State> state, Post post, QStringList ids);

    std::shared_ptr<State> m_state = std::make_shared<State>();
    Post m_post;
};

}  // namespace zk
