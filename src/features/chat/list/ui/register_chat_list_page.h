// The conversation list's route ("/im/list").
#pragma once

#include "features/chat/list/chat_list_controller.h"
#include "services/chat/im/ui/im_avatar.h"

namespace zk {

struct ChatListPageDeps {
    ChatListDeps list;
    ImAvatarPorts avatars;  // the rows' pictures
};

void registerChatListPage(ChatListPageDeps deps);

}  // namespace zk
