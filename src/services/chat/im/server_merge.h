// What to keep when the server's copy of a message replaces a stored or shown
// one: the state only this device knows survives (a burn, a recall, a text it
// could open that the server copy cannot, the receipt marks).
#pragma once

#include "models/chat/im/chat_message.h"

#include <QList>

#include <optional>

namespace zk::ServerMerge {

ChatMessage keepLocal(const std::optional<ChatMessage>& local, const ChatMessage& server);
// keepLocal for each page message against the visible one of the same id (a
// later visible one wins), in page order.
QList<ChatMessage> keepLocalAll(const QList<ChatMessage>& visible, const QList<ChatMessage>& page);

}  // namespace zk::ServerMerge
