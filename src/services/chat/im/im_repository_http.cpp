/*
 * Forwards each call to the repository and reduces its generic Result to the small record or flag
 * the sending side uses. Failures come back as values: a false flag, or an empty optional.
 */
#include "services/chat/im/im_repository_http.h"

#include "core/result.h"
#include "repositories/chat/im/im_repository.h"

namespace zk {

namespace {

// A missing key, a null and a value that is not an object all read as an empty text.
QString textOf(const Json& map, const char* key) {
    if (!map.is_object()) return {};
    const auto it = map.find(key);
    return it == map.end() || it->is_null() ? QString() : jsonText(*it);
}

}  // namespace

QCoro::Task<ImSendReply> ImRepositoryHttp::sendHttp(ImHttpSend message) {
    const Result r = co_await m_repo->sendHttp(message.to, message.sealed, message.kind, message.extra,
                                               message.replyTo, message.cid);
    ImSendReply reply;
    reply.ok = r.isSuccess();
    // The key is copied on failure too, so the caller can see it next to a false ok.
    reply.key = r.key();
    if (r.value()) reply.messageId = textOf(*r.value(), "messageid");
    co_return reply;
}

QCoro::Task<bool> ImRepositoryHttp::convRead(int convType, QString id, qint64 seq) {
    const Result r = co_await m_repo->markRead(convType, std::move(id), seq);
    co_return r.isSuccess();
}

// listValid separates an empty list from none: {"list":[]} gives true with no devices,
// {"list":"x"} gives false. The identity key is kept in both cases.
ImKeyList ImRepositoryHttp::keyListOf(const Json& value) {
    ImKeyList list;
    list.identityPub = textOf(value, "identitypub");
    if (!value.is_object()) return list;
    const auto it = value.find("list");
    if (it == value.end() || !it->is_array()) return list;
    list.listValid = true;
    for (const Json& entry : *it) {
        if (!entry.is_object()) continue;
        list.devices.append(ImDeviceKey{textOf(entry, "deviceid"), textOf(entry, "pubkey"), textOf(entry, "sig")});
    }
    return list;
}

// No result means the query failed. A successful reply without a value gives a list with listValid
// false instead.
QCoro::Task<std::optional<ImKeyList>> ImRepositoryHttp::keysQuery(QString sn) {
    const Result r = co_await m_repo->queryKeys(std::move(sn));
    if (!r.isSuccess()) co_return std::nullopt;
    co_return keyListOf(r.value().value_or(Json::object()));
}

QCoro::Task<std::optional<GroupReadStat>> ImRepositoryHttp::groupReadStat(QString groupId, QString msgId, qint64 seq) {
    const Result r = co_await m_repo->groupReadStat(std::move(groupId), std::move(msgId), seq);
    // The value is dereferenced below, so its presence and type are checked here as well as
    // success.
    if (!r.isSuccess() || !r.value() || !r.value()->is_object()) co_return std::nullopt;
    co_return GroupReadStat::fromJson(*r.value());
}

}  // namespace zk
