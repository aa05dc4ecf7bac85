/*
 * Passes a conversation to the opener it is given, or answers a null opener with an info toast and
 * false.
 */
#include "routing/chat_room.h"

#include "core/snackbar_util.h"
#include "core/translator.h"

namespace zk {

bool openChatRoomIn(ChatRoomOpener* opener, const ChatRoomArgs& args, bool replaceCurrent) {
    if (opener) {
        opener->openChat(args, replaceCurrent);
        return true;
    }
    SnackbarUtil::say(zk::tr(QStringLiteral("chat_unavailable")), MessageType::info);
    return false;
}

}  // namespace zk
