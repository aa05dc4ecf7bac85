// Joining a group from outside it: by its QR text (the scanner) or a group
// card in a chat (the chat room's card action). The chat room reaches it
// through GroupCardJoin, which start-up binds to the one GroupJoin.
#pragma once

#include "core/result.h"
#include "models/chat/im/group_code.h"

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class ImRepository;
class ImService;

// What a group card's join action calls.
class GroupCardJoin {
public:
    virtual ~GroupCardJoin() = default;
    // True when the server took the request (the group may have admitted the user at once).
    virtual QCoro::Task<bool> apply(QString groupId, QString token) = 0;
};

struct GroupJoinDeps {
    ImRepository* repo = nullptr;  // required
    ImService* im = nullptr;       // the conversation sync after joining; none: no sync
    // The notices of a success and of a failure; none: nothing shown.
    std::function<void()> applied;
    std::function<void(const Result&)> showResult;
};

class GroupJoin : public GroupCardJoin {
public:
    explicit GroupJoin(GroupJoinDeps deps) : m_deps(std::move(deps)) {}

    static std::optional<GroupCode> parseQr(const QString& text) { return parseGroupQr(text); }
    static QString cardBody(const QString& groupId, const QString& name, const QString& token) {
        return groupCardBody(groupId, name, token);
    }

    // An empty id sends nothing; a server failure is shown, never thrown.
    QCoro::Task<bool> apply(QString groupId, QString token) override;

private:
    GroupJoinDeps m_deps;
};

}  // namespace zk
