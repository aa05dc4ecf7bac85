/*
 * Sends a join request and, once the server accepts it, reports that and syncs the conversations.
 */
#include "services/chat/im/group_join.h"

#include "repositories/chat/im/im_repository.h"
#include "services/chat/im/im_service.h"

namespace zk {

QCoro::Task<bool> GroupJoin::apply(QString groupId, QString token) {
    if (groupId.isEmpty() || !m_deps.repo) co_return false;
    // What is used after the wait is copied out of m_deps first; the QPointer turns null if the
    // service is destroyed meanwhile.
    QPointer<ImService> im(m_deps.im);
    const auto applied = m_deps.applied;
    const auto showResult = m_deps.showResult;
    const Result r = co_await m_deps.repo->applyGroup(groupId, token);
    if (!r.isSuccess()) {
        if (showResult) showResult(r);
        co_return false;
    }
    if (applied) applied();
    if (im) co_await im->syncConversations();
    co_return true;
}

}  // namespace zk
