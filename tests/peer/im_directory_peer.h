// The IM contact directory of the test server, over the lists of ImHttpPeer:
// the users that can be looked up, friend requests both ways (accept, reject,
// revoke, send), remarks, per-friend flags, block, unblock and delete, tags and
// friend groups (create, rename, delete, set); the privacy flags are
// ImPrivacyPeer's. Every change lands in the stored rows, so the client's next sync or
// list call shows it; calls are recorded and scripted failures answered by
// ImHttpPeer (its calls() and failNext).
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QHash>
#include <QList>
#include <QString>

namespace zk::peer {

class ImHttpPeer;

class ImDirectoryPeer {
public:
    explicit ImDirectoryPeer(ImHttpPeer& lists) : m_lists(lists) {}

    static QStringList paths();
    // After ImHttpPeer::install: these paths answer from here.
    void install(TestPeer& api);

    // A user that "/im/friend/lookup" finds.
    void addUser(const QString& sn, const QString& name, const QString& avatar = {});
    // who becomes a friend of sn (and sn of who), with the other's name.
    void befriend(const QString& sn, const QString& who, qint64 flags = 0, const QString& remark = {});
    // An incoming request of sn from who; answers its id.
    QString addRequest(const QString& sn, const QString& from, const QString& greeting = {});
    // A contact of sn on its blacklist.
    void addBlocked(const QString& sn, const QString& who);
    // The friend requests sn sent, as the server lists them.
    QList<Json> sentOf(const QString& sn) const { return m_sent.value(sn); }
    // Latin and Chinese friends, an incoming request and a blocked contact for sn.
    void seedDemo(const QString& sn);
    // The demo users seedDemo adds (sn, name); the first eleven become friends.
    static QList<QPair<QString, QString>> demoPeople();

private:
    SealedReply answer(const QString& path, const SealedCall& call);
    Json userJson(const QString& sn) const;
    void putRow(const QString& sn, Json row);

    ImHttpPeer& m_lists;
    QHash<QString, Json> m_users;  // sn -> {"sn", "name", "avatar"}
    QHash<QString, QList<Json>> m_sent;
    qint64 m_nextId = 5000;
};

}  // namespace zk::peer
