// ImSendHttp over the IM repository: the sealed "/im/" calls of the sending
// side, their generic replies read into the records it works with.
#pragma once

#include "core/json.h"
#include "services/chat/im/im_send_http.h"

namespace zk {

class ImRepository;

class ImRepositoryHttp : public ImSendHttp {
public:
    explicit ImRepositoryHttp(ImRepository* repo) : m_repo(repo) {}

    QCoro::Task<ImSendReply> sendHttp(ImHttpSend message) override;
    QCoro::Task<bool> convRead(int convType, QString id, qint64 seq) override;
    QCoro::Task<std::optional<ImKeyList>> keysQuery(QString sn) override;
    QCoro::Task<std::optional<GroupReadStat>> groupReadStat(QString groupId, QString msgId, qint64 seq) override;

    // The key list of a "/im/keys/query" value; entries that are not maps are skipped.
    static ImKeyList keyListOf(const Json& value);

private:
    ImRepository* m_repo;
};

}  // namespace zk
