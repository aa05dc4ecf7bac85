// What the signed-in account last sent the peer's scripted friend, as the
// friend's device opens it.
#pragma once

#include "core/json.h"
#include "peer/im_friend.h"
#include "peer/im_keys_peer.h"

#include <optional>

namespace zk::test {

// The body of account's last message to its friend, opened with the friend's
// device key and read as JSON; none while that message is of another kind or
// cannot be opened.
inline std::optional<Json> lastSentToFriend(const peer::ImFriend& imFriend, peer::ImKeysPeer& keys,
                                            const QString& account, int kind) {
    const QList<peer::ImFriend::Message> all = imFriend.messages(account);
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if (jsonText(it->map.value("fromsn", Json())) != account) continue;
        if (it->map.value("kind", Json(0)) != Json(kind)) return std::nullopt;
        const std::optional<QString> text = keys.openAsFriend(account, it->body);
        if (!text) return std::nullopt;
        return parseJson(text->toUtf8());
    }
    return std::nullopt;
}

}  // namespace zk::test
