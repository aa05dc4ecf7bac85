// The text a chat bubble shows for a message kind that another area owns
// (wallet transfer cards, shop cards and links). Those areas add their hook at
// start-up; a kind without one shows its content as plain text.
#pragma once

#include "models/im/chat_message.h"

#include <QHash>
#include <QString>

#include <functional>

namespace zk {

class ImKindHooks {
public:
    using Text = std::function<QString(const ChatMessage&)>;

    // One hook per kind; a second one for the same kind replaces it.
    void setText(int kind, Text text) { m_text.insert(kind, std::move(text)); }
    bool has(int kind) const { return m_text.contains(kind); }
    QString textOf(const ChatMessage& message) const {
        const auto it = m_text.constFind(message.kind);
        return it != m_text.constEnd() && *it ? (*it)(message) : message.content;
    }

private:
    QHash<int, Text> m_text;
};

}  // namespace zk
