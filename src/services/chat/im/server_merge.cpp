/*
 * Merges a server message over a local one field by field, and does so for a whole page by looking
 * up each id among the visible messages.
 */
#include "services/chat/im/server_merge.h"

#include <QHash>

namespace zk::ServerMerge {

ChatMessage keepLocal(const std::optional<ChatMessage>& local, const ChatMessage& server) {
    if (!local) return server;
    // A burned message is returned whole whatever the server says; a recalled one only until the
    // server copy is recalled too.
    if (local->state == MsgState::burned || (local->state == MsgState::recalled && server.state != MsgState::recalled))
        return *local;
    ChatMessage out = server;
    if (server.undecryptable && !local->undecryptable && local->state == MsgState::normal &&
        server.state != MsgState::recalled && !local->content.isEmpty()) {
        out.content = local->content;
        out.undecryptable = false;
        out.senderKey = local->senderKey;
    }
    // A server seq of 0 does not erase a known one: 0 against a local 41 keeps 41.
    out.seq = server.seq > 0 ? server.seq : local->seq;
    // These marks only go from false to true.
    out.readByPeer = server.readByPeer || local->readByPeer;
    out.deliveredToPeer = server.deliveredToPeer || local->deliveredToPeer;
    out.fromUnverified = server.fromUnverified || local->fromUnverified;
    out.cid = server.cid.isEmpty() ? local->cid : server.cid;
    return out;
}

QList<ChatMessage> keepLocalAll(const QList<ChatMessage>& visible, const QList<ChatMessage>& page) {
    if (visible.isEmpty() || page.isEmpty()) return page;
    QHash<QString, const ChatMessage*> byId;
    // The pointers refer into visible, which outlives the hash.
    for (const ChatMessage& m : visible) byId.insert(m.id, &m);
    QList<ChatMessage> out;
    out.reserve(page.size());
    for (const ChatMessage& m : page) {
        const auto it = byId.constFind(m.id);
        out << keepLocal(it == byId.cend() ? std::nullopt : std::optional<ChatMessage>(**it), m);
    }
    return out;
}

}  // namespace zk::ServerMerge
