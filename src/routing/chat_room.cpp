#include "routing/chat_room.h"

#include "core/registry.h"
#include "core/snackbar_util.h"
#include "core/translator.h"

namespace zk {

bool openChatRoom(const ChatRoomArgs& args, bool replaceCurrent) {
    if (auto* opener = tryFind<ChatRoomOpener>()) {
        opener->openChat(args, replaceCurrent);
        return true;
    }
    SnackbarUtil::say(zk::tr(QStringLiteral("chat_unavailable")), MessageType::info);
    return false;
}

}  // namespace zk
