// Which actions the long-press menu of a message offers, in their order. A
// message still being sent or failed gets the same menu; recalled and burned
// messages and system lines get none; a live burn-after-reading message is
// neither copied nor forwarded; recall is for the user's own messages only,
// whatever the user's role in a group. Kinds other areas own are copied and
// forwarded only where their owner says so (transfer cards never forward).
#pragma once

#include "models/chat/im/chat_message.h"

#include <QList>

namespace zk {

enum class MessageAction { reply, copy, forward, readStat, recall, remove };

struct MessageMenuFacts {
    bool own = false;             // the user's own message
    bool canAskReadStat = false;  // an own, numbered group message
    bool canForward = false;      // a forward target can be picked
    bool kindCopy = false;        // the kind's owner copies this message
    bool kindForward = false;     // the kind's owner forwards this message
};

// A live burn-after-reading message (burn seconds, still normal).
bool burnLocked(const ChatMessage& message);
// Whether a long press opens a menu at all.
bool hasMessageMenu(const ChatMessage& message);
QList<MessageAction> messageMenu(const ChatMessage& message, const MessageMenuFacts& facts);

}  // namespace zk
