// What every part of one chat room shares: the engine, the conversation, the
// time source, the kinds other areas own, toasts and the log. The controller
// makes it from its deps and arguments; a part's test makes its own.
#pragma once

#include "core/clock.h"
#include "features/chat/room/chat_room_engine.h"
#include "models/chat/im/chat_message.h"
#include "models/chat/im/conv_key.h"

#include <QDebug>
#include <QString>

#include <functional>

namespace zk {

class ImKindHooks;

struct ChatRoomScope {
    ChatRoomEngine* engine = nullptr;
    int convType = 1;  // 1 direct, 2 group
    QString convId;
    TimeSource time;
    const ImKindHooks* kinds = nullptr;  // none: their content as plain text
    std::function<void(const QString& text, bool failed)> toast;  // none: nothing shown
    std::function<void(const QString& line)> log;                // none: the debug output

    QString convKey() const { return convKeyOf(convType, convId); }
    bool isGroup() const { return convType == 2; }
    bool isOwn(const ChatMessage& message) const { return message.isOwn(engine->mySn()); }
    void say(const QString& text, bool failed) const {
        if (toast) toast(text, failed);
    }
    void note(const QString& line) const {
        if (log) {
            log(line);
        } else {
            qInfo().noquote() << "chat room:" << line;
        }
    }
};

// The translation key of a direct send that did not go.
inline QString sendFailedKey(SendResult result) {
    return result == SendResult::notEncrypted ? QStringLiteral("chat_not_encrypted") : QStringLiteral("chat_send_failed");
}

}  // namespace zk
