#include "repositories/chat/im/im_repository.h"

#include "core/net/http_provider.h"

namespace zk {

namespace im_repository_detail {

Json textList(const QStringList& list) {
    Json out = Json::array();
    for (const QString& s : list) out.push_back(toStd(s));
    return out;
}

Json conv(int convtype, const QString& id) { return Json{{"convtype", convtype}, {"id", toStd(id)}}; }

Json idOnly(const QString& id) { return Json{{"id", toStd(id)}}; }

Json groupReq(const QString& id, const QString& reqid) { return Json{{"id", toStd(id)}, {"reqid", toStd(reqid)}}; }

void putIfNotEmpty(Json& map, const char* key, const QString& value) {
    if (!value.isEmpty()) map[key] = toStd(value);
}

}  // namespace im_repository_detail

namespace d = im_repository_detail;

ImRepository::ImRepository(HttpProvider* provider) : BaseRepository(provider) {}

QList<Json> ImRepository::listOf(const Result& result) {
    QList<Json> out;
    if (!result.isSuccess() || !result.value() || !result.value()->is_object()) return out;
    const auto it = result.value()->find("list");
    if (it == result.value()->end() || !it->is_array()) return out;
    for (const Json& e : *it)
        if (e.is_object()) out.append(e);
    return out;
}

QString ImRepository::nextOf(const Result& result) {
    if (!result.value() || !result.value()->is_object()) return {};
    const auto it = result.value()->find("next");
    if (it == result.value()->end() || it->is_null()) return {};
    return jsonText(*it);
}

QCoro::Task<Result> ImRepository::postIm(QString path, Json body, QList<QByteArray> blobs) {
    return post(std::move(path), std::move(body), false, std::move(blobs));
}

// --- sync

QCoro::Task<Result> ImRepository::convList(QString since) {
    return post(QStringLiteral("/im/conv/list"), Json{{"since", toStd(since)}});
}

QCoro::Task<Result> ImRepository::friendList(QString since) {
    return post(QStringLiteral("/im/friend/list"), Json{{"since", toStd(since)}});
}

// --- conversations and messages

QCoro::Task<Result> ImRepository::markRead(int convtype, QString id, qint64 seq) {
    Json body = d::conv(convtype, id);
    body["seq"] = seq;
    return post(QStringLiteral("/im/conv/read"), std::move(body));
}

QCoro::Task<Result> ImRepository::setDraft(int convtype, QString id, QString draft) {
    Json body = d::conv(convtype, id);
    body["draft"] = toStd(draft);
    return post(QStringLiteral("/im/conv/draft"), std::move(body));
}

QCoro::Task<Result> ImRepository::clearHistory(int convtype, QString id, int scope) {
    Json body = d::conv(convtype, id);
    body["scope"] = scope;
    return post(QStringLiteral("/im/conv/clear"), std::move(body));
}

QCoro::Task<Result> ImRepository::deleteConv(int convtype, QString id) {
    return post(QStringLiteral("/im/conv/delete"), d::conv(convtype, id));
}

QCoro::Task<Result> ImRepository::setConvFlags(int convtype, QString id, qint64 flags) {
    Json body = d::conv(convtype, id);
    body["flags"] = toStd(QString::number(flags));
    return post(QStringLiteral("/im/conv/flags"), std::move(body));
}

QCoro::Task<Result> ImRepository::setConvRemark(QString id, QString remark) {
    Json body = d::conv(2, id);
    body["remark"] = toStd(remark);
    return post(QStringLiteral("/im/conv/remark"), std::move(body));
}

QCoro::Task<Result> ImRepository::notifyScreenshot(QString id) {
    return post(QStringLiteral("/im/conv/shot"), d::idOnly(id));
}

QCoro::Task<Result> ImRepository::history(int convtype, QString id, QString before) {
    Json body = d::conv(convtype, id);
    body["before"] = toStd(before);
    return post(QStringLiteral("/im/msg/list"), std::move(body));
}

QCoro::Task<Result> ImRepository::pullMissed(int convtype, QString id, QString after) {
    Json body = d::conv(convtype, id);
    body["after"] = toStd(after);
    return post(QStringLiteral("/im/msg/list"), std::move(body));
}

QCoro::Task<Result> ImRepository::recall(int convtype, QString id, QString msgid) {
    Json body = d::conv(convtype, id);
    body["msgid"] = toStd(msgid);
    return post(QStringLiteral("/im/msg/recall"), std::move(body));
}

QCoro::Task<Result> ImRepository::sendHttp(QString to, QByteArray content, int kind, QString extra, QString replyto,
                                           QString cid) {
    Json body{{"to", toStd(to)}, {"type", "chat"}, {"kind", kind}};
    d::putIfNotEmpty(body, "extra", extra);
    d::putIfNotEmpty(body, "replyto", replyto);
    d::putIfNotEmpty(body, "cid", cid);
    return post(QStringLiteral("/im/send"), std::move(body), false, {std::move(content)});
}

QCoro::Task<Result> ImRepository::groupReadStat(QString id, QString msgid, qint64 seq) {
    return post(QStringLiteral("/im/group/read-stat"), Json{{"id", toStd(id)}, {"msgid", toStd(msgid)}, {"seq", seq}});
}

// --- presence, privacy and keys

QCoro::Task<Result> ImRepository::onlineOf(QStringList sns) {
    return post(QStringLiteral("/im/online"), Json{{"sns", d::textList(sns)}});
}

QCoro::Task<Result> ImRepository::privacy() { return post(QStringLiteral("/im/privacy")); }

QCoro::Task<Result> ImRepository::setPrivacy(qint64 flags) {
    return post(QStringLiteral("/im/privacy/set"), Json{{"flags", toStd(QString::number(flags))}});
}

QCoro::Task<Result> ImRepository::uploadKey(QString pubkey, QString identityPub, QString sig) {
    Json body{{"pubkey", toStd(pubkey)}};
    d::putIfNotEmpty(body, "sig", sig);
    d::putIfNotEmpty(body, "identitypub", identityPub);
    return post(QStringLiteral("/im/keys/upload"), std::move(body));
}

QCoro::Task<Result> ImRepository::queryKeys(QString sn) {
    return post(QStringLiteral("/im/keys/query"), Json{{"sn", toStd(sn)}});
}

QCoro::Task<Result> ImRepository::signDevice(QString deviceid, QString sig) {
    return post(QStringLiteral("/im/keys/sign"), Json{{"deviceid", toStd(deviceid)}, {"sig", toStd(sig)}});
}

// --- friends and tags

QCoro::Task<Result> ImRepository::requests() { return post(QStringLiteral("/im/friend/requests")); }

QCoro::Task<Result> ImRepository::sentRequests() { return post(QStringLiteral("/im/friend/requests-sent")); }

QCoro::Task<Result> ImRepository::sendRequest(QString sn, QString greeting, int source) {
    return post(QStringLiteral("/im/friend/request"), Json{{"sn", toStd(sn)},
                                                            {"greeting", toStd(greeting)},
                                                            {"remark", ""},
                                                            {"source", source},
                                                            {"sourceref", ""}});
}

QCoro::Task<Result> ImRepository::acceptRequest(QString id) {
    return post(QStringLiteral("/im/friend/accept"), d::idOnly(id));
}

QCoro::Task<Result> ImRepository::rejectRequest(QString id) {
    return post(QStringLiteral("/im/friend/reject"), d::idOnly(id));
}

QCoro::Task<Result> ImRepository::revokeRequest(QString sn, QString id) {
    return post(QStringLiteral("/im/friend/revoke"), Json{{"sn", toStd(sn)}, {"id", toStd(id)}});
}

QCoro::Task<Result> ImRepository::lookup(QString keyword) {
    return post(QStringLiteral("/im/friend/lookup"), Json{{"keyword", toStd(keyword)}});
}

QCoro::Task<Result> ImRepository::setRemark(QString sn, QString remark, QString description) {
    return post(QStringLiteral("/im/friend/remark"),
                Json{{"sn", toStd(sn)}, {"remark", toStd(remark)}, {"description", toStd(description)}});
}

QCoro::Task<Result> ImRepository::setFriendFlags(QString sn, qint64 flags) {
    return post(QStringLiteral("/im/friend/flags"), Json{{"sn", toStd(sn)}, {"flags", toStd(QString::number(flags))}});
}

QCoro::Task<Result> ImRepository::blockFriend(QString sn) {
    return post(QStringLiteral("/im/friend/block"), Json{{"sn", toStd(sn)}});
}

QCoro::Task<Result> ImRepository::unblockFriend(QString sn) {
    return post(QStringLiteral("/im/friend/unblock"), Json{{"sn", toStd(sn)}});
}

QCoro::Task<Result> ImRepository::deleteFriend(QString sn) {
    return post(QStringLiteral("/im/friend/delete"), Json{{"sn", toStd(sn)}});
}

QCoro::Task<Result> ImRepository::syncBlocked() {
    return post(QStringLiteral("/im/friend/blocked"), Json{{"since", ""}});
}

QCoro::Task<Result> ImRepository::tags() { return post(QStringLiteral("/im/friend/tags")); }

QCoro::Task<Result> ImRepository::createTag(int kind, QString name) {
    return post(QStringLiteral("/im/friend/tag/create"), Json{{"kind", kind}, {"name", toStd(name)}, {"seq", 0}});
}

QCoro::Task<Result> ImRepository::updateTag(QString id, QString name) {
    return post(QStringLiteral("/im/friend/tag/update"), Json{{"id", toStd(id)}, {"name", toStd(name)}, {"seq", 0}});
}

QCoro::Task<Result> ImRepository::deleteTag(QString id) {
    return post(QStringLiteral("/im/friend/tag/delete"), d::idOnly(id));
}

QCoro::Task<Result> ImRepository::setFriendTags(QString sn, QStringList ids) {
    return post(QStringLiteral("/im/friend/tag/set"), Json{{"sn", toStd(sn)}, {"ids", d::textList(ids)}});
}

QCoro::Task<Result> ImRepository::setFriendGroup(QString sn, QString id) {
    return post(QStringLiteral("/im/friend/group/set"), Json{{"sn", toStd(sn)}, {"id", toStd(id)}});
}

// --- groups

QCoro::Task<Result> ImRepository::myGroups() { return post(QStringLiteral("/im/group/mine")); }

QCoro::Task<Result> ImRepository::groupInfo(QString id) { return post(QStringLiteral("/im/group/info"), d::idOnly(id)); }

QCoro::Task<Result> ImRepository::groupMembers(QString id, QString after, qint64 epoch) {
    return post(QStringLiteral("/im/group/members"),
                Json{{"id", toStd(id)}, {"after", toStd(after)}, {"limit", 0}, {"epoch", epoch}});
}

QCoro::Task<Result> ImRepository::groupKey(QString id, QString keyId) {
    Json body = d::idOnly(id);
    d::putIfNotEmpty(body, "keyid", keyId);
    return post(QStringLiteral("/im/group/key"), std::move(body));
}

QCoro::Task<Result> ImRepository::groupRequests(QString id, QString before) {
    Json body = d::idOnly(id);
    d::putIfNotEmpty(body, "before", before);
    return post(QStringLiteral("/im/group/requests"), std::move(body));
}

QCoro::Task<Result> ImRepository::groupInvites() { return post(QStringLiteral("/im/group/invites")); }

QCoro::Task<Result> ImRepository::groupApplies(QString before) {
    if (before.isEmpty()) return post(QStringLiteral("/im/group/applies"));
    return post(QStringLiteral("/im/group/applies"), Json{{"before", toStd(before)}});
}

QCoro::Task<Result> ImRepository::applyGroup(QString id, QString token) {
    return post(QStringLiteral("/im/group/apply"), Json{{"id", toStd(id)}, {"greeting", ""}, {"token", toStd(token)}});
}

QCoro::Task<Result> ImRepository::applyFoundGroup(QString id, QString greeting) {
    return post(QStringLiteral("/im/group/apply/found"), Json{{"id", toStd(id)}, {"greeting", toStd(greeting)}});
}

QCoro::Task<Result> ImRepository::cancelGroupApply(QString id, QString reqid) {
    return post(QStringLiteral("/im/group/apply/cancel"), d::groupReq(id, reqid));
}

QCoro::Task<Result> ImRepository::acceptGroupRequest(QString id, QString reqid) {
    return post(QStringLiteral("/im/group/request/accept"), d::groupReq(id, reqid));
}

QCoro::Task<Result> ImRepository::rejectGroupRequest(QString id, QString reqid) {
    return post(QStringLiteral("/im/group/request/reject"), d::groupReq(id, reqid));
}

QCoro::Task<Result> ImRepository::deleteGroupRequest(QString id, QString reqid) {
    return post(QStringLiteral("/im/group/request/delete"), d::groupReq(id, reqid));
}

QCoro::Task<Result> ImRepository::revokeGroupInvite(QString id, QString reqid) {
    return post(QStringLiteral("/im/group/invite/revoke"), d::groupReq(id, reqid));
}

QCoro::Task<Result> ImRepository::clearGroupRequests(QString id) {
    return post(QStringLiteral("/im/group/requests/clear"), d::idOnly(id));
}

QCoro::Task<Result> ImRepository::findGroup(QString id) { return post(QStringLiteral("/im/group/find"), d::idOnly(id)); }

QCoro::Task<Result> ImRepository::createGroup(QString name, QStringList sns) {
    return post(QStringLiteral("/im/group/create"), Json{{"name", toStd(name)}, {"sns", d::textList(sns)}});
}

QCoro::Task<Result> ImRepository::updateGroup(QString id, QString name, QString notice, QString avatar) {
    return post(QStringLiteral("/im/group/update"),
                Json{{"id", toStd(id)}, {"name", toStd(name)}, {"notice", toStd(notice)}, {"avatar", toStd(avatar)}});
}

QCoro::Task<Result> ImRepository::setGroupFlags(QString id, qint64 flags) {
    return post(QStringLiteral("/im/group/flags"), Json{{"id", toStd(id)}, {"flags", toStd(QString::number(flags))}});
}

QCoro::Task<Result> ImRepository::setGroupNickname(QString id, QString nickname) {
    return post(QStringLiteral("/im/group/nickname"), Json{{"id", toStd(id)}, {"nickname", toStd(nickname)}});
}

QCoro::Task<Result> ImRepository::invite(QString id, QStringList sns) {
    return post(QStringLiteral("/im/group/invite"), Json{{"id", toStd(id)}, {"sns", d::textList(sns)}});
}

QCoro::Task<Result> ImRepository::kick(QString id, QString sn) {
    return post(QStringLiteral("/im/group/kick"), Json{{"id", toStd(id)}, {"sn", toStd(sn)}});
}

QCoro::Task<Result> ImRepository::kickMany(QString id, QStringList sns) {
    return post(QStringLiteral("/im/group/kick-many"), Json{{"id", toStd(id)}, {"sns", d::textList(sns)}});
}

QCoro::Task<Result> ImRepository::transferOwner(QString id, QString sn) {
    return post(QStringLiteral("/im/group/transfer"), Json{{"id", toStd(id)}, {"sn", toStd(sn)}});
}

QCoro::Task<Result> ImRepository::mute(QString id, QString sn, int minutes) {
    return post(QStringLiteral("/im/group/mute"), Json{{"id", toStd(id)}, {"sn", toStd(sn)}, {"minutes", minutes}});
}

QCoro::Task<Result> ImRepository::setAdmin(QString id, QString sn, bool on) {
    return post(QStringLiteral("/im/group/admin"), Json{{"id", toStd(id)}, {"sn", toStd(sn)}, {"on", on}});
}

QCoro::Task<Result> ImRepository::disband(QString id) { return post(QStringLiteral("/im/group/disband"), d::idOnly(id)); }

QCoro::Task<Result> ImRepository::leaveGroup(QString id) { return post(QStringLiteral("/im/group/leave"), d::idOnly(id)); }

QCoro::Task<Result> ImRepository::groupQrCode(QString id) {
    return post(QStringLiteral("/im/group/qrcode"), d::idOnly(id));
}

QCoro::Task<Result> ImRepository::resetGroupToken(QString id) {
    return post(QStringLiteral("/im/group/token/reset"), d::idOnly(id));
}

}  // namespace zk
