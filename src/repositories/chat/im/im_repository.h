// The IM server's HTTP endpoints below "/im/". Every call is one sealed POST
// through the shared transport, not silent (the transport's own rule decides
// whether a failure shows), and answers the transport's Result unchanged: no
// call throws for a server failure. Stateless, so each owner builds its own
// over the app's HttpProvider. Conversation types: 1 direct, 2 group; flags
// travel as decimal text.
#pragma once

#include "core/json.h"
#include "core/net/base_repository.h"
#include "core/result.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace zk {

class ImRepository : public BaseRepository {
public:
    explicit ImRepository(HttpProvider* provider);

    // The "list" of a list reply: the map entries of value.list; empty for a
    // failure, a value that is not a map or a "list" that is not a list.
    static QList<Json> listOf(const Result& result);
    // The value's "next" as text; "" when missing or the value is not a map.
    static QString nextOf(const Result& result);

    // --- sync by cursor ("since": the last "next" received, "" for all)
    QCoro::Task<Result> convList(QString since);
    QCoro::Task<Result> friendList(QString since);

    // --- conversations and messages
    QCoro::Task<Result> markRead(int convtype, QString id, qint64 seq);
    QCoro::Task<Result> setDraft(int convtype, QString id, QString draft);
    QCoro::Task<Result> clearHistory(int convtype, QString id, int scope);
    QCoro::Task<Result> deleteConv(int convtype, QString id);
    QCoro::Task<Result> setConvFlags(int convtype, QString id, qint64 flags);
    QCoro::Task<Result> setConvRemark(QString id, QString remark);
    QCoro::Task<Result> notifyScreenshot(QString id);
    // Messages older than before ("" the newest page); blob i is message i's sealed body.
    QCoro::Task<Result> history(int convtype, QString id, QString before);
    QCoro::Task<Result> pullMissed(int convtype, QString id, QString after);
    QCoro::Task<Result> recall(int convtype, QString id, QString msgid);
    // The direct-chat fallback of the socket: the sealed body as the one blob.
    QCoro::Task<Result> sendHttp(QString to, QByteArray content, int kind, QString extra, QString replyto,
                                 QString cid);
    QCoro::Task<Result> groupReadStat(QString id, QString msgid, qint64 seq);

    // --- presence, privacy and keys
    QCoro::Task<Result> onlineOf(QStringList sns);
    QCoro::Task<Result> privacy();
    QCoro::Task<Result> setPrivacy(qint64 flags);
    QCoro::Task<Result> uploadKey(QString pubkey, QString identityPub, QString sig);
    QCoro::Task<Result> queryKeys(QString sn);
    QCoro::Task<Result> signDevice(QString deviceid, QString sig);

    // --- friends and tags
    QCoro::Task<Result> requests();
    QCoro::Task<Result> sentRequests();
    QCoro::Task<Result> sendRequest(QString sn, QString greeting, int source);
    QCoro::Task<Result> acceptRequest(QString id);
    QCoro::Task<Result> rejectRequest(QString id);
    QCoro::Task<Result> revokeRequest(QString sn, QString id);
    QCoro::Task<Result> lookup(QString keyword);
    QCoro::Task<Result> setRemark(QString sn, QString remark, QString description);
    QCoro::Task<Result> setFriendFlags(QString sn, qint64 flags);
    QCoro::Task<Result> blockFriend(QString sn);
    QCoro::Task<Result> unblockFriend(QString sn);
    QCoro::Task<Result> deleteFriend(QString sn);
    QCoro::Task<Result> syncBlocked();
    QCoro::Task<Result> tags();
    QCoro::Task<Result> createTag(int kind, QString name);
    QCoro::Task<Result> updateTag(QString id, QString name);
    QCoro::Task<Result> deleteTag(QString id);
    QCoro::Task<Result> setFriendTags(QString sn, QStringList ids);
    QCoro::Task<Result> setFriendGroup(QString sn, QString id);

    // --- groups
    QCoro::Task<Result> myGroups();
    QCoro::Task<Result> groupInfo(QString id);
    QCoro::Task<Result> groupMembers(QString id, QString after, qint64 epoch = 0);
    QCoro::Task<Result> groupKey(QString id, QString keyId);
    QCoro::Task<Result> groupRequests(QString id, QString before);
    QCoro::Task<Result> groupInvites();
    QCoro::Task<Result> groupApplies(QString before);
    QCoro::Task<Result> applyGroup(QString id, QString token);
    QCoro::Task<Result> applyFoundGroup(QString id, QString greeting);
    QCoro::Task<Result> cancelGroupApply(QString id, QString reqid);
    QCoro::Task<Result> acceptGroupRequest(QString id, QString reqid);
    QCoro::Task<Result> rejectGroupRequest(QString id, QString reqid);
    QCoro::Task<Result> deleteGroupRequest(QString id, QString reqid);
    QCoro::Task<Result> revokeGroupInvite(QString id, QString reqid);
    QCoro::Task<Result> clearGroupRequests(QString id);
    QCoro::Task<Result> findGroup(QString id);
    QCoro::Task<Result> createGroup(QString name, QStringList sns);
    QCoro::Task<Result> updateGroup(QString id, QString name, QString notice, QString avatar);
    QCoro::Task<Result> setGroupFlags(QString id, qint64 flags);
    QCoro::Task<Result> setGroupNickname(QString id, QString nickname);
    QCoro::Task<Result> invite(QString id, QStringList sns);
    QCoro::Task<Result> kick(QString id, QString sn);
    QCoro::Task<Result> kickMany(QString id, QStringList sns);
    QCoro::Task<Result> transferOwner(QString id, QString sn);
    QCoro::Task<Result> mute(QString id, QString sn, int minutes);
    QCoro::Task<Result> setAdmin(QString id, QString sn, bool on);
    QCoro::Task<Result> disband(QString id);
    QCoro::Task<Result> leaveGroup(QString id);
    QCoro::Task<Result> groupQrCode(QString id);
    QCoro::Task<Result> resetGroupToken(QString id);

    // Any other "/im/..." path with a body (the group keys' own endpoints).
    QCoro::Task<Result> postIm(QString path, Json body, QList<QByteArray> blobs = {});
};

}  // namespace zk
