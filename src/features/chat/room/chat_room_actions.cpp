/*
 * Builds the long-press menu from a message's kind and state and the facts its caller gathered.
 */
#include "features/chat/room/chat_room_actions.h"

namespace zk {

bool burnLocked(const ChatMessage& message) { return message.burnSecs() >= 1 && message.state == MsgState::normal; }

bool hasMessageMenu(const ChatMessage& message) {
    return message.state != MsgState::recalled && message.state != MsgState::burned && message.kind != MsgKind::system;
}

QList<MessageAction> messageMenu(const ChatMessage& message, const MessageMenuFacts& facts) {
    if (!hasMessageMenu(message)) return {};
    const bool locked = burnLocked(message);
    QList<MessageAction> out{MessageAction::reply};
    if ((message.kind == MsgKind::text || facts.kindCopy) && !locked) out << MessageAction::copy;
    // A shop card follows its owner's answer; for other kinds kindForward is not asked.
    const bool forwardable =
        message.kind == MsgKind::shopCard ? facts.kindForward : message.kind != MsgKind::walletTransfer;
    if (facts.canForward && forwardable && !locked) out << MessageAction::forward;
    if (facts.canAskReadStat) out << MessageAction::readStat;
    if (facts.own) out << MessageAction::recall;
    out << MessageAction::remove;
    // An own live burn text with canForward set yields reply, recall, remove: the lock drops copy
    // and forward.
    return out;
}

}  // namespace zk
