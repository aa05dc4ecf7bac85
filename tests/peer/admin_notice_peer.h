// The staff's side of the notices ("/api/v1/admin/notice/list", "save", "state",
// "delete"), over NoticePeer's lists, for staff of AdminPeer only. A notice
// saved in one language is what users of that language read; one to publish
// later waits, one expired leaves the users' list, one switched off too.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QString>

namespace zk::peer {

class AdminPeer;
class NoticePeer;

class AdminNoticePeer {
public:
    AdminNoticePeer(NoticePeer* notices, AdminPeer* staff) : m_notices(notices), m_staff(staff) {}

    // Every request body by path.
    QHash<QString, QList<Json>> bodies;

    SealedReply answer(const QString& path, const Json& body, const QString& sn);
    void install(TestPeer& api);

private:
    Json listOf(int kind, int page, int size) const;
    SealedReply save(const Json& body);

    NoticePeer* m_notices;
    AdminPeer* m_staff;
};

}  // namespace zk::peer
