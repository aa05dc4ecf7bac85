// The staff request families of the test server beside balance: their
// business types and definitions (every node run by the staff role), running
// instances whose saved data shows each review (a kind-4 unlock, a dictionary
// request filed at an older version, a device registration, ...), and the
// admin reads their forms make: a user's entity lines, the entity policy, a
// dictionary's present state and a shop broadcast with its metadata. Only
// staff of AdminPeer are answered ("system.permission_denied" otherwise).
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QString>

namespace zk::peer {

class AdminPeer;
class FlowPeer;

class FlowFormsPeer {
public:
    // The business types and definitions of the families (idempotent).
    static void seedCatalogue(FlowPeer& flow);
    // One instance of each family waiting at its review node, filed by starter.
    static void seedDesk(FlowPeer& flow, const QString& starter);

    // user sn → the reply value of "/admin/entity/of".
    QHash<QString, Json> entities;
    Json entityConfig;
    // dictionary name → the value of "/admin/dict/detail".
    QHash<QString, Json> dicts;
    // broadcast id → the value of "/admin/shop/bcast/get".
    QHash<QString, Json> bcasts;
    Json bcastMeta;
    // Every request body by path.
    QHash<QString, QList<Json>> bodies;

    explicit FlowFormsPeer(AdminPeer* staff);
    // The answer of a staff read to the account sn.
    SealedReply answer(const QString& path, const Json& body, const QString& sn);
    void install(TestPeer& api);

private:
    AdminPeer* m_staff;
};

}  // namespace zk::peer
